/* The port service's system-call allow-list as a classic BPF program for
 * seccomp, on libc alone. Only x86-64 has the service's port access; on any
 * other architecture or ABI (x32 included) every call is refused. */
#define _GNU_SOURCE
#include "portd_filter.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#if defined(__x86_64__)

#define ARG_LO(n) (offsetof(struct seccomp_data, args) + 8 * (n))
#define ARG_HI(n) (ARG_LO(n) + 4)
#define LOAD(offset) BPF_STMT(BPF_LD | BPF_W | BPF_ABS, (offset))
#define ALLOW BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)
#define KILL BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS)
/* One allowed call: jump over the allow when the number differs. */
#define CALL(nr) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (nr), 0, 1), ALLOW

/* Flags of an open for writing or creating (O_TMPFILE without the
 * O_DIRECTORY that it includes, which opendir uses). */
#define WRITE_FLAGS (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND | (O_TMPFILE & ~O_DIRECTORY))

static struct sock_filter program[] = {
    LOAD(offsetof(struct seccomp_data, arch)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
    KILL,
    LOAD(offsetof(struct seccomp_data, nr)),
    BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1), /* the x32 ABI */
    KILL,

    /* The request loop: the socket, the lock, waiting. */
    CALL(SYS_recvfrom),
    CALL(SYS_sendto),
    CALL(SYS_poll),
    CALL(SYS_ppoll),
    CALL(SYS_flock),
    CALL(SYS_close),
    CALL(SYS_nanosleep),
    CALL(SYS_clock_nanosleep),
    CALL(SYS_clock_gettime),
    /* Reading the lists: the kernel's through the descriptor opened at
     * start, the sysfs devices' by path and directory. */
    CALL(SYS_read),
    CALL(SYS_lseek),
    CALL(SYS_getdents64),
    CALL(SYS_fstat),
    CALL(SYS_newfstatat),
    CALL(SYS_readlink),
    CALL(SYS_readlinkat),
    CALL(SYS_access),
    CALL(SYS_faccessat),
    CALL(SYS_faccessat2),
    /* Writes only to descriptors already open (standard output and error
     * are /dev/null; the dry-run build's trace). */
    CALL(SYS_write),
    /* Memory for the directory streams. */
    CALL(SYS_brk),
    CALL(SYS_getrandom), /* malloc seeds itself */
    CALL(SYS_mmap),
    CALL(SYS_munmap),
    CALL(SYS_exit),
    CALL(SYS_exit_group),
    CALL(SYS_rt_sigreturn),
    CALL(SYS_restart_syscall),

    /* openat for reading only. */
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 4),
    LOAD(ARG_LO(2)),
    BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, WRITE_FLAGS, 1, 0),
    ALLOW,
    KILL,

    /* ioperm(0x61, 1, on) for the probe, or ioperm(base + 1, 2, on) for a
     * control base from 0x100 to 0x3F0. */
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_ioperm, 0, 16),
    LOAD(ARG_HI(0)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 13),
    LOAD(ARG_HI(1)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 11),
    LOAD(ARG_LO(1)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 1, 0, 2),
    LOAD(ARG_LO(0)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0x61, 6, 7),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 2, 0, 6),
    LOAD(ARG_LO(0)),
    BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x101, 0, 4),
    BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, 0x3F1, 3, 0),
    BPF_STMT(BPF_ALU | BPF_AND | BPF_K, 0xF),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 1, 0, 1),
    ALLOW,
    KILL,

    /* Everything else: iopl, exec, ptrace, capset, prctl, open for writing,
     * sockets, signals to others, ... */
    KILL,
};

int portd_install_filter(void)
{
    struct sock_fprog fprog = {(unsigned short)(sizeof program / sizeof program[0]), program};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog, 0, 0);
}

#else

int portd_install_filter(void)
{
    errno = ENOSYS;
    return -1;
}

#endif
