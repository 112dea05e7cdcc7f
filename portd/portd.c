/* ql4s-portd: the card's port service, the one program of this package that
 * holds a privilege, run by members of the group ql4s. The port library
 * starts it with a SOCK_SEQPACKET socket as standard input and sends requests
 * (portd_proto.h); the service ends when the library closes the socket.
 *
 * It allows only what the setup program needs (portd_rules.c): the driver
 * probe's read of port 0x61, and write sequences to the card's index and data
 * registers at a control base that no other device owns. A refused request
 * touches no port. It also tells which device the kernel lists for a range of
 * ports, so the program can name conflicts before it writes.
 *
 * Its file capabilities are cap_sys_rawio and cap_sys_admin, permitted only.
 * At start it raises cap_sys_admin for the one open of /proc/ioports (the
 * kernel shows the addresses to a descriptor opened with it), then keeps
 * cap_sys_rawio alone, effective, and installs a system-call allow-list
 * (portd_filter.c) before it reads any request. When it cannot tell which
 * ports are in use it begins no write sequence. A sequence holds an exclusive
 * lock on one fixed file, so sequences of two programs never interleave, and
 * ends when its client stays silent.
 *
 * It reads no environment, loads nothing and keeps no descriptor it did not
 * open but the socket. */
#define _GNU_SOURCE
#include "portd_filter.h"
#include "portd_lists.h"
#include "portd_proto.h"
#include "portd_rules.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#ifndef PORTD_IOPORTS
#define PORTD_IOPORTS "/proc/ioports"
#endif
/* The machine-wide lock of write sequences: one path whatever the install,
 * created by the package and by scripts/build.sh install, root:ql4s 0640. */
#ifndef PORTD_LOCK
#define PORTD_LOCK "/var/lib/ql4s-setup/portd.lock"
#endif
/* A write sequence whose client sends nothing for PORTD_IDLE_MS is ended
 * (the program's 20 writes take about 0.2 s in all), so a second writer
 * waits for the lock a little longer than that. */
#define PORTD_IDLE_MS 4000
#define LOCK_WAIT_MS 5000
/* Descriptors the service needs open at once: the socket, standard output
 * and error, /proc/ioports, the lock, a sysfs directory and a file in it,
 * and the dry-run build's trace. */
#define FILES_NEEDED 8

#ifdef PORTD_DRY_TRACE
/* A build for kernels without port access (tests, benchmarks): the port I/O
 * is appended to a trace file, opened at start. */
static int traceFd = -1;
static void open_trace(void)
{
    traceFd = open(PORTD_DRY_TRACE, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}
static int port_access(unsigned first, unsigned count, int on)
{
    (void)first, (void)count, (void)on;
    return 0;
}
static void trace(const char* line)
{
    ssize_t n = write(traceFd, line, strlen(line));
    (void)n;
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
static void open_trace(void) {}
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
static void open_trace(void) {}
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

/* The descriptor of the kernel's list of port ranges, opened at start. */
static int ioportsFd = -1;
/* Why the service cannot work at all (a limit it cannot raise), or NULL. */
static const char* unusable;

/* The ports in use, or NULL with the reason in reply. */
static const char* port_list(struct portd_reply* reply)
{
    static char list[PORTD_LIST_SIZE];
    char reason[sizeof reply->reason];
    if (portd_read_port_list(ioportsFd, list, reason, sizeof reason) != 0) {
        set_reason(reply, PORTD_UNCHECKED, reason);
        return NULL;
    }
    return list;
}

/* Takes the machine-wide sequence lock, waiting up to LOCK_WAIT_MS for
 * another sequence to end; its descriptor, or -1 with the reason in reply. */
static int lock_sequences(struct portd_reply* reply)
{
    int fd = open(PORTD_LOCK, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) {
        char reason[sizeof reply->reason];
        snprintf(reason, sizeof reason, "the port service cannot open its lock %s: %s", PORTD_LOCK,
                 errno == ENOENT                      ? "it is missing (reinstall the port service)"
                 : errno == EMFILE || errno == ENFILE ? "a limit on open files was set"
                                                      : strerror(errno));
        set_reason(reply, PORTD_NO_ACCESS, reason);
        return -1;
    }
    const struct timespec step = {0, 10 * 1000 * 1000};
    for (int waited = 0; flock(fd, LOCK_EX | LOCK_NB) != 0; waited += 10) {
        if (errno == EINTR)
            continue;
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
    int expired; /* the last sequence was ended for the client's silence */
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

static void begin_sequence(struct connection* c, unsigned base, struct portd_reply* reply)
{
    char reason[sizeof reply->reason];
    if (c->seq.active) {
        set_reason(reply, PORTD_REFUSED, "a write sequence is already running");
        return;
    }
    const char* list = port_list(reply);
    if (!list)
        return;
    if (portd_check_base(base, list, reason, sizeof reason) != 0) {
        set_reason(reply, PORTD_REFUSED, reason);
        return;
    }
    if ((c->lock = lock_sequences(reply)) < 0)
        return;
    if (port_access(base + 1u, 2, 1) != 0) {
        int error = errno;
        close(c->lock);
        c->lock = -1;
        access_failed(reply, error);
        return;
    }
    c->seq.active = 1;
    c->seq.base = base;
    c->seq.indexWritten = 0;
    c->expired = 0;
}

static void handle(struct connection* c, const struct portd_request* rq, struct portd_reply* reply)
{
    char reason[sizeof reply->reason];
    if (unusable && rq->op != PORTD_END) {
        set_reason(reply, PORTD_UNCHECKED, unusable);
        return;
    }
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
        begin_sequence(c, rq->port, reply);
        return;
    case PORTD_WRITE:
        if (!c->seq.active && c->expired) {
            snprintf(reason, sizeof reason,
                     "the write sequence was ended: the program sent nothing for %d s",
                     PORTD_IDLE_MS / 1000);
            set_reason(reply, PORTD_REFUSED, reason);
            return;
        }
        if (portd_check_write(&c->seq, rq->port, rq->value, reason, sizeof reason) != 0) {
            set_reason(reply, PORTD_REFUSED, reason);
            return;
        }
        port_out(rq->port, rq->value);
        portd_note_write(&c->seq, rq->port);
        return;
    case PORTD_END:
        end_sequence(c);
        c->expired = 0;
        return;
    case PORTD_OWNER: {
        const char* list = port_list(reply);
        if (list)
            portd_port_owner(list, rq->port, rq->port + (unsigned)rq->value, reply->reason,
                             sizeof reply->reason);
        return;
    }
    default:
        set_reason(reply, PORTD_MALFORMED, "unknown request");
    }
}

/* Raises the soft limit on open files to what the service needs; the reason
 * why it cannot work when the hard limit is lower. */
static const char* check_limits(void)
{
    struct rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) != 0)
        return PORTD_CANNOT_CHECK "the port service cannot read its limit on open files";
    if (files.rlim_cur >= FILES_NEEDED)
        return NULL;
    if (files.rlim_max >= FILES_NEEDED) {
        files.rlim_cur = FILES_NEEDED;
        if (setrlimit(RLIMIT_NOFILE, &files) == 0)
            return NULL;
    }
    return PORTD_CANNOT_CHECK "the port service may open too few files (a limit on open files "
                              "was set); start the program without that limit";
}

static int capset_sets(unsigned effective, unsigned permitted)
{
    struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    struct __user_cap_data_struct data[2] = {{effective, permitted, 0}, {0, 0, 0}};
    return (int)syscall(SYS_capset, &header, data);
}

/* Opens the kernel's list of port ranges with CAP_SYS_ADMIN raised for that
 * open alone, then keeps nothing but CAP_SYS_RAWIO (also when run by root),
 * effective. Every failure to drop ends the service. */
static void take_capabilities(void)
{
    struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    struct __user_cap_data_struct data[2];
    if (syscall(SYS_capget, &header, data) != 0)
        _exit(2);
    const unsigned rawio = data[0].permitted & (1u << CAP_SYS_RAWIO);
    const unsigned admin = data[0].permitted & (1u << CAP_SYS_ADMIN);
    /* Without CAP_SYS_ADMIN the list shows no addresses; the checks then
     * refuse every sequence and say why. */
    if (admin && capset_sets(rawio | admin, rawio | admin) != 0)
        _exit(2);
    ioportsFd = open(PORTD_IOPORTS, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (capset_sets(rawio, rawio) != 0)
        _exit(2);
    if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL)
        _exit(2);
    if (syscall(SYS_capget, &header, data) != 0 || data[0].permitted != rawio ||
        data[0].effective != rawio || data[0].inheritable != 0 || data[1].permitted != 0 ||
        data[1].effective != 0 || data[1].inheritable != 0)
        _exit(2);
    /* No core dump, ptrace or /proc/PID/mem by the user who runs it, also
     * when root runs it without the file capabilities. */
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        _exit(2);
}

/* Waits for the next request; 0 when one is there, -1 when the client has
 * been silent for PORTD_IDLE_MS inside a sequence. */
static int wait_for_request(const struct connection* c)
{
    struct pollfd p = {0, POLLIN, 0};
    for (;;) {
        int n = poll(&p, 1, c->seq.active ? PORTD_IDLE_MS : -1);
        if (n < 0 && errno == EINTR)
            continue;
        return n == 0 ? -1 : 0;
    }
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
    if (close_range(1, ~0u, 0) != 0)
        return 2;
    int null = open("/dev/null", O_RDWR);
    if (null != 1 || dup(null) != 2)
        return 2;
    umask(077);
    if (chdir("/") != 0)
        return 2;
    unusable = check_limits();
    take_capabilities();
    open_trace();
#ifndef __SANITIZE_ADDRESS__
    /* (The sanitizers' run-time needs calls of its own: their test build
     * runs without the allow-list.) */
    if (portd_install_filter() != 0)
        return 2;
#endif

    struct connection c = {{0, 0, 0}, -1, 0};
    for (;;) {
        if (wait_for_request(&c) != 0) {
            end_sequence(&c);
            c.expired = 1;
            continue;
        }
        /* MSG_TRUNC: the length of the whole message, so that a longer one
         * is refused rather than cut to its first bytes. */
        struct portd_request rq;
        ssize_t n = recv(0, &rq, sizeof rq, MSG_TRUNC);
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
