/*
 * Implements the help, version, jumpers and write commands of ql4s-config, and the shared reading
 * of --ports and --irq. Each command prints text or, with --json, a single JSON document, and
 * returns a Status as its exit code. Write checks the options itself and hands the entries to a
 * WriteSession whose front end is the terminal. It then reports any signal held during the writes
 * and the outcome, and releases held signals only at the very end.
 */
#include "Commands.h"

#include "AddressJumpers.h"
#include "ConfigCommandLine.h"
#include "Help.h"
#include "HexText.h"
#include "PortRules.h"
#include "Terminal.h"
#include "TerminalWriteFront.h"
#include "WriteSession.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Commands {

namespace {

// The four texts of --ports as hexadecimal digits, or an error.
bool SplitPorts(const ConfigCommandLine& cl, QStringList& texts, QString& error)
{
    if (!cl.hasPorts) {
        error = QStringLiteral("--ports is missing; give the four ports' base addresses, A to D, "
                               "such as --ports 3F8,2F8,3E8,2E8");
        return false;
    }
    texts.clear();
    // The count is checked on the pieces as split, so "3F8,2F8,3E8" fails here with three pieces,
    // before any piece is judged as an address.
    for (const QString& text : cl.ports.split(QLatin1Char(',')))
        texts << ConfigCommandLine::HexDigits(text);
    if (texts.size() != PortRules::kPortCount) {
        error = QStringLiteral("--ports takes four base addresses, A to D, separated by commas, "
                               "such as --ports 3F8,2F8,3E8,2E8");
        return false;
    }
    return true;
}

bool HasIrq(const ConfigCommandLine& cl, QString& error)
{
    // The error is set only when --irq is absent; the text itself is checked later by
    // ReadPortResources.
    if (!cl.hasIrq)
        error = QStringLiteral("--irq is missing; give the IRQ the four ports share, such as "
                               "--irq 5");
    return cl.hasIrq;
}

} // namespace

// --ports and --irq checked as the window checks its entries.
bool ReadResources(const ConfigCommandLine& cl, PortResources& resources)
{
    QStringList texts;
    QString error;
    // --ports is checked before --irq, so when both are missing only the --ports error is shown.
    if (!SplitPorts(cl, texts, error) || !HasIrq(cl, error)) {
        Terminal::Error(error);
        return false;
    }
    QString what;
    if (PortRules::ReadPortResources(texts, cl.irq, resources, what))
        return true;
    Terminal::Error(TerminalWriteFront::InvalidLine(what));
    return false;
}

namespace {

QString NotHexText(const QString& text)
{
    return QStringLiteral("\"%1\" is not a valid hexadecimal value. Give the address in "
                          "hexadecimal digits, such as 300.")
        .arg(text);
}

QJsonValue HexOrNull(bool known, std::uint32_t value, int digits)
{
    return known ? QJsonValue(UIntToHex(value, digits)) : QJsonValue(QJsonValue::Null);
}

// The outcome of a write as the JSON document describes it.
QString OutcomeName(WriteSession::Outcome outcome, int status)
{
    // A BadInput status names the outcome invalid even when the session said NotConfirmed, which
    // happens when the terminal front end could not ask its question.
    if (status == BadInput)
        return QStringLiteral("invalid");
    switch (outcome) {
    case WriteSession::Outcome::Invalid:
        return QStringLiteral("invalid");
    case WriteSession::Outcome::InexactBase:
        return QStringLiteral("inexact-base");
    case WriteSession::Outcome::InUse:
        return QStringLiteral("in-use");
    case WriteSession::Outcome::NotConfirmed:
        return QStringLiteral("not-confirmed");
    case WriteSession::Outcome::NotWritten:
    // An abandoned sequence is reported as not written, and its status is NotWritten too.
    case WriteSession::Outcome::Abandoned:
        return QStringLiteral("not-written");
    case WriteSession::Outcome::Written:
        return QStringLiteral("written");
    }
    return {};
}

int StatusOf(WriteSession::Outcome outcome, const TerminalWriteFront& frontEnd)
{
    switch (outcome) {
    case WriteSession::Outcome::Invalid:
        return BadInput;
    case WriteSession::Outcome::InexactBase:
    case WriteSession::Outcome::InUse:
        return Refused;
    case WriteSession::Outcome::NotConfirmed:
        // A question the terminal could not put counts as a command-line fault rather than a no.
        return frontEnd.CouldNotAsk() ? BadInput : NotConfirmed;
    case WriteSession::Outcome::NotWritten:
    case WriteSession::Outcome::Abandoned:
        return NotWritten;
    case WriteSession::Outcome::Written:
        return Done;
    }
    return NotWritten;
}

} // namespace

int Help(const ConfigCommandLine& cl)
{
    const QString text = cl.topic.isEmpty() ? Help::General() : Help::ForCommand(cl.topic);
    // One trailing newline is cut from the help text before printing; text without one is printed
    // whole.
    Terminal::Print(text.chopped(text.endsWith(QLatin1Char('\n')) ? 1 : 0));
    return Done;
}

int Version()
{
    Terminal::Print(QStringLiteral("ql4s-config " QL4S_VERSION));
    return Done;
}

int Jumpers(const ConfigCommandLine& cl)
{
    const AddressJumpers::Reading r =
        AddressJumpers::Read(ConfigCommandLine::HexDigits(cl.address));
    // In JSON mode the error is printed on the terminal as well, before the document.
    const QString error = r.valid ? QString() : NotHexText(cl.address);
    if (!r.valid)
        Terminal::Error(error);
    if (cl.json) {
        QJsonObject jumpers;
        for (int k = 0; k < AddressJumpers::kCount; ++k)
            jumpers.insert(AddressJumpers::JumperName(k),
                           r.fitted[k] ? QStringLiteral("fitted") : QStringLiteral("open"));
        // exact is true when the reading gave no feedback; actual, exact and jumpers are null for
        // an address that is not valid hexadecimal.
        Terminal::PrintJson({
            {"command", QStringLiteral("jumpers")},
            {"status", r.valid ? Done : BadInput},
            {"message", r.valid ? r.feedback : error},
            {"address", cl.address},
            {"actual", HexOrNull(r.valid, r.actual, 1)},
            {"exact", r.valid ? QJsonValue(r.feedback.isEmpty()) : QJsonValue()},
            {"jumpers", r.valid ? QJsonValue(jumpers) : QJsonValue()},
        });
        return r.valid ? Done : BadInput;
    }
    if (!r.valid)
        return BadInput;
    for (int k = 0; k < AddressJumpers::kCount; ++k)
        Terminal::Print(AddressJumpers::JumperName(k) +
                        (r.fitted[k] ? QStringLiteral(" fitted") : QStringLiteral(" open")));
    if (!r.feedback.isEmpty())
        Terminal::Print(r.feedback);
    return Done;
}

int Write(const ConfigCommandLine& cl)
{
    TerminalWriteFront frontEnd(cl.yes, cl.force, cl.json);
    WriteSession session(frontEnd);
    WriteSession::Request request;
    QString error;
    std::uint32_t base = 0;
    bool readable = false;
    // The checks run in order: --base present, --base hexadecimal, --ports, then --irq. Only the
    // first failure becomes the error, and the session runs only if all of them pass.
    if (!cl.hasBase)
        error = QStringLiteral("--base is missing; give the card's control base address as its "
                               "jumpers set it, such as --base 300");
    else if (!TryHexToUInt(ConfigCommandLine::HexDigits(cl.base), base))
        error = NotHexText(cl.base);
    else
        readable = SplitPorts(cl, request.portTexts, error) && HasIrq(cl, error);

    // These defaults stand when the options could not be read: no session ran, so the JSON reports
    // invalid with status BadInput.
    WriteSession::Outcome outcome = WriteSession::Outcome::Invalid;
    int status = BadInput;
    if (readable) {
        request.base = base;
        request.irqText = cl.irq;
        outcome = session.Run(request);
        status = StatusOf(outcome, frontEnd);
    } else {
        Terminal::Error(error);
    }

    // A signal during the writes waited until they were done.
    const int signal = Terminal::HeldSignal();
    // The count is the writes that reached the card, out of 2 × kRegisterCount for a full
    // sequence.
    if (signal != 0)
        Terminal::Error(QStringLiteral("stopped by %1 after the write sequence, which was "
                                       "finished first so that the card is not left half "
                                       "programmed; %2 of its %3 writes reached the card")
                            .arg(Terminal::SignalName(signal))
                            .arg(session.WritesReached())
                            .arg(2 * PortRules::kRegisterCount));

    if (cl.json) {
        // Resources are known once the session got past its entry check; before that, ports, irq
        // and linuxIrq are null. base is null only when the options were not readable.
        const bool checked = outcome != WriteSession::Outcome::Invalid;
        const PortResources& r = session.Resources();
        QJsonArray ports, conflicts;
        for (std::uint16_t port : r.ports)
            ports << UIntToHex(port, 3);
        for (const QString& c : session.Conflicts())
            conflicts << c;
        Terminal::PrintJson({
            {"command", QStringLiteral("write")},
            {"outcome", OutcomeName(outcome, status)},
            {"status", status},
            {"message", readable ? frontEnd.Message() : error},
            {"base", HexOrNull(readable, session.Base(), 1)},
            {"ports", checked ? QJsonValue(ports) : QJsonValue()},
            {"irq", checked ? QJsonValue(r.irq) : QJsonValue()},
            {"linuxIrq", checked ? QJsonValue(PortRules::LinuxIrq(r.irq)) : QJsonValue()},
            {"conflicts", conflicts},
            {"writes", session.WritesReached()},
            {"signal", signal != 0 ? QJsonValue(Terminal::SignalName(signal)) : QJsonValue()},
        });
    }
    // A held signal ends the program here, by that signal, as the shell
    // expects of a program it interrupted; one the caller ignores lets it go
    // on.
    if (signal != 0 && !Terminal::CloseOutput() && status == Done)
        status = NotWritten;
    // Signals are released last, so every error line and the JSON document are out before a held
    // signal acts.
    Terminal::ReleaseSignals();
    return status;
}

} // namespace Commands
