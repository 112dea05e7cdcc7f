#pragma once

#include "SerialSetup.h"

#include <QString>

struct ConfigCommandLine;

// What serial-conf and check share.
namespace SerialCommands {

// --clock as X1 or X8 (X1 when not given); an error line when it is neither.
bool ReadClock(const ConfigCommandLine& cl, SerialSetup::Clock& clock);

// The names the kernel lists for the ports' IRQ in /proc/interrupts, such
// as "acpi"; empty when none.
QString IrqOwners(const PortResources& resources);

} // namespace SerialCommands
