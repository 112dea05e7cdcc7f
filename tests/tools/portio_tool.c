/* A test tool for the port library and the port service:
 *   portio-tool probe                 InPortB(0x61): the value, and the status
 *   portio-tool write BASE V1 .. V10  one write sequence of the ten registers
 *                                     (index, pause, value, pause); status 0
 *                                     only when every write reached the card
 *   portio-tool write-stop BASE       begins a sequence, writes index 1 and
 *                                     value 1, stops its own service (SIGSTOP)
 *                                     and writes index 4: prints "failed" or
 *                                     "written", the status, the milliseconds
 *                                     the write took and whether the stopped
 *                                     service still exists ("gone"/"alive")
 *   portio-tool raw [--service PATH] [--nofile N] REQUEST ...
 *                                     starts the service itself (with at most
 *                                     N open files) and sends raw requests:
 *                                     "I 61", "B 300", "O 301 1", "E", and
 *                                     "B 300 0 C" as a 12-byte message (hex);
 *                                     prints one reply per line:
 *                                     "STATUS VALUE REASON". Two steps send
 *                                     nothing: "W FILE" waits until FILE
 *                                     exists, "L N" limits the running
 *                                     service to N open files (prlimit)
 * Numbers are hexadecimal. */
#define _GNU_SOURCE
#include "DODED32.h"
#include "portd_proto.h"

#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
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

static long now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

/* The process id of this process's port service (a child whose parent is
 * this process), or -1. */
static pid_t own_service(void)
{
    DIR* dir = opendir("/proc");
    pid_t found = -1;
    struct dirent* d;
    while (dir && found < 0 && (d = readdir(dir)) != NULL) {
        char path[300], line[256];
        snprintf(path, sizeof path, "/proc/%s/status", d->d_name);
        FILE* f = fopen(path, "r");
        if (!f)
            continue;
        while (fgets(line, sizeof line, f)) {
            int ppid;
            if (sscanf(line, "PPid: %d", &ppid) == 1 && ppid == getpid())
                found = atoi(d->d_name);
        }
        fclose(f);
    }
    if (dir)
        closedir(dir);
    return found;
}

static int write_stopped_service(int argc, char** argv)
{
    if (argc != 1) {
        fprintf(stderr, "usage: portio-tool write-stop BASE\n");
        return 2;
    }
    unsigned base = (unsigned)strtoul(argv[0], NULL, 16);
    if (BeginPortSequence(base) != 0) {
        printf("refused %d %s\n", PortStatus(), PortLastError());
        return 1;
    }
    OutPortB(base + 1, 1);
    OutPortB(base + 2, 1);
    pid_t service = own_service();
    if (service < 0 || kill(service, SIGSTOP) != 0) {
        printf("no service to stop\n");
        return 2;
    }
    long start = now_ms();
    OutPortB(base + 1, 4);
    long took = now_ms() - start;
    int ended = EndPortSequence();
    int gone = kill(service, SIGCONT) != 0 && errno == ESRCH;
    printf("%s %d %ld ms %s: %s\n", ended == 0 ? "written" : "failed", PortStatus(), took,
           gone ? "gone" : "alive", PortLastError());
    return ended != 0 && gone ? 0 : 1;
}

/* Waits until a file exists (polled: the guest's scripts create it). */
static void wait_for_file(const char* path)
{
    while (access(path, F_OK) != 0)
        pause_ms(10);
}

static int raw(int argc, char** argv)
{
    const char* path = QL4S_PORTD_PATH;
    long nofile = -1;
    for (;;) {
        if (argc >= 2 && strcmp(argv[0], "--service") == 0)
            path = argv[1];
        else if (argc >= 2 && strcmp(argv[0], "--nofile") == 0)
            nofile = strtol(argv[1], NULL, 10);
        else
            break;
        argc -= 2, argv += 2;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    /* Nothing this process inherited counts against the service's limit. */
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    /* The limit is inherited by the service; this process needs no more
     * descriptors than it has (and adding the file action checks against
     * the limit: it comes first). */
    const struct rlimit limit = {(rlim_t)nofile, (rlim_t)nofile};
    if (nofile >= 0 && setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 2;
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
        if (strncmp(argv[i], "W ", 2) == 0) {
            wait_for_file(argv[i] + 2);
            continue;
        }
        if (strncmp(argv[i], "L ", 2) == 0) {
            const struct rlimit files = {strtoul(argv[i] + 2, NULL, 16),
                                         strtoul(argv[i] + 2, NULL, 16)};
            if (prlimit(pid, RLIMIT_NOFILE, &files, NULL) != 0) {
                printf("prlimit %s\n", strerror(errno));
                return 2;
            }
            continue;
        }
        char op = 0;
        unsigned port = 0, value = 0, size = sizeof(struct portd_request);
        if (sscanf(argv[i], "%c %x %x %x", &op, &port, &value, &size) < 1 || size > 64)
            return 2;
        /* A request, followed by zeros up to the message's size. */
        unsigned char message[64] = {0};
        struct portd_request rq = {(uint8_t)op, (uint8_t)value, (uint16_t)port, 0};
        memcpy(message, &rq, sizeof rq < size ? sizeof rq : size);
        struct portd_reply reply;
        if (send(pair[0], message, size, MSG_NOSIGNAL) != (ssize_t)size ||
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
    setvbuf(stdout, NULL, _IOLBF, 0); /* each reply seen as it comes */
    if (argc >= 2 && strcmp(argv[1], "probe") == 0)
        return probe();
    if (argc >= 2 && strcmp(argv[1], "write") == 0)
        return write_sequence(argc - 2, argv + 2);
    if (argc >= 2 && strcmp(argv[1], "write-stop") == 0)
        return write_stopped_service(argc - 2, argv + 2);
    if (argc >= 2 && strcmp(argv[1], "raw") == 0)
        return raw(argc - 2, argv + 2);
    fprintf(stderr, "usage: portio-tool probe | write BASE V1 .. V10 | write-stop BASE | "
                    "raw [--service PATH] [--nofile N] REQUEST ...\n");
    return 2;
}
