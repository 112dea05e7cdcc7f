#pragma once

#include "PortRules.h"
#include "SerialSetup.h"

#include <QList>
#include <QString>
#include <cstdint>

// Whether the card's four ports work after the stack restarted, without
// privilege. The kernel's facts come from sysfs (/sys/class/tty/ttySN: port,
// irq, type, uartclk, readable by everyone); with loopback, each port's UART
// is put in its internal loopback (TIOCM_LOOP) and some bytes go round, with
// the interrupts counted (TIOCGICOUNT). That needs read and write access to
// the devices, as the group dialout gives.
//
// A port another program has open is not touched. It is seen when a process
// this user may inspect (/proc/PID/fd: the user's own, every one for root)
// has the device open, when a UUCP lock file names a running process, when
// the open is refused with EBUSY (the other program holds the port
// exclusively, TIOCEXCL), or when another open file holds a flock on it.
// While a port is looped back this check holds it exclusively, and it leaves
// the port's settings (termios) and modem lines as it found them.
namespace PortCheck {

struct Request
{
    PortResources resources;
    SerialSetup::Clock clock = SerialSetup::Clock::X1;
    bool loopback = false;
    QString irqOwners; // the names /proc/interrupts lists for the IRQ ("acpi")
    // Where the facts are; tests point these at a fixture.
    QString sysClass = QStringLiteral("/sys/class/tty");
    QString dev = QStringLiteral("/dev");
    QString lockDir = QStringLiteral("/run/lock");
    QString proc = QStringLiteral("/proc");
    int timeoutMs = 1000; // for the loopback's bytes to come back
};

struct Loopback
{
    bool run = false;
    int sent = 0, received = 0;
    bool same = false; // the bytes came back as they were sent
    // Counted by the driver's interrupt handler during the loopback.
    int tx = 0, rx = 0, overruns = 0;
};

struct PortResult
{
    int port = 0;              // 0 to 3, A to D
    std::uint16_t address = 0; // as given
    QString device;            // "ttyS4"; empty when no device has the address
    int irq = -1;              // the device's facts, -1 when unknown
    int type = -1;
    int baudBase = -1;
    Loopback loopback;
    bool fine = false;
    QString problem; // what is wrong and what to do; empty when fine
    QString note;    // what was not checked and why (a port in use)
};

QList<PortResult> Run(const Request& request);

bool AllFine(const QList<PortResult>& results);

// The kernel's name of a UART type (sysfs "type"): "16550A", "unknown".
QString UartName(int type);

// One line per port: "A 0x300 ttyS4: fine (...)" or the problem.
QString ResultLine(const PortResult& result);

// The command that applies the set-up, for the messages.
QString ApplyCommand(const PortResources& resources, SerialSetup::Clock clock);

} // namespace PortCheck
