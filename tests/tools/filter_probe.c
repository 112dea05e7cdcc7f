/* Installs the port service's system-call allow-list (portd_filter.c) and
 * then makes one call:
 *   portd-filter-probe iopl          iopl(3): never allowed
 *   portd-filter-probe ioperm PORT N ioperm(PORT, N, 1) (hexadecimal port)
 * The filter kills the process with SIGSYS on a call it does not allow;
 * otherwise the call's result is printed ("returned 0", "returned -1 ..."),
 * and the status is 0. */
#define _GNU_SOURCE
#include "portd_filter.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    long result;
    if (argc == 2 && strcmp(argv[1], "iopl") == 0) {
        if (portd_install_filter() != 0)
            return perror("filter"), 2;
        result = syscall(SYS_iopl, 3);
    } else if (argc == 4 && strcmp(argv[1], "ioperm") == 0) {
        unsigned long port = strtoul(argv[2], NULL, 16), count = strtoul(argv[3], NULL, 16);
        if (portd_install_filter() != 0)
            return perror("filter"), 2;
        result = syscall(SYS_ioperm, port, count, 1);
    } else {
        fprintf(stderr, "usage: portd-filter-probe iopl | ioperm PORT COUNT\n");
        return 2;
    }
    /* Only write and exit after the call: both are on the allow-list. */
    char line[96];
    int n = snprintf(line, sizeof line, "returned %ld%s%s\n", result, result ? " " : "",
                     result ? strerror(errno) : "");
    ssize_t written = write(1, line, (size_t)n);
    (void)written;
    /* The bare system call: no exit handlers (a sanitizer's leak check, its
     * _exit) under the filter. */
    syscall(SYS_exit_group, 0);
    return 0;
}
