#pragma once

#include "CardFacts.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// What the card's configuration registers take: the base addresses of its
// serial ports A to D and the one IRQ they share.
struct PortResources
{
    std::array<std::uint16_t, 4> ports{}; // A to D
    std::uint8_t irq = 0;                 // the card's IRQ line (2 to 7, 10, 11, 12 or 15)
};

// The checks on port resources, the messages they give and the register
// values they become.
namespace PortRules {

constexpr int kPortCount = CardFacts::kPortCount;
constexpr std::uint32_t kPortMin = CardFacts::kPortMin;
constexpr std::uint32_t kPortMax = CardFacts::kPortMax;
constexpr std::uint32_t kPortSize = CardFacts::kPortSize; // each port decodes 8 addresses
constexpr int kRegisterCount = CardFacts::kRegisterCount;
using RegisterValues = std::array<std::uint8_t, kRegisterCount>;

// A multiple of 8 from 0x100 to 0x3F8.
bool IsPortAddress(std::uint32_t value);

// Hexadecimal text that is a port base address.
bool ReadPortAddress(const QString& text, std::uint16_t& address);

// 'A' to 'D' for port 0 to 3.
QChar PortLetter(int port);

// What a check names: "base address for port A", "IRQ for all ports".
QString PortWhat(int port);
QString IrqWhat();

// The message of a failed check and its caption.
QString InvalidSettingText(const QString& what);
QString InvalidSettingCaption();

// The IRQs the card offers, as the window lists them (hexadecimal: "A" is 10).
const QStringList& IrqChoices();

// One of the listed texts, in either case.
bool ReadIrqChoice(const QString& text, std::uint8_t& irq);

// A listed text or the IRQ's decimal number ("A" or "10"). No text means
// both, since the decimal numbers of the IRQs above 9 are no listed text.
// Linux's number 9 for the card's IRQ 2 is read as 2.
bool ReadIrqNumber(const QString& text, std::uint8_t& irq);

// The IRQs in decimal for a sentence: "2, 3, 4, 5, 6, 7, 10, 11, 12 or 15".
QString IrqNumbersText();

// Four port texts, A to D, and an IRQ text (ReadIrqNumber), checked in that
// order as the window checks them. On the first invalid one, `invalidWhat`
// names it and the result is false.
bool ReadPortResources(const QStringList& portTexts, const QString& irqText,
                       PortResources& resources, QString& invalidWhat);

// Two of the card's ports at the same base address, as "ports A and C: both
// at 3F8"; empty when every port has its own.
QString SharedAddress(const PortResources& resources);

// The configuration registers 1 to 10: the four port addresses / 8, four
// zeros, the IRQ, a zero.
RegisterValues Registers(const PortResources& resources);

// The number Linux gives the card's IRQ line: on an AT-class PC the bus's
// IRQ 2 arrives through the second interrupt controller as IRQ 9.
int LinuxIrq(int irq);

// A port's addresses as "3F8-3FF".
QString PortRange(std::uint16_t base);

} // namespace PortRules
