/*
 * Carries out a write session's callbacks for the command line. Every refusal goes through Fail,
 * which keeps the text for Message() and prints it as an error line; with --force the base and
 * in-use checks only warn and return true. Confirm stores the resources and base that
 * WritingBegins and Written print later, so it has to come before them. WritingBegins prints the
 * plan unless the result is JSON, then holds the signals named in Terminal.h so the writes that
 * follow run whole.
 */
#include "TerminalWriteFront.h"

#include "HexText.h"
#include "PortAccess.h"
#include "SerialSetup.h"
#include "Terminal.h"

TerminalWriteFront::TerminalWriteFront(bool yes, bool force, bool json)
    : m_yes(yes), m_force(force), m_json(json)
{
}

void TerminalWriteFront::Fail(const QString& message)
{
    // Kept before printing, so Message() returns the same text that went to standard error.
    m_message = message;
    Terminal::Error(message);
}

QString TerminalWriteFront::InvalidLine(const QString& what)
{
    // An IRQ check gets the list of allowed numbers; any other check is taken as a port address,
    // with its bounds shown as three-digit hexadecimal.
    const QString hint =
        what == PortRules::IrqWhat()
            ? QStringLiteral("Give one of %1.").arg(PortRules::IrqNumbersText())
            : QStringLiteral("Give a multiple of %1 from %2 to %3 in hexadecimal, such as 2F8.")
                  .arg(PortRules::kPortSize)
                  .arg(UIntToHex(PortRules::kPortMin, 3), UIntToHex(PortRules::kPortMax, 3));
    return PortRules::InvalidSettingText(what) + QLatin1Char(' ') + hint;
}

void TerminalWriteFront::Invalid(const QString&, const QString& what)
{
    Fail(InvalidLine(what));
}

bool TerminalWriteFront::InexactBase(std::uint32_t given, std::uint16_t decoded)
{
    const QString givenText = UIntToHex(given);
    const QString decodedText = UIntToHex(decoded);
    // Returning true lets the write go on; the warning says the card decodes the other address
    // there.
    if (m_force) {
        Terminal::Tell(QStringLiteral("Warning: the card's address jumpers cannot set %1; the "
                                      "card decodes %2 there, where it is written (--force).\n")
                           .arg(givenText, decodedText));
        return true;
    }
    // The error offers both ways on: the decoded base as --base, or --force.
    Fail(QStringLiteral("nothing written: the card's address jumpers cannot set the control base "
                        "%1; the card would decode %2 there. Give --base %2 (ql4s-config jumpers "
                        "%2 shows its jumpers), or add --force to write at %2")
             .arg(givenText, decodedText));
    return false;
}

bool TerminalWriteFront::InUse(const QStringList& conflicts)
{
    // Two conflicts "a" and "b" read "a; b".
    const QString taken = conflicts.join(QStringLiteral("; "));
    if (m_force) {
        Terminal::Tell(QStringLiteral("Warning: these resources are taken already: %1. Writing "
                                      "them anyway (--force).\n")
                           .arg(taken));
        return true;
    }
    Fail(QStringLiteral("nothing written: these resources are taken already: %1. Choose free "
                        "ones, or add --force if a device named here is this card, programmed "
                        "before")
             .arg(taken));
    return false;
}

bool TerminalWriteFront::Confirm(const PortResources& resources, std::uint16_t base)
{
    // Stored before any question, so the later progress and result lines can name the ports, IRQ
    // and base even when --yes skips the questions.
    m_resources = resources;
    m_base = base;
    if (m_yes)
        return true;
    if (!Terminal::CanAsk()) {
        // Lets the caller tell a missing terminal from a "no"; both make this return false.
        m_couldNotAsk = true;
        Fail(QStringLiteral("nothing written: write asks before it writes; run it on a terminal "
                            "or add --yes"));
        return false;
    }
    // Both questions must be answered yes; a no to the first skips the second.
    if (Terminal::Ask(PortAccess::AccessQuestionLine(base) + QStringLiteral("\nContinue?")) &&
        Terminal::Ask(PortAccess::WriteQuestionText()))
        return true;
    Fail(QStringLiteral("nothing written"));
    return false;
}

void TerminalWriteFront::WritingBegins()
{
    // With JSON output nothing is printed here, so standard output carries only the JSON document.
    if (!m_json) {
        QStringList ports;
        for (int i = 0; i < PortRules::kPortCount; ++i)
            ports << QStringLiteral("%1 %2")
                         .arg(PortRules::PortLetter(i))
                         .arg(UIntToHex(m_resources.ports[i], 3));
        Terminal::Print(QStringLiteral("Writing ports %1 and IRQ %2 at the control base %3.")
                            .arg(ports.join(QStringLiteral(", ")))
                            .arg(m_resources.irq)
                            .arg(UIntToHex(m_base)));
    }
    // Held after the announcing line, just before the port writes begin.
    Terminal::HoldSignals();
}

void TerminalWriteFront::Pause(std::uint32_t ms)
{
    Terminal::Sleep(ms);
}

void TerminalWriteFront::Written()
{
    // Kept even for JSON, where only Message() carries the result.
    m_message = PortAccess::WrittenText();
    if (m_json)
        return;
    Terminal::Print(m_message);
    Terminal::Print(QStringLiteral("Linux's serial driver still has to be told where the ports "
                                   "are: ql4s-config serial-conf %1 (as root, add --apply)")
                        .arg(SerialSetup::CommandOptions(m_resources)));
}

void TerminalWriteFront::NotWritten(int status, const QString& reason)
{
    Fail(PortAccess::WriteFailureLine(status, reason));
}
