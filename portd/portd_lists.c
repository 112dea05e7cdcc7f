/* Reading which ports are in use. Every failure to read a list whole (an
 * open, a read, a directory or a link that fails, a list longer than its
 * buffer) ends the reading with a reason, so that a resource limit or a
 * changing directory can never make a claimed range look free. */
#define _GNU_SOURCE
#include "portd_lists.h"
#include "portd_rules.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#ifndef PNP_DEVICES
#define PNP_DEVICES "/sys/bus/pnp/devices"
#endif
#ifndef PCI_DEVICES
#define PCI_DEVICES "/sys/bus/pci/devices"
#endif

/* A list being built, and why building it failed. */
struct builder
{
    char* text;
    size_t used;
    char* reason;
    size_t reasonSize;
};

__attribute__((format(printf, 2, 3))) static int failed(struct builder* b, const char* format, ...)
{
    int n = snprintf(b->reason, b->reasonSize, "%s", PORTD_CANNOT_CHECK);
    if (n < 0 || (size_t)n >= b->reasonSize)
        return -1;
    va_list args;
    va_start(args, format);
    vsnprintf(b->reason + n, b->reasonSize - (size_t)n, format, args);
    va_end(args);
    return -1;
}

/* Why a file could not be opened, as the end of a sentence. */
static const char* open_error(int error)
{
    return error == EMFILE || error == ENFILE
               ? "the port service may open no more files (a limit on open files was set)"
               : strerror(error);
}

/* The whole descriptor fd from offset 0 into buffer, NUL-terminated; its
 * length, or -1 when it fails or does not fit. */
static ssize_t read_all(int fd, char* buffer, size_t size)
{
    if (lseek(fd, 0, SEEK_SET) != 0)
        return -1;
    size_t total = 0;
    for (;;) {
        ssize_t n = read(fd, buffer + total, size - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        total += (size_t)n;
        if (total == size) {
            errno = EFBIG;
            return -1;
        }
    }
    buffer[total] = '\0';
    return (ssize_t)total;
}

/* The whole file at path into buffer; 0, or -1 with the reason in b. */
static int read_file(struct builder* b, const char* path, char* buffer, size_t size)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0)
        return failed(b, "cannot open %s: %s", path, open_error(errno));
    ssize_t n = read_all(fd, buffer, size);
    int error = errno;
    close(fd);
    if (n < 0)
        return failed(b, "cannot read %s: %s", path,
                      error == EFBIG ? "it is longer than the port service reads"
                                     : strerror(error));
    return 0;
}

/* Appends "first-last : name" in the format of /proc/ioports. */
__attribute__((format(printf, 4, 5))) static int
append_range(struct builder* b, unsigned first, unsigned last, const char* format, ...)
{
    char name[160];
    va_list args;
    va_start(args, format);
    vsnprintf(name, sizeof name, format, args);
    va_end(args);
    int n = snprintf(b->text + b->used, PORTD_LIST_SIZE - b->used, "%04x-%04x : %s\n", first, last,
                     name);
    if (n < 0 || (size_t)n >= PORTD_LIST_SIZE - b->used) {
        b->text[b->used] = '\0';
        return failed(b, "the list of port ranges is longer than the port service reads");
    }
    b->used += (size_t)n;
    return 0;
}

/* Each line of text in turn. */
#define FOR_EACH_LINE(line, text)                                                                  \
    for (const char* line = (text); line && *line;                                                 \
         line = strchr(line, '\n'), line = line ? line + 1 : NULL)

/* The next device of a sysfs bus; NULL at the end, or with errno set when
 * the directory cannot be read. Leaves out "." and "..". */
static struct dirent* next_device(DIR* dir)
{
    struct dirent* d;
    do {
        errno = 0;
        d = readdir(dir);
    } while (d && d->d_name[0] == '.');
    return d;
}

/* Adds the I/O ranges of the enabled plug-and-play devices ("io 0x3f8-0x3ff"
 * lines of their resources), named by ID and device. A machine without the
 * bus has no such devices. */
static int append_pnp_ranges(struct builder* b)
{
    DIR* dir = opendir(PNP_DEVICES);
    if (!dir)
        return errno == ENOENT ? 0
                               : failed(b, "cannot open " PNP_DEVICES ": %s", open_error(errno));
    int result = 0;
    struct dirent* d;
    while (result == 0 && (d = next_device(dir)) != NULL) {
        char path[512], id[64], resources[4096];
        char resourcesPath[512];
        snprintf(path, sizeof path, PNP_DEVICES "/%s/id", d->d_name);
        snprintf(resourcesPath, sizeof resourcesPath, PNP_DEVICES "/%s/resources", d->d_name);
        if (read_file(b, path, id, sizeof id) != 0 ||
            read_file(b, resourcesPath, resources, sizeof resources) != 0) {
            result = -1;
            break;
        }
        id[strcspn(id, "\n")] = '\0';
        if (strstr(resources, "state = disabled"))
            continue;
        FOR_EACH_LINE(line, resources)
        {
            unsigned first, last;
            if (strncmp(line, "io 0x", 5) == 0 &&
                sscanf(line, "io 0x%x-0x%x", &first, &last) == 2 &&
                append_range(b, first, last, "%s (%s)", id, d->d_name) != 0) {
                result = -1;
                break;
            }
        }
    }
    if (result == 0 && errno != 0)
        result = failed(b, "cannot read " PNP_DEVICES ": %s", strerror(errno));
    closedir(dir);
    return result;
}

/* The driver of a PCI device, "no driver" when it has none; 0, or -1 with
 * the reason in b. */
static int pci_driver(struct builder* b, const char* device, char* driver, size_t size)
{
    char path[512], link[256];
    snprintf(path, sizeof path, PCI_DEVICES "/%s/driver", device);
    ssize_t n = readlink(path, link, sizeof link - 1);
    if (n < 0 && errno == ENOENT) {
        snprintf(driver, size, "no driver");
        return 0;
    }
    if (n < 0)
        return failed(b, "cannot read the link %s: %s", path, strerror(errno));
    link[n] = '\0';
    const char* slash = strrchr(link, '/');
    snprintf(driver, size, "%s", slash ? slash + 1 : link);
    return 0;
}

/* Whether a PCI device is the display the machine booted with (only
 * displays have the file boot_vga); 0 or 1, or -1 with the reason in b. */
static int pci_boot_vga(struct builder* b, const char* device)
{
    char path[512], vga[8];
    snprintf(path, sizeof path, PCI_DEVICES "/%s/boot_vga", device);
    if (access(path, F_OK) != 0 && errno == ENOENT)
        return 0;
    if (read_file(b, path, vga, sizeof vga) != 0)
        return -1;
    return vga[0] == '1';
}

/* Adds the I/O ranges of one PCI device (its resource file: start, end and
 * flags per line; IORESOURCE_IO is 0x100), and the legacy VGA ranges when it
 * is the boot display. */
static int append_pci_device(struct builder* b, const char* device)
{
    char driver[256], path[512], resources[4096];
    if (pci_driver(b, device, driver, sizeof driver) != 0)
        return -1;
    int vga = pci_boot_vga(b, device);
    if (vga < 0)
        return -1;
    static const unsigned vgaRanges[2][2] = {{0x3B0, 0x3BB}, {0x3C0, 0x3DF}};
    for (int i = 0; vga && i < 2; ++i)
        if (append_range(b, vgaRanges[i][0], vgaRanges[i][1], "VGA %s (%s)", device, driver) != 0)
            return -1;
    snprintf(path, sizeof path, PCI_DEVICES "/%s/resource", device);
    if (read_file(b, path, resources, sizeof resources) != 0)
        return -1;
    FOR_EACH_LINE(line, resources)
    {
        unsigned long long first, last, flags;
        if (sscanf(line, "0x%llx 0x%llx 0x%llx", &first, &last, &flags) != 3 || !(flags & 0x100) ||
            last == 0 || first > 0xFFFF)
            continue;
        if (append_range(b, (unsigned)first, last > 0xFFFF ? 0xFFFFu : (unsigned)last,
                         "PCI %s (%s)", device, driver) != 0)
            return -1;
    }
    return 0;
}

static int append_pci_ranges(struct builder* b)
{
    DIR* dir = opendir(PCI_DEVICES);
    if (!dir)
        return errno == ENOENT ? 0
                               : failed(b, "cannot open " PCI_DEVICES ": %s", open_error(errno));
    int result = 0;
    struct dirent* d;
    while (result == 0 && (d = next_device(dir)) != NULL)
        result = append_pci_device(b, d->d_name);
    if (result == 0 && errno != 0)
        result = failed(b, "cannot read " PCI_DEVICES ": %s", strerror(errno));
    closedir(dir);
    return result;
}

int portd_read_port_list(int ioports, char* list, char* reason, size_t size)
{
    struct builder b = {list, 0, reason, size};
    list[0] = '\0';
    if (ioports < 0)
        return failed(&b, "the port service could not open the kernel's list of port ranges");
    ssize_t n = read_all(ioports, list, PORTD_LIST_SIZE);
    if (n < 0)
        return failed(&b, "cannot read the kernel's list of port ranges: %s",
                      errno == EFBIG ? "it is longer than the port service reads"
                                     : strerror(errno));
    /* Without CAP_SYS_ADMIN at its open the kernel shows every range as
     * 0000-0000. */
    if (!portd_list_has_addresses(list))
        return failed(&b, "the kernel's list of port ranges shows no addresses to the port "
                          "service (it needs the capability cap_sys_admin at its start; "
                          "reinstall it)");
    b.used = (size_t)n;
    if (b.used > 0 && list[b.used - 1] != '\n') {
        if (b.used + 1 >= PORTD_LIST_SIZE)
            return failed(&b, "the list of port ranges is longer than the port service reads");
        list[b.used++] = '\n';
        list[b.used] = '\0';
    }
    if (append_pnp_ranges(&b) != 0 || append_pci_ranges(&b) != 0)
        return -1;
    return 0;
}
