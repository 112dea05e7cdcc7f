#pragma once

#include <QString>
#include <cstdint>

class QJsonObject;

// The terminal side of ql4s-config: results on standard output, warnings,
// questions and errors on standard error, answers from standard input.
namespace Terminal {

// A line on standard output.
void Print(const QString& text);

// One JSON document on standard output.
void PrintJson(const QJsonObject& document);

// Text on standard error, as it is (warnings, questions).
void Tell(const QString& text);

// "ql4s-config: " and the message, one line on standard error.
void Error(const QString& message);

// Flushes and closes standard output. False, after an error line naming the
// cause, when anything printed did not reach it (a full disk, a closed
// pipe's reader gone, a device error). Only the first call closes.
bool CloseOutput();

// Whether questions can be asked: standard input is a terminal.
bool CanAsk();

// Tells the text and asks "[y/N]"; true only for y or yes.
bool Ask(const QString& text);

// Waits more than `ms` milliseconds (the pause between port writes).
void Sleep(std::uint32_t ms);

// Ctrl-C (SIGINT), SIGTERM, SIGHUP and SIGQUIT wait from HoldSignals until
// ReleaseSignals, so that a write sequence is never cut in half.
void HoldSignals();
// The first of them that arrived meanwhile and is not ignored, or 0.
int HeldSignal();
// Lets the held signals through: one that arrived ends the program now,
// by that signal, as the shell expects.
void ReleaseSignals();
// "SIGINT" and so on.
QString SignalName(int signal);

} // namespace Terminal
