/* A test tool for the port library and the port service:
 *   portio-tool probe                 InPortB(0x61): the value, and the status
 *   portio-tool write BASE V1 .. V10  one write sequence of the ten registers
 *                                     (index, pause, value, pause); status 0
 *                                     only when every write reached the card
 *   portio-tool raw [--service PATH] REQUEST ...
 *                                     starts the service itself and sends raw
 *                                     requests: "I 61", "B 300", "O 301 1", "E"
 *                                     (hex); prints one reply per line:
 *                                     "STATUS VALUE REASON"
 * Numbers are hexadecimal. */
#define _GNU_SOURCE
#include "DODED32.h"
#include "portd_proto.h"

#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

static void pause_ms(long ms)
{
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static int probe(void)
{
    unsigned value = InPortB(0x61);
    printf("%04X %d %s\n", value, PortStatus(), PortLastError());
    return value == 0xAA55 ? 1 : 0;
}

static int write_sequence(int argc, char** argv)
{
    if (argc != 11) {
        fprintf(stderr, "usage: portio-tool write BASE V1 .. V10\n");
        return 2;
    }
    unsigned base = (unsigned)strtoul(argv[0], NULL, 16);
    if (BeginPortSequence(base) != 0) {
        printf("refused %d %s\n", PortStatus(), PortLastError());
        return 1;
    }
    for (int i = 1; i <= 10; ++i) {
        OutPortB(base + 1, (uint8_t)i);
        pause_ms(10);
        OutPortB(base + 2, (uint8_t)strtoul(argv[i], NULL, 16));
        pause_ms(10);
    }
    if (EndPortSequence() != 0) {
        printf("failed %d %s\n", PortStatus(), PortLastError());
        return 1;
    }
    printf("written\n");
    return 0;
}

static int raw(int argc, char** argv)
{
    const char* path = QL4S_PORTD_PATH;
    if (argc >= 2 && strcmp(argv[0], "--service") == 0) {
        path = argv[1];
        argc -= 2, argv += 2;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    char* args[] = {(char*)"ql4s-portd", NULL};
    char* env[] = {NULL};
    pid_t pid;
    int error = posix_spawn(&pid, path, &actions, NULL, args, env);
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (error != 0) {
        printf("spawn %s\n", strerror(error));
        return 1;
    }
    int status = 0;
    for (int i = 0; i < argc; ++i) {
        struct portd_request rq = {0, 0, 0, 0};
        char op = 0;
        unsigned port = 0, value = 0;
        if (sscanf(argv[i], "%c %x %x", &op, &port, &value) < 1)
            return 2;
        rq.op = (uint8_t)op;
        rq.port = (uint16_t)port;
        rq.value = (uint8_t)value;
        struct portd_reply reply;
        if (send(pair[0], &rq, sizeof rq, MSG_NOSIGNAL) != (ssize_t)sizeof rq ||
            recv(pair[0], &reply, sizeof reply, 0) != (ssize_t)sizeof reply) {
            printf("ended\n");
            return 1;
        }
        reply.reason[sizeof reply.reason - 1] = '\0';
        printf("%d %02X %s\n", reply.status, reply.value, reply.reason);
        if (reply.status != PORTD_OK)
            status = 1;
    }
    return status;
}

int main(int argc, char** argv)
{
    if (argc >= 2 && strcmp(argv[1], "probe") == 0)
        return probe();
    if (argc >= 2 && strcmp(argv[1], "write") == 0)
        return write_sequence(argc - 2, argv + 2);
    if (argc >= 2 && strcmp(argv[1], "raw") == 0)
        return raw(argc - 2, argv + 2);
    fprintf(stderr,
            "usage: portio-tool probe | write BASE V1 .. V10 | raw [--service PATH] REQUEST ...\n");
    return 2;
}
