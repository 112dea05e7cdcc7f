/* A simulated card behind the port-I/O calls, for running the program and its
 * tests without hardware. It has the soname of the real library; putting its
 * folder first on LD_LIBRARY_PATH swaps it in.
 *
 * The card decodes an index register and a data register at consecutive ports,
 * at whatever base the program uses. A write to any port other than the data
 * port is an index write: that port becomes the index port, the next one the
 * data port, and the byte written selects a register. A write to the data port
 * stores the byte in the selected register; a read of it answers the selected
 * register. The ten configuration registers have indexes 1 to 10; other
 * indexes store nothing and read 0xFF. Every other read answers 0xFF, so the
 * start-up probe of port 0x61 sees a driver. Ports above 0xFFFF are not
 * decoded: like the real library, a read answers 0xAA55 and a write is dropped.
 *
 * DODED32_SIM_DRIVER acts like a machine without port access: "missing" (the
 * port service is not installed), "denied" (the user may not run it) or
 * "noaccess" (the kernel gives it no port access). Reads answer 0xAA55, write
 * sequences fail to begin and writes change nothing. The calls are still
 * traced, so a test sees what the program attempted.
 *
 * A write sequence begins only at a control base the real port service
 * allows (by the same rules, with the DODED32_SIM_IOPORTS list); a write of
 * the sequence that the card cannot take (no port access) fails the
 * sequence. Sequences are not traced.
 *
 * DODED32_SIM_TRACE names a file that gets one line per call: "out PPPP VV"
 * for a write, "in PPPP VVVV" for a read (upper-case hex; a port above 0xFFFF
 * shows all its digits). The file is opened, appended and closed at every
 * call, so the trace is complete even when the process is killed.
 *
 * DODED32_SIM_IOPORTS and DODED32_SIM_INTERRUPTS name files in the format of
 * /proc/ioports and /proc/interrupts that stand in for the kernel's lists of
 * who owns which ports and interrupts; without them nothing is owned. A
 * named file that cannot be read whole means, as with the port service, that
 * nobody can tell: no sequence begins, and the owner is that reason.
 *
 * The variables are read at every call. */
#include "DODED32.h"
#include "kernel_lists.h"
#include "port_outcome.h"
#include "portd_rules.h"

#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define REGISTER_COUNT 10

static uint8_t registers[REGISTER_COUNT + 1]; /* [0] unused */
static int haveIndex;                         /* an index write has happened */
static uint32_t indexPort;
static uint8_t selected;

/* The simulated reason for having no port access, or PORT_OK. */
static int access_problem(void)
{
    const char* s = getenv("DODED32_SIM_DRIVER");
    if (!s)
        return PORT_OK;
    if (strcmp(s, "missing") == 0)
        return PORT_SERVICE_MISSING;
    if (strcmp(s, "denied") == 0)
        return PORT_NOT_PERMITTED;
    if (strcmp(s, "noaccess") == 0)
        return PORT_NO_ACCESS;
    return PORT_OK;
}

static int driver_missing(void)
{
    return access_problem() != PORT_OK;
}

static void set_status(int code, const char* reason)
{
    outcome_fail(code, "%s", reason);
}

/* Sets the status for the simulated access problem; 0 when there is none. */
static int check_access(void)
{
    switch (access_problem()) {
    case PORT_SERVICE_MISSING:
        set_status(PORT_SERVICE_MISSING, "the port service is not installed (simulated card)");
        return -1;
    case PORT_NOT_PERMITTED:
        set_status(PORT_NOT_PERMITTED,
                   "you may not run the port service: your user is not in the group ql4s "
                   "(simulated card)");
        return -1;
    case PORT_NO_ACCESS:
        set_status(PORT_NO_ACCESS, "this kernel offers no I/O port access (simulated card)");
        return -1;
    }
    set_status(PORT_OK, "");
    return 0;
}

static void trace(const char* line, int length)
{
    const char* path = getenv("DODED32_SIM_TRACE");
    if (!path || !*path || length <= 0)
        return;
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    /* One write per line: the line lands whole even if the process dies. */
    ssize_t written = write(fd, line, (size_t)length);
    (void)written;
    close(fd);
}

static int is_data_port(uint32_t port)
{
    return haveIndex && port == indexPort + 1;
}

static uint32_t read_card(uint32_t port)
{
    if (port > 0xFFFF || driver_missing())
        return 0xAA55;
    if (is_data_port(port) && selected >= 1 && selected <= REGISTER_COUNT)
        return registers[selected];
    return 0xFF;
}

static void write_card(uint32_t port, uint8_t value)
{
    if (port > 0xFFFF || driver_missing())
        return;
    if (is_data_port(port)) {
        if (selected >= 1 && selected <= REGISTER_COUNT)
            registers[selected] = value;
        return;
    }
    haveIndex = 1;
    indexPort = port;
    selected = value;
}

uint32_t InPortB(uint32_t port)
{
    check_access();
    uint32_t value = read_card(port);
    char line[32];
    trace(line, snprintf(line, sizeof line, "in %04X %04X\n", (unsigned)port, (unsigned)value));
    return value;
}

void OutPortB(uint32_t port, uint8_t value)
{
    if (check_access() != 0 || port > 0xFFFF) {
        if (port > 0xFFFF)
            set_status(PORT_REFUSED, "no such port");
        sequence_note_failure();
    }
    write_card(port, value);
    char line[32];
    trace(line, snprintf(line, sizeof line, "out %04X %02X\n", (unsigned)port, (unsigned)value));
}

/* The list file a variable names: 0 with *list NULL when the variable is
 * not set (nothing is owned), 0 with the text, or -1 with a reason in
 * reason when the file cannot be read whole. */
static int read_named_list(const char* variable, char* buffer, size_t size, const char** list,
                           char* reason, size_t reasonSize)
{
    const char* path = getenv(variable);
    *list = NULL;
    if (!path || !*path)
        return 0;
    if ((*list = read_list(path, buffer, size)) != NULL)
        return 0;
    snprintf(reason, reasonSize, "cannot check which ports are in use: cannot read %s", path);
    return -1;
}

int BeginPortSequence(uint32_t base)
{
    static char buffer[65536];
    if (sequence_active())
        sequence_end();
    if (check_access() != 0)
        return -1;
    char reason[256];
    const char* list;
    if (read_named_list("DODED32_SIM_IOPORTS", buffer, sizeof buffer, &list, reason,
                        sizeof reason) != 0) {
        set_status(PORT_NO_ACCESS, reason);
        return -1;
    }
    if (base > 0xFFFF || portd_check_base(base, list, reason, sizeof reason) != 0) {
        set_status(PORT_REFUSED, base > 0xFFFF ? "no such port" : reason);
        return -1;
    }
    sequence_begin();
    return 0;
}

int EndPortSequence(void)
{
    if (sequence_end() != 0)
        return -1;
    outcome_succeed();
    return 0;
}

int PortStatus(void)
{
    return outcome_status();
}

const char* PortLastError(void)
{
    return outcome_error();
}

const char* PortRangeOwner(uint32_t first, uint32_t last)
{
    static char buffer[65536], owner[256];
    const char* list;
    if (read_named_list("DODED32_SIM_IOPORTS", buffer, sizeof buffer, &list, owner, sizeof owner) !=
        0)
        return owner; /* cannot tell, which is not "nobody" */
    return portd_port_owner(list, first, last, owner, sizeof owner);
}

const char* IrqOwner(uint32_t irq)
{
    static char list[65536], owner[256];
    const char* path = getenv("DODED32_SIM_INTERRUPTS");
    if (!path || !*path)
        return NULL;
    return list_owner(read_list(path, list, sizeof list), path, irq, owner, sizeof owner);
}
