/* The port service's rules. No I/O here: the service and the tests call
 * these with a request and the kernel's list of port ranges. */
#include "portd_rules.h"

#include <stdio.h>
#include <string.h>

#define BASE_STEP 0x10u
#define BASE_MAX 0x3F0u
/* The ports below this are the system board's on every PC (DMA, interrupt
 * controllers, timers, keyboard and system control port, RTC, DMA pages,
 * coprocessor), whether or not a list names them. */
#define SYSTEM_BOARD_END 0x100u

int portd_check_read(unsigned port, char* reason, size_t size)
{
    if (port == PORTD_PROBE_PORT)
        return 0;
    snprintf(reason, size, "reading port 0x%X is not allowed; only the driver probe (0x%X) is",
             port, PORTD_PROBE_PORT);
    return -1;
}

/* One entry of the list: "  0060-0060 : keyboard". */
struct entry
{
    int indent;
    unsigned first, last;
    const char* name; /* up to the end of the line */
    size_t nameLength;
};

/* Parses the line at *text and moves *text past it; 0 at the end of the text,
 * -1 for a line that is not an entry (skipped). */
static int next_entry(const char** text, struct entry* e)
{
    const char* line = *text;
    if (!*line)
        return 0;
    const char* end = strchr(line, '\n');
    *text = end ? end + 1 : line + strlen(line);
    size_t length = end ? (size_t)(end - line) : strlen(line);

    e->indent = 0;
    while ((size_t)e->indent < length && line[e->indent] == ' ')
        ++e->indent;
    int consumed = 0;
    if (sscanf(line + e->indent, "%x-%x : %n", &e->first, &e->last, &consumed) != 2 ||
        consumed == 0 || (size_t)(e->indent + consumed) > length)
        return -1;
    e->name = line + e->indent + consumed;
    e->nameLength = length - (size_t)(e->indent + consumed);
    return 1;
}

static int overlaps(const struct entry* e, unsigned first, unsigned last)
{
    return e->first <= last && first <= e->last;
}

const char* portd_port_owner(const char* ioports, unsigned first, unsigned last, char* name,
                             size_t size)
{
    if (!ioports || size == 0)
        return NULL;
    struct entry previous;
    int havePrevious = 0;
    const char* text = ioports;
    for (;;) {
        struct entry e;
        int got = next_entry(&text, &e);
        if (got < 0)
            continue;
        /* The previous entry is innermost unless this one is nested in it. */
        if (havePrevious && (got == 0 || e.indent <= previous.indent) &&
            overlaps(&previous, first, last)) {
            size_t n = previous.nameLength < size - 1 ? previous.nameLength : size - 1;
            memcpy(name, previous.name, n);
            name[n] = '\0';
            return name;
        }
        if (got == 0)
            return NULL;
        previous = e;
        havePrevious = 1;
    }
}

int portd_list_has_addresses(const char* ioports)
{
    const char* text = ioports;
    struct entry e;
    int got;
    while ((got = next_entry(&text, &e)) != 0)
        if (got > 0 && (e.first != 0 || e.last != 0))
            return 1;
    return 0;
}

int portd_check_base(unsigned base, const char* ioports, char* reason, size_t size)
{
    if (base % BASE_STEP != 0 || base > BASE_MAX) {
        snprintf(reason, size,
                 "0x%X is not a control base the card's jumpers can set (a multiple of 0x10 "
                 "from 0x000 to 0x3F0)",
                 base);
        return -1;
    }
    if (base < SYSTEM_BOARD_END) {
        snprintf(reason, size,
                 "ports 0x%X and 0x%X belong to the system board (0x000 to 0x0FF on every PC)",
                 base + 1, base + 2);
        return -1;
    }
    char owner[64];
    if (portd_port_owner(ioports, base + 1, base + 2, owner, sizeof owner)) {
        snprintf(reason, size, "ports 0x%X and 0x%X belong to another device (%s)", base + 1,
                 base + 2, owner);
        return -1;
    }
    return 0;
}

int portd_check_write(const struct portd_sequence* seq, unsigned port, unsigned value, char* reason,
                      size_t size)
{
    if (!seq->active) {
        snprintf(reason, size, "writing port 0x%X outside a write sequence is not allowed", port);
        return -1;
    }
    if (port == seq->base + 1) {
        if (value >= PORTD_FIRST_INDEX && value <= PORTD_LAST_INDEX)
            return 0;
        snprintf(reason, size, "register index %u does not exist (the card has 1 to 10)", value);
        return -1;
    }
    if (port == seq->base + 2) {
        if (seq->indexWritten)
            return 0;
        snprintf(reason, size, "a data write to 0x%X must follow an index write", port);
        return -1;
    }
    snprintf(reason, size,
             "writing port 0x%X is not allowed; only the card's registers at 0x%X and 0x%X are",
             port, seq->base + 1, seq->base + 2);
    return -1;
}

void portd_note_write(struct portd_sequence* seq, unsigned port)
{
    seq->indexWritten = port == seq->base + 1;
}
