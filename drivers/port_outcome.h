/* The outcome of the port-I/O calls, kept alike by the real library and the
 * simulated card: the last call's status (the PORT_ codes of DODED32.h) and
 * reason, and the running write sequence, which fails with its first failed
 * write and reports that write's reason at its end. */
#ifndef QL4S_PORT_OUTCOME_H
#define QL4S_PORT_OUTCOME_H

__attribute__((format(printf, 2, 3))) void outcome_fail(int status, const char* format, ...);
void outcome_succeed(void);
int outcome_status(void);
const char* outcome_error(void);

void sequence_begin(void);
int sequence_active(void);
/* The running sequence has a failed write: it writes nothing more. */
int sequence_failed(void);
/* Takes the last call's failure as the running sequence's, unless it has
 * one already. */
void sequence_note_failure(void);
/* Ends the sequence: 0, or -1 with the outcome of its first failed write
 * (or "no write sequence was begun"). */
int sequence_end(void);

#endif
