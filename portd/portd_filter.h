/* The port service's system-call allow-list: a seccomp BPF filter that lets
 * through what its request loop needs and kills the process on anything
 * else. Shared by the service and the test program that checks the filter. */
#ifndef QL4S_PORTD_FILTER_H
#define QL4S_PORTD_FILTER_H

/* Sets no_new_privs and installs the filter for the calling thread; 0, or -1
 * with errno set (the caller must then end). */
int portd_install_filter(void);

#endif
