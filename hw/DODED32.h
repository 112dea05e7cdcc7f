#pragma once

#include <stdint.h>

// Byte-wide port I/O, exported by the port-I/O library (libDODED32.so). The
// program is linked against it, so it does not start without the library.
// The library reaches the ports through the port service; it is also the
// simulated card's interface.
#ifdef __cplusplus
extern "C" {
#endif

// Reads one byte from Port. Answers 0xAA55 when there is no port access (the
// service is missing or refuses the caller), a value no byte read can give.
uint32_t InPortB(uint32_t Port);
// Writes the byte Value to Port.
void OutPortB(uint32_t Port, uint8_t Value);

// Beside the two imports: a write sequence to the card's registers at a
// control base. Begin answers 0 when the writes may start; End answers 0 when
// every write since Begin reached the card. After a failed write the
// sequence writes nothing more. Both answer -1 otherwise, with the reason in
// PortStatus and PortLastError.
int BeginPortSequence(uint32_t Base);
int EndPortSequence(void);

// The device the kernel lists as owning a port of First..Last, or of the
// interrupt Irq; NULL when none (or when the lists cannot be read). The name
// stays valid until the next call.
const char* PortRangeOwner(uint32_t First, uint32_t Last);
const char* IrqOwner(uint32_t Irq);

// The outcome of the last call.
enum
{
    PORT_OK = 0,
    PORT_SERVICE_MISSING = 1, // the port service is not installed
    PORT_NOT_PERMITTED = 2,   // the user may not run it (not in the group ql4s)
    PORT_NO_ACCESS = 3,       // the kernel gave the service no port access
    PORT_REFUSED = 4,         // the service's rules do not allow the request
    PORT_BUSY = 5,            // another program is writing to the card
    PORT_FAILED = 6           // the service failed or ended
};
int PortStatus(void);
// One line saying why the last call failed; empty after a success.
const char* PortLastError(void);

#ifdef __cplusplus
}
#endif
