/* What the port service allows: pure functions of a request, the connection's
 * state and the kernel's list of I/O port ranges, so they can be tested
 * without ports or privilege. */
#ifndef QL4S_PORTD_RULES_H
#define QL4S_PORTD_RULES_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The driver probe reads this port. */
#define PORTD_PROBE_PORT 0x61
/* Configuration register indexes the card has. */
#define PORTD_FIRST_INDEX 1
#define PORTD_LAST_INDEX 10

/* One connection's write sequence. */
struct portd_sequence
{
    int active;       /* a sequence has begun and not ended */
    unsigned base;    /* its control base */
    int indexWritten; /* the last write was an index write: a data write may follow */
};

/* Each check returns 0 when the request is allowed, otherwise -1 with a
 * one-line reason (lower case, no final full stop) in reason. */

int portd_check_read(unsigned port, char* reason, size_t size);

/* A control base the jumpers can set (a multiple of 0x10 from 0x000 to
 * 0x3F0), above the system board's ports (0x000 to 0x0FF), whose index and
 * data ports no device in ioports owns. ioports is the
 * text of /proc/ioports (or the same format); NULL when no list is known. */
int portd_check_base(unsigned base, const char* ioports, char* reason, size_t size);

/* A write inside the sequence: an index 1..10 to base + 1, or any byte to
 * base + 2 right after an index write. */
int portd_check_write(const struct portd_sequence* seq, unsigned port, unsigned value, char* reason,
                      size_t size);

/* Records an allowed write in the sequence. */
void portd_note_write(struct portd_sequence* seq, unsigned port);

/* The name of a device whose port range in ioports overlaps first..last, or
 * NULL. Only the innermost entries count: the outer ones are buses and
 * bridges that pass the ranges on. The name is copied into name. */
const char* portd_port_owner(const char* ioports, unsigned first, unsigned last, char* name,
                             size_t size);

/* Whether the list shows real addresses; without CAP_SYS_ADMIN the kernel
 * shows every range as 0000-0000. */
int portd_list_has_addresses(const char* ioports);

#ifdef __cplusplus
}
#endif

#endif
