#pragma once

#include "WriteFrontEnd.h"

// The command line's side of a write session: the questions on the terminal
// unless --yes answers them; resources in use and a control base the jumpers
// cannot set refused unless --force (then named in a warning); progress and
// results on standard output unless the result goes out as JSON; errors on
// standard error; signals held during the writes.
class TerminalWriteFront : public WriteFrontEnd
{
public:
    TerminalWriteFront(bool yes, bool force, bool json);

    void Invalid(const QString& text, const QString& what) override;
    bool InexactBase(std::uint32_t given, std::uint16_t decoded) override;
    bool InUse(const QStringList& conflicts) override;
    bool Confirm(const PortResources& resources, std::uint16_t base) override;
    void WritingBegins() override;
    void Pause(std::uint32_t ms) override;
    void Written() override;
    void NotWritten(int status, const QString& reason) override;

    // A failed check as one line: the window's words and what to give.
    static QString InvalidLine(const QString& what);

    // The question could not be asked: no terminal and no --yes.
    bool CouldNotAsk() const { return m_couldNotAsk; }
    // The last result or error, as told.
    const QString& Message() const { return m_message; }

private:
    void Fail(const QString& message);

    bool m_yes, m_force, m_json;
    bool m_couldNotAsk = false;
    QString m_message;
    PortResources m_resources;
    std::uint16_t m_base = 0;
};
