/*
 * Parses and checks the text of the card's port addresses and IRQ, turns valid resources into the
 * register values, and gives the names and messages the front ends show. ReadPortResources reads
 * the ports in order with ReadPortAddress, then the IRQ with ReadIrqNumber, which tries the listed
 * hexadecimal texts before decimal numbers.
 */
#include "PortRules.h"

#include "HexText.h"

namespace PortRules {

bool IsPortAddress(std::uint32_t value)
{
    // Example: 0x3F8 is 127 times 8 and within range; 0x3F9 fails the modulo.
    return value % kPortSize == 0 && value >= kPortMin && value <= kPortMax;
}

bool ReadPortAddress(const QString& text, std::uint16_t& address)
{
    std::uint32_t value = 0;
    if (!TryHexToUInt(text, value) || !IsPortAddress(value))
        return false;
    // The narrowing keeps the value, since IsPortAddress capped it at kPortMax.
    address = std::uint16_t(value);
    return true;
}

QChar PortLetter(int port)
{
    // No range check: a port outside 0 to 3 gives a letter past D.
    return QChar(u'A' + port);
}

QString PortWhat(int port)
{
    return QStringLiteral("base address for port %1").arg(PortLetter(port));
}

QString IrqWhat()
{
    return QStringLiteral("IRQ for all ports");
}

QString InvalidSettingText(const QString& what)
{
    return QStringLiteral("Error: %1 is invalid.").arg(what);
}

QString InvalidSettingCaption()
{
    return QStringLiteral("Invalid Setting");
}

const QStringList& IrqChoices()
{
    // Built once, on the first call.
    static const QStringList choices = [] {
        QStringList texts;
        for (int irq : CardFacts::kIrqs)
            texts << UIntToHex(std::uint32_t(irq));
        return texts;
    }();
    return choices;
}

bool ReadIrqChoice(const QString& text, std::uint8_t& irq)
{
    std::uint32_t value = 0;
    // The list is checked before parsing, so decimal "10" is refused here instead of being read as
    // hex 0x10; case is ignored, so "a" matches "A".
    if (!IrqChoices().contains(text, Qt::CaseInsensitive) || !TryHexToUInt(text, value))
        return false;
    irq = std::uint8_t(value);
    return true;
}

bool ReadIrqNumber(const QString& text, std::uint8_t& irq)
{
    if (ReadIrqChoice(text, irq))
        return true;
    if (text == QString::number(CardFacts::kCascadedLinuxIrq)) {
        irq = std::uint8_t(CardFacts::kCascadedIrq);
        return true;
    }
    // The card's IRQs in decimal: "10" gives 10.
    for (int value : CardFacts::kIrqs) {
        if (text == QString::number(value)) {
            irq = std::uint8_t(value);
            return true;
        }
    }
    return false;
}

QString IrqNumbersText()
{
    QStringList numbers;
    for (int irq : CardFacts::kIrqs)
        numbers << QString::number(irq);
    // takeLast needs at least one IRQ in kIrqs.
    const QString last = numbers.takeLast();
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

bool ReadPortResources(const QStringList& portTexts, const QString& irqText,
                       PortResources& resources, QString& invalidWhat)
{
    PortResources r;
    for (int i = 0; i < kPortCount; ++i) {
        if (!ReadPortAddress(portTexts.value(i), r.ports[i])) {
            invalidWhat = PortWhat(i);
            return false;
        }
    }
    if (!ReadIrqNumber(irqText, r.irq)) {
        invalidWhat = IrqWhat();
        return false;
    }
    // resources is assigned only when everything passed, so a failed read leaves the caller's
    // value unchanged.
    resources = r;
    return true;
}

QString SharedAddress(const PortResources& resources)
{
    // Each pair is compared once (i before j), and only the first shared pair is reported.
    for (int i = 0; i < kPortCount; ++i)
        for (int j = i + 1; j < kPortCount; ++j)
            if (resources.ports[i] == resources.ports[j])
                return QStringLiteral("ports %1 and %2: both at %3")
                    .arg(PortLetter(i), PortLetter(j), UIntToHex(resources.ports[i], 3));
    return {};
}

RegisterValues Registers(const PortResources& resources)
{
    RegisterValues values{};
    for (int i = 0; i < kPortCount; ++i)
        values[i] = std::uint8_t(resources.ports[i] >> 3);
    // Registers are numbered from 1, so register kIrqRegister sits at index kIrqRegister - 1.
    values[CardFacts::kIrqRegister - 1] = resources.irq;
    return values;
}

int LinuxIrq(int irq)
{
    return irq == CardFacts::kCascadedIrq ? CardFacts::kCascadedLinuxIrq : irq;
}

QString PortRange(std::uint16_t base)
{
    // The last address is base + 7: 3F8 gives "3F8-3FF".
    return UIntToHex(base, 3) + QLatin1Char('-') + UIntToHex(base + kPortSize - 1, 3);
}

} // namespace PortRules
