#pragma once

#include "PortRules.h"

#include <QString>
#include <QStringList>
#include <array>

// Telling Linux's serial driver where the card's ports are. The driver (8250)
// probes only the four standard addresses 3F8, 2F8, 3E8 and 2E8, as ttyS0 to
// ttyS3 with IRQs 4, 3, 4 and 3; other addresses and a shared IRQ must be
// set with setserial, at every start from /etc/serial.conf (Debian's
// setserial package applies it). Devices beyond ttyS3 exist only with the
// kernel option 8250.nr_uarts.
namespace SerialSetup {

enum class Clock
{
    X1, // X8 jumper open: up to 115,200 baud
    X8  // X8 jumper fitted: up to 921,600 baud
};

// The devices the kernel makes without 8250.nr_uarts.
constexpr int kKernelDevices = 4;

// The UART clock divided by 16, setserial's baud_base.
int BaudBase(Clock clock);

// "X1" or "X8".
QString ClockName(Clock clock);

// The ttyS number of each port, A to D: a port at a standard address keeps
// the device the kernel has for it; the others take ttyS4 onwards in the
// order A to D. Two ports at one address get two devices.
std::array<int, PortRules::kPortCount> DeviceNumbers(const PortResources& resources);

// The 8250.nr_uarts the ports need, or 0 when ttyS0 to ttyS3 serve.
int NrUartsNeeded(const PortResources& resources);

// The setserial arguments for port 0 to 3, the same in /etc/serial.conf and
// on the command line: "port 0x3F8 irq 4 uart 16550A baud_base 115200
// autoconfig". autoconfig comes last: it has the kernel look at the UART at
// the address just set, which turns its FIFOs on (a UART only named 16550A
// keeps them off and overruns at its second byte).
QString Arguments(const PortResources& resources, int port, Clock clock);

// The card's resources as ql4s-config's options take them:
// "--ports 3F8,2F8,3E8,2E8 --irq 4", with " --clock X8" for that clock.
QString CommandOptions(const PortResources& resources, Clock clock = Clock::X1);

// The four lines of /etc/serial.conf ("/dev/ttyS4 port 0x300 ...").
QStringList ConfLines(const PortResources& resources, Clock clock);

// The four setserial commands that do the same at once.
QStringList CommandLines(const PortResources& resources, Clock clock);

// The names in irqOwners (as /proc/interrupts lists them for an IRQ,
// "ttyS0, acpi") that are not serial ports: another driver on the IRQ.
QStringList OtherIrqUsers(const QString& irqOwners);

// What the kernel needs beside the lines, as comment lines: 8250.nr_uarts,
// and what another user of the IRQ (irqOwners, the names /proc/interrupts
// lists for it, such as "acpi") means for ttyS4 and above.
QStringList Notes(const PortResources& resources, const QString& irqOwners);

// The whole set-up to read: which device each port is, the lines for
// /etc/serial.conf, the equivalent setserial commands, and the notes. Every
// other line is a comment ("#").
QStringList Lines(const PortResources& resources, Clock clock,
                  const QString& irqOwners = QString());

// The lines that mark the set-up's own block in /etc/serial.conf.
QString BlockBegin();
QString BlockEnd();

// The text of /etc/serial.conf with the card's block (the conf lines between
// the two marks) in place of its earlier block, or added at the end; every
// other line is kept as it was.
QString ReplaceBlock(const QString& conf, const QStringList& confLines);

} // namespace SerialSetup
