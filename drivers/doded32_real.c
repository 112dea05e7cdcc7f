/* The port-I/O library for the real card. It holds no privilege: on first use
 * it starts the port service (ql4s-portd, the one program with port access)
 * with a socket pair as the service's standard input, and forwards each call
 * as a request. The service ends when this process closes the socket, at the
 * latest when the process ends.
 *
 * Without the service, or without permission to run it, InPortB answers
 * 0xAA55 and nothing is written. */
#define _GNU_SOURCE
#include "DODED32.h"
#include "kernel_lists.h"
#include "port_outcome.h"
#include "portd_proto.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QL4S_PORTD_PATH
#error "QL4S_PORTD_PATH names the installed port service"
#endif

/* A reply that takes longer means the service hangs; the lock wait of a
 * busy card is 5 s. */
#define REPLY_TIMEOUT_S 10

static int sock = -1;
static pid_t service = -1;
/* Ends the service after a reply that did not come: killed first, so that a
 * service stopped or hanging mid-request neither blocks this process in
 * waitpid nor carries out a request after the caller was told it failed. */
static void stop_service(void)
{
    if (service > 0)
        kill(service, SIGKILL);
    if (sock >= 0)
        close(sock);
    sock = -1;
    if (service > 0)
        while (waitpid(service, NULL, 0) < 0 && errno == EINTR)
            ;
    service = -1;
}

static int start_service(void)
{
    if (sock >= 0)
        return 0;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        outcome_fail(PORT_FAILED, "no socket for the port service: %s", strerror(errno));
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    char* argv[] = {(char*)"ql4s-portd", NULL};
    char* envp[] = {NULL};
    int error = posix_spawn(&service, QL4S_PORTD_PATH, &actions, NULL, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (error != 0) {
        close(pair[0]);
        service = -1;
        if (error == ENOENT)
            outcome_fail(PORT_SERVICE_MISSING, "the port service %s is not installed",
                         QL4S_PORTD_PATH);
        else if (error == EACCES || error == EPERM)
            outcome_fail(PORT_NOT_PERMITTED,
                         "you may not run the port service %s: your user is not in the group ql4s",
                         QL4S_PORTD_PATH);
        else
            outcome_fail(PORT_FAILED, "the port service %s could not be started: %s",
                         QL4S_PORTD_PATH, strerror(error));
        return -1;
    }
    sock = pair[0];
    const struct timeval timeout = {REPLY_TIMEOUT_S, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return 0;
}

/* Sends one request and waits for its reply; 0 when the service did it. */
static int ask(uint8_t op, uint32_t port, uint8_t value, struct portd_reply* reply)
{
    if (port > 0xFFFF) {
        outcome_fail(PORT_REFUSED, "port 0x%X does not exist", (unsigned)port);
        return -1;
    }
    if (start_service() != 0)
        return -1;
    struct portd_request request = {op, value, (uint16_t)port, 0};
    ssize_t n = -1;
    if (send(sock, &request, sizeof request, MSG_NOSIGNAL) == (ssize_t)sizeof request)
        while ((n = recv(sock, reply, sizeof *reply, MSG_TRUNC)) < 0 && errno == EINTR)
            ;
    if (n != (ssize_t)sizeof *reply) {
        reply->status = PORTD_MALFORMED;
        int timedOut = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        stop_service();
        outcome_fail(PORT_FAILED,
                     timedOut ? "the port service did not answer within %d s and was ended"
                              : "the port service ended unexpectedly",
                     REPLY_TIMEOUT_S);
        return -1;
    }
    reply->reason[sizeof reply->reason - 1] = '\0';
    switch (reply->status) {
    case PORTD_OK:
        outcome_succeed();
        return 0;
    case PORTD_REFUSED:
        outcome_fail(PORT_REFUSED, "%s", reply->reason);
        break;
    case PORTD_NO_ACCESS:
    case PORTD_UNCHECKED:
        outcome_fail(PORT_NO_ACCESS, "%s", reply->reason);
        break;
    case PORTD_BUSY:
        outcome_fail(PORT_BUSY, "%s", reply->reason);
        break;
    default:
        outcome_fail(PORT_FAILED, "the port service failed: %s", reply->reason);
    }
    return -1;
}

uint32_t InPortB(uint32_t port)
{
    struct portd_reply reply;
    if (ask(PORTD_READ, port, 0, &reply) != 0)
        return 0xAA55;
    return reply.value & 0xFF;
}

void OutPortB(uint32_t port, uint8_t value)
{
    if (sequence_failed())
        return;
    struct portd_reply reply;
    if (ask(PORTD_WRITE, port, value, &reply) != 0)
        sequence_note_failure();
}

int BeginPortSequence(uint32_t base)
{
    if (sequence_active())
        EndPortSequence();
    struct portd_reply reply;
    if (ask(PORTD_BEGIN, base, 0, &reply) != 0)
        return -1;
    sequence_begin();
    return 0;
}

int EndPortSequence(void)
{
    if (!sequence_active())
        return sequence_end();
    struct portd_reply reply;
    /* A service ended by a failure of the sequence is not started again
     * only to end it. */
    int ended = sock < 0 && sequence_failed() ? -1 : ask(PORTD_END, 0, 0, &reply);
    return sequence_end() != 0 ? -1 : ended;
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
    static char owner[sizeof((struct portd_reply*)0)->reason];
    struct portd_reply reply;
    memset(&reply, 0, sizeof reply);
    if (last < first || last - first > 0xFF)
        return NULL;
    if (ask(PORTD_OWNER, first, (uint8_t)(last - first), &reply) != 0)
        /* A service that cannot tell says why; that is not "nobody". */
        return reply.status == PORTD_UNCHECKED ? outcome_error() : NULL;
    if (!reply.reason[0])
        return NULL;
    memcpy(owner, reply.reason, sizeof owner);
    return owner;
}

const char* IrqOwner(uint32_t irq)
{
    static char text[65536], owner[256];
    return list_owner(read_list("/proc/interrupts", text, sizeof text), "/proc/interrupts", irq,
                      owner, sizeof owner);
}
