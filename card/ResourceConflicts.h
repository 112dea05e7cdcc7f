#pragma once

#include "PortRules.h"

#include <QString>
#include <QStringList>

// Port resources that are someone else's already: ranges and an IRQ the
// kernel lists for another device (through the port library), and two of
// the card's own ports at one address.
namespace ResourceConflicts {

// One line per conflict, ports A to D first, then the IRQ, as
// "port A (3F8-3FF): serial" or "IRQ 4: ttyS0"; empty when there is none.
QStringList Find(const PortResources& resources);

// The warning before the write: what is taken, and that OK goes on.
QString WarningText(const QStringList& conflicts);
QString WarningCaption();

} // namespace ResourceConflicts
