#pragma once

#include <array>
#include <cstdint>

// What the QL-4S is, in one place: where its jumpers put its registers, how
// the registers are written, and the port addresses and IRQs it can take.
// The checks, messages and front ends derive their numbers and lists from
// here.
namespace CardFacts {

// The address jumpers A4 to A9 set bits 4 to 9 of the control base; the card
// decodes the 64 multiples of 0x10 from 0x000 to 0x3F0.
constexpr std::uint32_t kSettableBits = 0x3F0;
constexpr int kFirstJumperBit = 4; // A4
constexpr int kJumperCount = 6;    // A4 to A9

// The ten configuration registers, reached through an index register and a
// data register beside the control base; the card needs a pause of more
// than 10 ms after each port write.
constexpr std::uint32_t kIndexRegister = 1; // control base + 1
constexpr std::uint32_t kDataRegister = 2;  // control base + 2
constexpr int kRegisterCount = 10;
constexpr int kIrqRegister = 9; // 1 to 4: the ports' bases / 8; 9: the IRQ; the rest 0
constexpr std::uint32_t kPauseMs = 10;

// Ports A to D: each decodes 8 addresses from a base that is a multiple of 8
// from 0x100 to 0x3F8.
constexpr int kPortCount = 4;
constexpr std::uint32_t kPortMin = 0x100;
constexpr std::uint32_t kPortMax = 0x3F8;
constexpr std::uint32_t kPortSize = 8;

// The IRQ lines the card can drive, one shared by its four ports. On an
// AT-class PC the bus's IRQ 2 arrives through the second interrupt
// controller as IRQ 9, the number Linux gives it.
constexpr std::array<int, 10> kIrqs = {2, 3, 4, 5, 6, 7, 10, 11, 12, 15};
constexpr int kCascadedIrq = 2;
constexpr int kCascadedLinuxIrq = 9;

} // namespace CardFacts
