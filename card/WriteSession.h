#pragma once

#include "PortRules.h"
#include "WriteFrontEnd.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// One write of the port resources into the card, the same for the window and
// the command line: the entries checked in the order A to D, then the IRQ; a
// control base the jumpers cannot set and resources in use put to the front
// end; its question; the twenty writes inside one sequence of the port
// library; the outcome reported. The front end (WriteFrontEnd) decides how
// each step is shown and answered.
class WriteSession
{
public:
    enum class Outcome
    {
        Invalid,      // an entry failed its check; nothing written
        InexactBase,  // the base the jumpers cannot set was refused; nothing written
        InUse,        // the resources in use were refused; nothing written
        NotConfirmed, // the question was answered no; nothing written
        NotWritten,   // the sequence was refused or a write did not reach the card
        Abandoned,    // the front end stopped the sequence between two registers
        Written       // every write reached the card
    };

    struct Request
    {
        std::uint32_t base = 0; // the control base as given; the card decodes bits 4 to 9
        QStringList portTexts;  // A to D, hexadecimal
        QString irqText;        // a listed text or a decimal number (PortRules::ReadIrqNumber)
    };

    explicit WriteSession(WriteFrontEnd& frontEnd);

    Outcome Run(const Request& request);

    // What the last run found and did: valid once the entries passed.
    const PortResources& Resources() const { return m_resources; }
    std::uint16_t Base() const { return m_base; }
    const QStringList& Conflicts() const { return m_conflicts; }
    // The port writes that reached the card (20 when written).
    int WritesReached() const { return m_writesReached; }

private:
    WriteFrontEnd& m_frontEnd;
    PortResources m_resources;
    std::uint16_t m_base = 0;
    QStringList m_conflicts;
    int m_writesReached = 0;
};
