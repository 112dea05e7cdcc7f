#include "WriteSession.h"

#include "PortAccess.h"
#include "PortIo.h"
#include "RegisterWriter.h"
#include "ResourceConflicts.h"

namespace {

// The text of the entry that `what` names.
QString EntryText(const WriteSession::Request& request, const QString& what)
{
    for (int i = 0; i < PortRules::kPortCount; ++i)
        if (what == PortRules::PortWhat(i))
            return request.portTexts.value(i);
    return request.irqText;
}

} // namespace

WriteSession::WriteSession(WriteFrontEnd& frontEnd) : m_frontEnd(frontEnd) {}

WriteSession::Outcome WriteSession::Run(const Request& request)
{
    m_resources = {};
    m_conflicts.clear();
    m_writesReached = 0;
    m_base = PortAccess::ControlBaseOf(request.base);

    QString what;
    if (!PortRules::ReadPortResources(request.portTexts, request.irqText, m_resources, what)) {
        m_frontEnd.Invalid(EntryText(request, what), what);
        return Outcome::Invalid;
    }
    // The card answers where its jumpers put it; a base they cannot set
    // would write to another address than the one given.
    if (m_base != request.base && !m_frontEnd.InexactBase(request.base, m_base))
        return Outcome::InexactBase;
    m_conflicts = ResourceConflicts::Find(m_resources);
    if (!m_conflicts.isEmpty() && !m_frontEnd.InUse(m_conflicts))
        return Outcome::InUse;
    if (!m_frontEnd.Confirm(m_resources, m_base))
        return Outcome::NotConfirmed;

    // The port library holds the card for the whole sequence and says
    // whether every write reached it.
    m_frontEnd.WritingBegins();
    const auto written = RegisterWriter::WriteAll(
        m_base, PortRules::Registers(m_resources),
        [this](std::uint8_t index, std::uint8_t value) {
            m_writesReached += RegisterWriter::Write(
                m_base, index, value, [this](std::uint32_t ms) { m_frontEnd.Pause(ms); });
        },
        [this] { return m_frontEnd.GoOn(); });
    m_frontEnd.WritingEnds();

    switch (written) {
    case RegisterWriter::Outcome::Abandoned:
        return Outcome::Abandoned;
    case RegisterWriter::Outcome::NotWritten:
        m_frontEnd.NotWritten(PortIo().Status(), QString::fromLocal8Bit(PortIo().LastError()));
        return Outcome::NotWritten;
    case RegisterWriter::Outcome::Written:
        break;
    }
    m_frontEnd.Written();
    return Outcome::Written;
}
