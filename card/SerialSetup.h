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

// The ttyS number of each port, A to D: a port at a standard address keeps
// the device the kernel has for it; the others take ttyS4 onwards in the
// order A to D. Two ports at one address get two devices.
std::array<int, PortRules::kPortCount> DeviceNumbers(const PortResources& resources);

// The setserial arguments for port 0 to 3, the same in /etc/serial.conf and
// on the command line: "port 0x3F8 irq 4 uart 16550A baud_base 115200".
QString Arguments(const PortResources& resources, int port, Clock clock);

// The whole set-up as lines: which device each port is, the lines for
// /etc/serial.conf, the equivalent setserial commands, and what the kernel
// needs beside them. Every line but those for serial.conf and the commands
// is a comment ("#").
QStringList Lines(const PortResources& resources, Clock clock);

} // namespace SerialSetup
