/* Reading the kernel's lists of who owns what (or files that stand in for
 * them): shared by the port library and the simulated card. */
#ifndef QL4S_KERNEL_LISTS_H
#define QL4S_KERNEL_LISTS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The whole text file at path in buffer, or NULL when it cannot be read or
 * does not fit in size - 1 bytes. */
const char* read_list(const char* path, char* buffer, size_t size);

/* The device names of irq in text (the format of /proc/interrupts), copied
 * into name; NULL when the line is not listed or has no device. */
const char* interrupt_owner(const char* text, unsigned irq, char* name, size_t size);

/* interrupt_owner of text, read from the list at path; when text is NULL
 * (the list could not be read) a name saying that nobody can tell. */
const char* list_owner(const char* text, const char* path, unsigned irq, char* name, size_t size);

#ifdef __cplusplus
}
#endif

#endif
