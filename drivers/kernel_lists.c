/* Reading the kernel's lists: a whole list file, and which device the list
 * of interrupts (/proc/interrupts, readable by everyone) gives an IRQ line to.
 * A list that cannot be read whole is never taken for an empty one. */
#include "kernel_lists.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

const char* read_list(const char* path, char* buffer, size_t size)
{
    if (!path || !*path || size == 0)
        return NULL;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return NULL;
    size_t total = 0;
    ssize_t n;
    while ((n = read(fd, buffer + total, size - total)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (total += (size_t)n) == size) {
            close(fd);
            return NULL; /* a list read in part is no list */
        }
    }
    close(fd);
    buffer[total] = '\0';
    return buffer;
}

const char* list_owner(const char* text, const char* path, unsigned irq, char* name, size_t size)
{
    if (!text) {
        snprintf(name, size, "cannot check which interrupts are in use: cannot read %s", path);
        return name;
    }
    return interrupt_owner(text, irq, name, size);
}

/* Interrupt types the kernel prints after the controller's name. */
static int is_type(const char* token)
{
    return strstr(token, "-edge") || strstr(token, "-level") || strstr(token, "-fasteoi");
}

const char* interrupt_owner(const char* text, unsigned irq, char* name, size_t size)
{
    if (!text || size == 0)
        return NULL;
    int cpus = 0;
    const char* line = text;
    const char* end = strchr(line, '\n');
    /* The header names the CPUs whose counts start every line. */
    for (const char* p = line; end && p < end; ++p)
        if (strncmp(p, "CPU", 3) == 0)
            ++cpus, p += 2;
    for (line = end ? end + 1 : ""; *line; line = end ? end + 1 : "") {
        end = strchr(line, '\n');
        size_t length = end ? (size_t)(end - line) : strlen(line);
        char buffer[512];
        if (length >= sizeof buffer)
            continue;
        memcpy(buffer, line, length);
        buffer[length] = '\0';
        unsigned number;
        int used = 0;
        if (sscanf(buffer, " %u:%n", &number, &used) != 1 || number != irq)
            continue;
        /* Skip the counts, the controller and the type; the rest names the
         * devices. */
        char* p = buffer + used;
        for (int field = 0; field < cpus + 2; ++field) {
            while (isspace((unsigned char)*p))
                ++p;
            char* start = p;
            while (*p && !isspace((unsigned char)*p))
                ++p;
            if (field == cpus + 1 && !is_type(start) && start != p) {
                p = start; /* no type: this field is a device already */
                break;
            }
        }
        while (isspace((unsigned char)*p))
            ++p;
        size_t n = strlen(p);
        while (n > 0 && isspace((unsigned char)p[n - 1]))
            --n;
        if (n == 0)
            return NULL;
        if (n >= size)
            n = size - 1;
        memcpy(name, p, n);
        name[n] = '\0';
        return name;
    }
    return NULL;
}
