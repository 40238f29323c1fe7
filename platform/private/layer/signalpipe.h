// The signals that ask a program to end (SIGINT from the terminal, SIGTERM, SIGHUP), turned
// into something an event loop can wait for alongside the display: a byte on a pipe. One
// pipe for the process, whichever display waits on it. Not for lib/ or app/.
#pragma once

// Installs the handlers once and answers the pipe's reading end (non-blocking); -1 when
// the pipe cannot be made.
int closeSignalPipe();
// Reads what has arrived; true when at least one signal came since the last call.
bool takeCloseSignals(int pipe);
