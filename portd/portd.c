/* ql4s-portd: the card's port service, the one program of this package that
 * holds a privilege (the file capability cap_sys_rawio, run by members of the
 * group ql4s). The port library starts it with a SOCK_SEQPACKET socket as
 * standard input and sends requests (portd_proto.h); the service ends when the
 * library closes the socket.
 *
 * It allows only what the setup program needs (portd_rules.c): the driver
 * probe's read of port 0x61, and write sequences to the card's index and data
 * registers at a control base that no other device owns. A sequence holds an
 * exclusive lock on this program's file, so sequences of two programs never
 * interleave. A refused request touches no port. It also tells which device
 * the kernel lists for a range of ports, so the program can name conflicts
 * before it writes.
 *
 * It reads no environment, loads nothing, keeps no descriptor it did not open
 * but the socket, and keeps no capability but CAP_SYS_RAWIO. */
#define _GNU_SOURCE
#include "portd_proto.h"
#include "portd_rules.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#ifndef PORTD_IOPORTS
#define PORTD_IOPORTS "/proc/ioports"
#endif
#define PNP_DEVICES "/sys/bus/pnp/devices"
#define PCI_DEVICES "/sys/bus/pci/devices"
#define LIST_SIZE 65536
#define LOCK_WAIT_MS 3000

#ifdef PORTD_DRY_TRACE
/* A build for kernels without port access (tests, benchmarks): the port I/O
 * is appended to a trace file instead. */
static int port_access(unsigned first, unsigned count, int on)
{
    (void)first, (void)count, (void)on;
    return 0;
}
static void trace(const char* line)
{
    int fd = open(PORTD_DRY_TRACE, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ssize_t n = write(fd, line, strlen(line));
        (void)n;
        close(fd);
    }
}
static unsigned port_in(unsigned port)
{
    char line[32];
    snprintf(line, sizeof line, "in %04X 00FF\n", port);
    trace(line);
    return 0xFF;
}
static void port_out(unsigned port, unsigned value)
{
    char line[32];
    snprintf(line, sizeof line, "out %04X %02X\n", port, value);
    trace(line);
}
#elif defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
static int port_access(unsigned first, unsigned count, int on)
{
    return ioperm(first, count, on);
}
static unsigned port_in(unsigned port)
{
    return inb((unsigned short)port);
}
static void port_out(unsigned port, unsigned value)
{
    outb((unsigned char)value, (unsigned short)port);
}
#else
static int port_access(unsigned first, unsigned count, int on)
{
    (void)first, (void)count, (void)on;
    errno = ENOSYS;
    return -1;
}
static unsigned port_in(unsigned port)
{
    return (void)port, 0xFF;
}
static void port_out(unsigned port, unsigned value)
{
    (void)port, (void)value;
}
#endif

static void set_reason(struct portd_reply* reply, int status, const char* reason)
{
    reply->status = status;
    snprintf(reply->reason, sizeof reply->reason, "%s", reason);
}

static void access_failed(struct portd_reply* reply, int error)
{
    const char* why = error == ENOSYS  ? "this kernel offers no I/O port access (no ioperm)"
                      : error == EPERM ? "the port service lacks the capability cap_sys_rawio"
                                       : strerror(error);
    set_reason(reply, PORTD_NO_ACCESS, why);
}

static size_t read_file(const char* path, char* buffer, size_t size)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    size_t total = 0;
    ssize_t n;
    while (total + 1 < size && (n = read(fd, buffer + total, size - 1 - total)) > 0)
        total += (size_t)n;
    close(fd);
    buffer[total] = '\0';
    return total;
}

/* Adds the I/O ranges of the plug-and-play devices ("io 0x3f8-0x3ff" lines of
 * their resources), in the format of /proc/ioports, named by device and ID. */
static void append_pnp_ranges(char* list, size_t size)
{
    DIR* dir = opendir(PNP_DEVICES);
    if (!dir)
        return;
    size_t used = strlen(list);
    struct dirent* d;
    while ((d = readdir(dir)) != NULL) {
        if (d->d_name[0] == '.' || strlen(d->d_name) > 32)
            continue;
        char path[128], id[32] = "", resources[2048];
        snprintf(path, sizeof path, PNP_DEVICES "/%s/id", d->d_name);
        read_file(path, id, sizeof id);
        id[strcspn(id, "\n")] = '\0';
        snprintf(path, sizeof path, PNP_DEVICES "/%s/resources", d->d_name);
        read_file(path, resources, sizeof resources);
        if (strstr(resources, "state = disabled"))
            continue;
        for (const char* line = resources; line && *line;
             line = strchr(line, '\n'), line = line ? line + 1 : NULL) {
            unsigned first, last;
            if (sscanf(line, "io 0x%x-0x%x", &first, &last) != 2 || strncmp(line, "io ", 3) != 0)
                continue;
            int n = snprintf(list + used, size - used, "%04x-%04x : %s (%s)\n", first, last, id,
                             d->d_name);
            if (n < 0 || (size_t)n >= size - used)
                break;
            used += (size_t)n;
        }
    }
    closedir(dir);
}

/* Adds the I/O ranges of the PCI devices (their resource files: start, end
 * and flags per line; IORESOURCE_IO is 0x100), named by device and driver,
 * and the legacy VGA ranges of the display adapter the machine booted with. */
static void append_pci_ranges(char* list, size_t size)
{
    DIR* dir = opendir(PCI_DEVICES);
    if (!dir)
        return;
    size_t used = strlen(list);
    struct dirent* d;
    while ((d = readdir(dir)) != NULL) {
        if (d->d_name[0] == '.' || strlen(d->d_name) > 32)
            continue;
        char path[128], link[256], resources[4096], vga[8] = "";
        const char* driver = "no driver";
        snprintf(path, sizeof path, PCI_DEVICES "/%s/driver", d->d_name);
        ssize_t n = readlink(path, link, sizeof link - 1);
        if (n > 0) {
            link[n] = '\0';
            const char* slash = strrchr(link, '/');
            driver = slash ? slash + 1 : link;
        }
        snprintf(path, sizeof path, PCI_DEVICES "/%s/boot_vga", d->d_name);
        read_file(path, vga, sizeof vga);
        static const unsigned vgaRanges[2][2] = {{0x3B0, 0x3BB}, {0x3C0, 0x3DF}};
        for (int i = 0; vga[0] == '1' && i < 2; ++i) {
            int k = snprintf(list + used, size - used, "%04x-%04x : VGA %s (%s)\n", vgaRanges[i][0],
                             vgaRanges[i][1], d->d_name, driver);
            if (k < 0 || (size_t)k >= size - used)
                break;
            used += (size_t)k;
        }
        snprintf(path, sizeof path, PCI_DEVICES "/%s/resource", d->d_name);
        read_file(path, resources, sizeof resources);
        for (const char* line = resources; line && *line;
             line = strchr(line, '\n'), line = line ? line + 1 : NULL) {
            unsigned long long first, last, flags;
            if (sscanf(line, "0x%llx 0x%llx 0x%llx", &first, &last, &flags) != 3 ||
                !(flags & 0x100) || last == 0 || first > 0xFFFF)
                continue;
            int k = snprintf(list + used, size - used, "%04llx-%04llx : PCI %s (%s)\n", first,
                             last > 0xFFFF ? 0xFFFFull : last, d->d_name, driver);
            if (k < 0 || (size_t)k >= size - used)
                break;
            used += (size_t)k;
        }
    }
    closedir(dir);
}

/* The kernel's list of port ranges. The kernel shows its addresses only to
 * CAP_SYS_ADMIN, which this service does not have; then the ranges that
 * everyone can read stand in for it: the plug-and-play devices' and the PCI
 * devices'. */
static const char* port_list(void)
{
    static char list[LIST_SIZE];
    list[0] = '\0';
    read_file(PORTD_IOPORTS, list, sizeof list);
    if (!portd_list_has_addresses(list)) {
        list[0] = '\0';
        append_pnp_ranges(list, sizeof list);
        append_pci_ranges(list, sizeof list);
    }
    return list;
}

/* The machine-wide lock of a write sequence: on this program's own file,
 * which only members of the group can open. */
static int lock_sequences(struct portd_reply* reply)
{
    int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        set_reason(reply, PORTD_NO_ACCESS, "the port service cannot open its own file to lock it");
        return -1;
    }
    const struct timespec step = {0, 10 * 1000 * 1000};
    for (int waited = 0; flock(fd, LOCK_EX | LOCK_NB) != 0; waited += 10) {
        if (errno != EWOULDBLOCK || waited >= LOCK_WAIT_MS) {
            close(fd);
            set_reason(reply, PORTD_BUSY, "another program is writing to the card");
            return -1;
        }
        nanosleep(&step, NULL);
    }
    return fd;
}

struct connection
{
    struct portd_sequence seq;
    int lock;
};

static void end_sequence(struct connection* c)
{
    if (!c->seq.active)
        return;
    port_access(c->seq.base + 1, 2, 0);
    close(c->lock); /* releases the lock */
    c->lock = -1;
    c->seq.active = 0;
}

static void handle(struct connection* c, const struct portd_request* rq, struct portd_reply* reply)
{
    char reason[sizeof reply->reason];
    switch (rq->op) {
    case PORTD_READ:
        if (portd_check_read(rq->port, reason, sizeof reason) != 0) {
            set_reason(reply, PORTD_REFUSED, reason);
            return;
        }
        if (port_access(rq->port, 1, 1) != 0) {
            access_failed(reply, errno);
            return;
        }
        reply->value = port_in(rq->port);
        port_access(rq->port, 1, 0);
        return;
    case PORTD_BEGIN:
        if (c->seq.active) {
            set_reason(reply, PORTD_REFUSED, "a write sequence is already running");
            return;
        }
        if (portd_check_base(rq->port, port_list(), reason, sizeof reason) != 0) {
            set_reason(reply, PORTD_REFUSED, reason);
            return;
        }
        if ((c->lock = lock_sequences(reply)) < 0)
            return;
        if (port_access(rq->port + 1u, 2, 1) != 0) {
            int error = errno;
            close(c->lock);
            c->lock = -1;
            {
                access_failed(reply, error);
                return;
            }
        }
        c->seq.active = 1;
        c->seq.base = rq->port;
        c->seq.indexWritten = 0;
        return;
    case PORTD_WRITE:
        if (portd_check_write(&c->seq, rq->port, rq->value, reason, sizeof reason) != 0) {
            set_reason(reply, PORTD_REFUSED, reason);
            return;
        }
        port_out(rq->port, rq->value);
        portd_note_write(&c->seq, rq->port);
        return;
    case PORTD_END:
        end_sequence(c);
        return;
    case PORTD_OWNER:
        portd_port_owner(port_list(), rq->port, rq->port + (unsigned)rq->value, reply->reason,
                         sizeof reply->reason);
        return;
    default:
        set_reason(reply, PORTD_MALFORMED, "unknown request");
    }
}

/* Keeps CAP_SYS_RAWIO at most, also when run by root. */
static void drop_capabilities(void)
{
    struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    struct __user_cap_data_struct data[2];
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    const unsigned keep = 1u << CAP_SYS_RAWIO;
    data[0].effective &= keep;
    data[0].permitted &= keep;
    data[0].inheritable = 0;
    data[1].effective = data[1].permitted = data[1].inheritable = 0;
    syscall(SYS_capset, &header, data);
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
}

int main(void)
{
    clearenv();
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(0, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET) {
        static const char usage[] = "ql4s-portd: the card's port service, started by its port "
                                    "library; it is not run by hand\n";
        ssize_t n = write(2, usage, sizeof usage - 1);
        (void)n;
        return 2;
    }
    /* Standard output and error go nowhere: nothing inherited stays open. */
    close_range(1, ~0u, 0);
    int null = open("/dev/null", O_RDWR);
    if (null != 1 || dup(null) != 2)
        return 2;
    umask(077);
    if (chdir("/") != 0)
        return 2;
    drop_capabilities();

    struct connection c = {{0, 0, 0}, -1};
    for (;;) {
        struct portd_request rq;
        ssize_t n = recv(0, &rq, sizeof rq, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        struct portd_reply reply;
        memset(&reply, 0, sizeof reply);
        if (n != (ssize_t)sizeof rq || rq.reserved != 0)
            set_reason(&reply, PORTD_MALFORMED, "malformed request");
        else
            handle(&c, &rq, &reply);
        if (send(0, &reply, sizeof reply, MSG_NOSIGNAL) != (ssize_t)sizeof reply)
            break;
    }
    end_sequence(&c);
    return 0;
}
