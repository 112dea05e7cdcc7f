/* Which device the kernel's interrupt list gives an IRQ line to. */
#ifndef QL4S_INTERRUPTS_H
#define QL4S_INTERRUPTS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The device names of irq in text (the format of /proc/interrupts), copied
 * into name; NULL when the line is not listed or has no device. */
const char* interrupt_owner(const char* text, unsigned irq, char* name, size_t size);

#ifdef __cplusplus
}
#endif

#endif
