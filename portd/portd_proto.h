/* The requests the port library sends to the port service over a
 * SOCK_SEQPACKET socket pair, and the service's replies. One request, one
 * reply, in order. Shared by the service, the port library and the test tool. */
#ifndef QL4S_PORTD_PROTO_H
#define QL4S_PORTD_PROTO_H

#include <stdint.h>

enum
{
    PORTD_READ = 'I',  /* read the byte at port (only the driver probe) */
    PORTD_BEGIN = 'B', /* begin a write sequence at control base port */
    PORTD_WRITE = 'O', /* write value to port, inside a sequence */
    PORTD_END = 'E',   /* end the write sequence */
    PORTD_OWNER = 'Q'  /* which device owns a port of port .. port + value; the
                          name in reason, empty when none (touches no port);
                          PORTD_UNCHECKED when the service cannot tell */
};

/* Reply status. */
enum
{
    PORTD_OK = 0,
    PORTD_REFUSED = 1,   /* not allowed by the service's rules; no port touched */
    PORTD_NO_ACCESS = 2, /* the kernel refused port access */
    PORTD_BUSY = 3,      /* another program is writing to the card */
    PORTD_MALFORMED = 4, /* not a request of this protocol */
    PORTD_UNCHECKED = 5  /* which ports are in use cannot be told; no sequence
                            begins, and the owner query cannot answer */
};

/* A request is exactly one message of this size. */
struct portd_request
{
    uint8_t op;
    uint8_t value;
    uint16_t port;
    uint32_t reserved; /* 0 */
};

struct portd_reply
{
    int32_t status;
    uint32_t value;   /* the byte read, for PORTD_READ */
    char reason[200]; /* why, when status is not PORTD_OK; NUL-terminated */
};

#endif
