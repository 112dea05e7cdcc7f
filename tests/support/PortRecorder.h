#pragma once

#include "DODED32.h"
#include "PortIo.h"

#include <QList>
#include <QMap>
#include <QPair>

// Replaces the port-I/O table for its lifetime: reads answer `readValue`,
// writes are recorded in order. A sequence begins unless `beginFails`, ends
// well unless `endFails` or a write failed (`reachingWrites`); each failure
// reports `failStatus` and `failReason`.
class PortRecorder
{
public:
    explicit PortRecorder(std::uint32_t readValue = 0) : readValue(readValue)
    {
        PortIo().InPortB = [this](std::uint32_t port) {
            reads.append(port);
            return this->readValue;
        };
        PortIo().OutPortB = [this](std::uint32_t port, std::uint8_t value) {
            writes.append({port, value});
        };
        PortIo().BeginSequence = [this](std::uint32_t base) {
            begins.append(base);
            return !beginFails;
        };
        PortIo().EndSequence = [this] {
            ++ends;
            return !endFails && !writeFailed();
        };
        PortIo().Status = [this] {
            return beginFails || endFails || writeFailed() || (this->readValue & 0xFFFF) == 0xAA55
                       ? failStatus
                       : int(PORT_OK);
        };
        PortIo().LastError = [this] { return failReason.constData(); };
        PortIo().PortRangeOwner = [this](std::uint32_t first, std::uint32_t last) -> const char* {
            for (const auto& [range, owner] : portOwners)
                if (range.first <= last && first <= range.second)
                    return owner.constData();
            return nullptr;
        };
        PortIo().IrqOwner = [this](std::uint32_t irq) -> const char* {
            return irqOwners.contains(irq) ? irqOwners[irq].constData() : nullptr;
        };
    }
    ~PortRecorder() { ResetPortIo(); }
    PortRecorder(const PortRecorder&) = delete;
    PortRecorder& operator=(const PortRecorder&) = delete;

    std::uint32_t readValue;
    bool beginFails = false;
    bool endFails = false;
    int reachingWrites = -1; // the writes that reach the card before one fails; -1: all
    int failStatus = PORT_SERVICE_MISSING;
    QByteArray failReason = "the port service is not installed";
    QList<std::uint32_t> reads;
    QList<QPair<std::uint32_t, std::uint8_t>> writes;
    QList<std::uint32_t> begins;
    // What the kernel's lists say: port ranges (first, last) and IRQs taken.
    QList<QPair<QPair<std::uint32_t, std::uint32_t>, QByteArray>> portOwners;
    QMap<std::uint32_t, QByteArray> irqOwners;
    int ends = 0;

private:
    bool writeFailed() const { return reachingWrites >= 0 && writes.size() > reachingWrites; }
};
