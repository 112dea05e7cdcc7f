#pragma once

#include "PortRules.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// What a write session needs from the program that runs it: the questions it
// asks, the messages it gives and the pause between port writes. The window
// answers with message boxes, the command line with prompts, its options
// and JSON.
class WriteFrontEnd
{
public:
    virtual ~WriteFrontEnd() = default;

    // An entry failed its check: `text` as given, `what` naming it ("base
    // address for port A", "IRQ for all ports").
    virtual void Invalid(const QString& text, const QString& what) = 0;

    // The card's jumpers cannot set the control base as given; the card
    // decodes `decoded` there. True writes at `decoded`.
    virtual bool InexactBase(std::uint32_t given, std::uint16_t decoded) = 0;

    // Resources another device has, or two of the card's ports at one
    // address, one line each. True goes on.
    virtual bool InUse(const QStringList& conflicts) = 0;

    // The question before the writes of `resources` at the control base
    // `base`. True writes.
    virtual bool Confirm(const PortResources& resources, std::uint16_t base) = 0;

    // The writes begin and end: nothing else may start a sequence meanwhile.
    virtual void WritingBegins() {}
    virtual void WritingEnds() {}

    // Waits more than `ms` milliseconds after a port write.
    virtual void Pause(std::uint32_t ms) = 0;

    // Asked after each register: false stops the sequence there (the
    // program's window has gone); nothing is reported then.
    virtual bool GoOn() { return true; }

    // Every write reached the card.
    virtual void Written() = 0;
    // The sequence was refused or a write did not reach the card: the port
    // library's status (a PORT_* code) and reason.
    virtual void NotWritten(int status, const QString& reason) = 0;
};
