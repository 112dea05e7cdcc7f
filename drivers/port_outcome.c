/*
 * Keeps the port library's last status and error text, and the state of a write sequence. The
 * first failure inside a sequence is saved, so later calls that overwrite the status cannot hide
 * it, and sequence_end restores it as the sequence's result.
 */
#include "port_outcome.h"
#include "DODED32.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

static int status = PORT_OK;
static char lastError[256];
static int inSequence;
static int sequenceFailed;
static int failedStatus;
static char failedError[sizeof lastError];

void outcome_fail(int code, const char* format, ...)
{
    status = code;
    va_list args;
    va_start(args, format);
    vsnprintf(lastError, sizeof lastError, format, args);
    va_end(args);
}

void outcome_succeed(void)
{
    status = PORT_OK;
    lastError[0] = '\0';
}

int outcome_status(void)
{
    return status;
}

const char* outcome_error(void)
{
    return lastError;
}

void sequence_begin(void)
{
    inSequence = 1;
    sequenceFailed = 0;
}

int sequence_active(void)
{
    return inSequence;
}

int sequence_failed(void)
{
    /* A failure counts only while a sequence is active. */
    return inSequence && sequenceFailed;
}

void sequence_note_failure(void)
{
    /* Only the first failure is kept; later ones leave the saved status and text alone. */
    if (!inSequence || sequenceFailed)
        return;
    sequenceFailed = 1;
    failedStatus = status;
    memcpy(failedError, lastError, sizeof failedError);
}

int sequence_end(void)
{
    if (!inSequence) {
        outcome_fail(PORT_FAILED, "no write sequence was begun");
        return -1;
    }
    inSequence = 0;
    if (!sequenceFailed)
        return 0;
    status = failedStatus;
    memcpy(lastError, failedError, sizeof lastError);
    return -1;
}
