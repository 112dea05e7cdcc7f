/* The port service's view of which ports are in use: the kernel's list of
 * port ranges, read through a descriptor opened once at start, and beside it
 * the ranges of the plug-and-play and PCI devices from sysfs. A list that
 * cannot be read whole is an error, never an empty list. */
#ifndef QL4S_PORTD_LISTS_H
#define QL4S_PORTD_LISTS_H

#include <stddef.h>

/* The size of a port list; a longer one cannot be checked. */
#define PORTD_LIST_SIZE 65536

/* The prefix of every reason why the ports in use are unknown. */
#define PORTD_CANNOT_CHECK "cannot check which ports are in use: "

/* Fills list (PORTD_LIST_SIZE bytes) with every claimed range in the format
 * of /proc/ioports: what ioports, a descriptor of the kernel's list, shows
 * (read again from its start) and the sysfs devices' ranges. Answers 0, or
 * -1 with the reason (beginning with PORTD_CANNOT_CHECK) in reason. */
int portd_read_port_list(int ioports, char* list, char* reason, size_t size);

#endif
