/*
 * Keeps one shared port-I/O table, filled from the library's exports; ResetPortIo restores it.
 */
#include "PortIo.h"

#include "DODED32.h"

namespace {
PortIoTable defaultTable()
{
    // The sequence calls answer 0 on success; the lambdas turn that into the table's true.
    return {&::InPortB,
            &::OutPortB,
            [](std::uint32_t base) { return ::BeginPortSequence(base) == 0; },
            [] { return ::EndPortSequence() == 0; },
            &::PortStatus,
            &::PortLastError,
            &::PortRangeOwner,
            &::IrqOwner};
}
} // namespace

PortIoTable& PortIo()
{
    static PortIoTable table = defaultTable();
    return table;
}

void ResetPortIo()
{
    PortIo() = defaultTable();
}
