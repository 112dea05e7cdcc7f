#pragma once

#include <cstdint>
#include <functional>

// The port-I/O calls the program makes, as a table that defaults to the
// library's exports. Tests swap in recording functions.
struct PortIoTable
{
    std::function<std::uint32_t(std::uint32_t port)> InPortB;
    std::function<void(std::uint32_t port, std::uint8_t value)> OutPortB;
    // A write sequence at a control base: true when it may start / when every
    // write reached the card.
    std::function<bool(std::uint32_t base)> BeginSequence;
    std::function<bool()> EndSequence;
    // Why the last call failed: a PORT_* code of DODED32.h and one line.
    std::function<int()> Status;
    std::function<const char*()> LastError;
    // The device the kernel lists for any of the ports, or for the IRQ; null
    // when none.
    std::function<const char*(std::uint32_t first, std::uint32_t last)> PortRangeOwner;
    std::function<const char*(std::uint32_t irq)> IrqOwner;
};

PortIoTable& PortIo();
void ResetPortIo();
