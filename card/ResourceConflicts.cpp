/*
 * Collects the conflicts a write of the port resources would meet, one display line each, and
 * builds the warning that shows them. Find first checks the card's own ports against each other,
 * then asks the port library who owns each port range and the IRQ; WarningText indents those lines
 * under a fixed question.
 */
#include "ResourceConflicts.h"

#include "PortIo.h"

namespace ResourceConflicts {

QStringList Find(const PortResources& resources)
{
    QStringList found;
    const QString shared = PortRules::SharedAddress(resources);
    if (!shared.isEmpty())
        found << shared;
    // The library's answer lasts only until its next call: copied at once.
    for (int i = 0; i < PortRules::kPortCount; ++i) {
        const std::uint16_t base = resources.ports[i];
        // A port library without this lookup reports no owner, so no range conflict is listed and
        // nothing fails.
        const char* owner = PortIo().PortRangeOwner
                                ? PortIo().PortRangeOwner(base, base + PortRules::kPortSize - 1)
                                : nullptr;
        if (owner)
            found << QStringLiteral("port %1 (%2): %3")
                         .arg(PortRules::PortLetter(i), PortRules::PortRange(base),
                              QString::fromLocal8Bit(owner));
    }
    // The owner lookup takes the number Linux uses, so a card IRQ 2 is asked for by its Linux
    // number.
    const int irq = PortRules::LinuxIrq(resources.irq);
    const char* owner = PortIo().IrqOwner ? PortIo().IrqOwner(irq) : nullptr;
    if (owner)
        found << QStringLiteral("IRQ %1: %2").arg(irq).arg(QString::fromLocal8Bit(owner));
    return found;
}

QString WarningText(const QStringList& conflicts)
{
    QStringList lines;
    for (const QString& c : conflicts)
        lines << QStringLiteral("    ") + c;
    return QStringLiteral("These resources are taken already:\n\n%1\n\nIf a device named here is "
                          "this card, programmed before, all is well. Otherwise the devices may "
                          "not function once the DF jumper is removed. Go on with these "
                          "resources?")
        .arg(lines.join(QLatin1Char('\n')));
}

QString WarningCaption()
{
    return QStringLiteral("Resources in Use");
}

} // namespace ResourceConflicts
