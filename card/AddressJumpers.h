#pragma once

#include "CardFacts.h"

#include <QString>
#include <array>
#include <cstdint>

// The card's control base address and its six address jumpers A4 to A9. A
// fitted (closed) jumper is a 0 bit, an open one a 1 bit; the jumpers set
// address bits 4 to 9 only, so the card decodes the 64 multiples of 0x10
// from 0x000 to 0x3F0 and drops every other bit of a typed address.
namespace AddressJumpers {

constexpr std::uint32_t kSettableBits = CardFacts::kSettableBits;
constexpr int kFirstBit = CardFacts::kFirstJumperBit; // A4
constexpr int kCount = CardFacts::kJumperCount;       // A4 to A9

// For A4 to A9 in this order: whether the jumper is fitted.
using Fitted = std::array<bool, kCount>;

// Typed address text as the card sees it.
struct Reading
{
    bool valid = false;       // the text is hexadecimal; nothing else holds when it is not
    std::uint32_t actual = 0; // the address the card decodes (the value AND 0x3F0)
    QString feedback;         // "Actual: " and that address when it differs from the text
    Fitted fitted{};
};

Reading Read(const QString& text);

// The address the jumpers give.
std::uint32_t AddressOf(const Fitted& fitted);

// "A4" to "A9" for jumper 0 to 5.
QString JumperName(int jumper);

// Removes every leading "0"; a text of zeros only becomes "0".
QString StripLeadingZeros(const QString& text);

} // namespace AddressJumpers
