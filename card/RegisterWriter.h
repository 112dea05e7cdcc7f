#pragma once

#include "PortRules.h"

#include <QString>
#include <cstdint>
#include <functional>

// The card's configuration registers written through its index register
// (control base + 1) and data register (control base + 2), inside one write
// sequence of the port library, with a pause after every port write so that
// the card takes each byte. The front ends bring their own pause: the window
// handles events meanwhile, the command line sleeps.
namespace RegisterWriter {

constexpr std::uint32_t kPauseMs = CardFacts::kPauseMs; // each pause lasts longer than this

using Pause = std::function<void(std::uint32_t ms)>;
using WriteRegister = std::function<void(std::uint8_t index, std::uint8_t value)>;

enum class Outcome
{
    Written,    // every write reached the card
    NotWritten, // the sequence was refused or a write did not reach the card
    Abandoned   // the caller stopped it between two registers
};

// One register: the index to base + 1, a pause, the value to base + 2, a
// pause. The ports are formed without 16-bit wrap-around. An empty pause
// does not wait. Returns how many of the two port writes reached the card
// (inside a sequence the port library drops every write after a failed one).
int Write(std::uint32_t base, std::uint8_t index, std::uint8_t value, const Pause& pause);

// The sequence at a control base: begin, registers 1 to 10 in ascending
// order through `write`, end. `goOn`, when set, is asked after each register;
// false ends the sequence there. Only a sequence that began and ended well
// counts as written.
Outcome WriteAll(std::uint32_t base, const PortRules::RegisterValues& values,
                 const WriteRegister& write, const std::function<bool()>& goOn = {});

// The same with Write and a pause.
Outcome WriteAll(std::uint32_t base, const PortRules::RegisterValues& values, const Pause& pause);

// Why the last sequence did not reach the card, and what to do; for the
// window's error box, and as one line for a terminal.
QString FailureText();
QString FailureLine();

} // namespace RegisterWriter
