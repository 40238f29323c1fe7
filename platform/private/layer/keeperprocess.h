// The keeper a display leaves behind so that the clipboard's text stays pasteable after the
// program has ended: a process of its own session, left to init (or the session's
// subreaper), which reaps it, that inherits nothing of the program but the descriptors it
// is given (above all not the program's single-instance lock). Not for lib/ or app/.
#pragma once

#include <functional>
#include <vector>

// Forks the keeper, runs serve in it and ends it with _exit, so that nothing the program
// registered for its exit runs there. Before serve: /dev/null on 0, 1 and 2 (a kept
// descriptor among them stays), every other descriptor closed but the kept ones, "/" the
// working directory, every signal at its default and none blocked, except SIGPIPE, which
// is ignored: a reader or server that went away is an error to handle, no reason to end.
// A keeper that cannot be set up ends without serving.
// Returns once the keeper runs on its own: false when it could not be started (no fork, no
// new session).
bool startKeeper(std::vector<int> kept, const std::function<void()>& serve);
