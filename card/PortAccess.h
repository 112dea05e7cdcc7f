#pragma once

#include "AddressJumpers.h"

#include <QString>
#include <cstdint>

// What the user is told about reaching the card: when its ports cannot be
// reached, the question before a write and the message after it; and where
// the card's registers are.
namespace PortAccess {

// The control base the card decodes for a typed address: the bits its
// address jumpers A4 to A9 set (the address the window shows as "Actual").
constexpr std::uint16_t ControlBaseOf(std::uint32_t typed)
{
    return std::uint16_t(typed & AddressJumpers::kSettableBits);
}

// The start-up warning when the driver probe finds no port access: what is
// missing on this system and the command that fixes it.
QString DriverWarningText(int status, const QString& reason);

// The error after a write sequence that did not reach the card: what
// happened and what to do.
QString WriteFailureText(int status, const QString& reason);
QString WriteFailureCaption();
// The same as one line for a terminal.
QString WriteFailureLine(int status, const QString& reason);

// The window's warning before it takes the control base for a write, and the
// command line's question with the same purpose, naming the base.
QString AccessWarningText();
QString AccessWarningCaption();
QString AccessQuestionLine(std::uint16_t base);

// The question before a write sequence and the message after it, both
// under the caption "Confirmation" in the window.
QString WriteQuestionText();
QString WrittenText();
QString ConfirmationCaption();

} // namespace PortAccess
