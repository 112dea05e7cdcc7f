// The port service parses the kernel's list of port ranges (or the
// plug-and-play devices' ranges in the same format) with a privilege; the
// port library parses the interrupt list. Any text must be read without a
// fault, and a name found must fit its buffer.
#include "kernel_lists.h"
#include "portd_rules.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the range or line asked for.
    const unsigned first = unsigned(data[0]) << 2;
    const unsigned last = first + (data[1] & 0x0F);
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    char name[16];
    if (const char* owner = portd_port_owner(text.c_str(), first, last, name, sizeof name))
        if (std::strlen(owner) >= sizeof name)
            __builtin_trap();
    portd_list_has_addresses(text.c_str());
    char reason[64];
    portd_check_base(first & 0x3F0, text.c_str(), reason, sizeof reason);
    if (const char* owner = interrupt_owner(text.c_str(), data[1] & 0x1F, name, sizeof name))
        if (std::strlen(owner) >= sizeof name)
            __builtin_trap();
    return 0;
}
