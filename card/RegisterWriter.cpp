#include "RegisterWriter.h"

#include "DODED32.h"
#include "PortAccess.h"
#include "PortIo.h"

namespace RegisterWriter {

int Write(std::uint32_t base, std::uint8_t index, std::uint8_t value, const Pause& pause)
{
    // Both ports are formed before the first pause, so a register is always
    // written whole whatever happens meanwhile.
    const std::uint32_t indexPort = base + CardFacts::kIndexRegister;
    const std::uint32_t dataPort = base + CardFacts::kDataRegister;
    int reached = 0;
    PortIo().OutPortB(indexPort, index);
    if (PortIo().Status() == PORT_OK)
        ++reached;
    if (pause)
        pause(kPauseMs);
    PortIo().OutPortB(dataPort, value);
    if (reached == 1 && PortIo().Status() == PORT_OK)
        ++reached;
    if (pause)
        pause(kPauseMs);
    return reached;
}

Outcome WriteAll(std::uint32_t base, const PortRules::RegisterValues& values,
                 const WriteRegister& write, const std::function<bool()>& goOn)
{
    // The port library holds the card for the whole sequence and reports
    // whether every write reached it.
    if (!PortIo().BeginSequence(base))
        return Outcome::NotWritten;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (write)
            write(std::uint8_t(i + 1), values[i]);
        if (goOn && !goOn()) {
            PortIo().EndSequence();
            return Outcome::Abandoned;
        }
    }
    return PortIo().EndSequence() ? Outcome::Written : Outcome::NotWritten;
}

Outcome WriteAll(std::uint32_t base, const PortRules::RegisterValues& values, const Pause& pause)
{
    return WriteAll(base, values, [&](std::uint8_t index, std::uint8_t value) {
        Write(base, index, value, pause);
    });
}

QString FailureText()
{
    return PortAccess::WriteFailureText(PortIo().Status(),
                                        QString::fromLocal8Bit(PortIo().LastError()));
}

QString FailureLine()
{
    return PortAccess::WriteFailureLine(PortIo().Status(),
                                        QString::fromLocal8Bit(PortIo().LastError()));
}

} // namespace RegisterWriter
