#pragma once

#include <QString>
#include <cstdint>

// The terminal side of ql4s-config: results on standard output, warnings,
// questions and errors on standard error, answers from standard input.
namespace Terminal {

// A line on standard output.
void Print(const QString& text);

// Text on standard error, as it is (warnings, questions).
void Tell(const QString& text);

// "ql4s-config: " and the message, one line on standard error.
void Error(const QString& message);

// Whether questions can be asked: standard input is a terminal.
bool CanAsk();

// Tells the text and asks "[y/N]"; true only for y or yes.
bool Ask(const QString& text);

// Waits more than `ms` milliseconds (the pause between port writes).
void Sleep(std::uint32_t ms);

} // namespace Terminal
