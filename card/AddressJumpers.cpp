/*
 * Turns typed hex text into the address the card decodes and its jumper settings, and jumper
 * settings back into an address.
 */
#include "AddressJumpers.h"

#include "HexText.h"

namespace AddressJumpers {

Reading Read(const QString& text)
{
    Reading r;
    std::uint32_t value = 0;
    if (!TryHexToUInt(text, value))
        return r;
    r.valid = true;
    r.actual = value & kSettableBits;
    const QString actual = UIntToHex(r.actual);
    // Case and leading zeros do not count: 2a0 and 02A0 are exactly 2A0.
    if (StripLeadingZeros(text.trimmed()).toUpper() != actual)
        r.feedback = QStringLiteral("Actual: ") + actual;
    // Example: "2A5" reads as 0x2A5 and decodes as 0x2A0 with feedback "Actual: 2A0"; bits 5, 7
    // and 9 are set, so A4, A6 and A8 are fitted.
    for (int k = 0; k < kCount; ++k)
        r.fitted[k] = (r.actual & (1u << (kFirstBit + k))) == 0;
    return r;
}

std::uint32_t AddressOf(const Fitted& fitted)
{
    std::uint32_t value = 0;
    for (int k = 0; k < kCount; ++k)
        if (!fitted[k])
            value |= 1u << (kFirstBit + k);
    return value;
}

QString JumperName(int jumper)
{
    return QStringLiteral("A%1").arg(kFirstBit + jumper);
}

QString StripLeadingZeros(const QString& text)
{
    qsizetype zeros = 0;
    while (zeros < text.size() && text[zeros] == QLatin1Char('0'))
        ++zeros;
    // An empty text stays empty; only a non-empty run of zeros becomes "0".
    if (zeros == text.size() && zeros > 0)
        return QStringLiteral("0");
    return text.mid(zeros);
}

} // namespace AddressJumpers
