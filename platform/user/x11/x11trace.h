// Milestones of a dialog's start, for finding where its time goes: with ZK_STARTUP_TRACE set
// (to anything), each milestone writes "zk-trace SECONDS.MICROSECONDS WHAT" (the wall clock,
// comparable with bash's EPOCHREALTIME taken before the program started) to standard error.
// Without it a milestone costs one test of a flag.
#pragma once

void traceStartup(const char* what);
