/*
 * Turns SIGINT, SIGTERM and SIGHUP into bytes on a non-blocking pipe, so an event loop can wait on
 * the read end and learn that closing was asked for.
 */
#include "layer/signalpipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

int writeEnd = -1;

void onSignal(int number) {
  // errno is saved and restored because the handler may interrupt code that is about to read it.
  const int saved = errno;
  const char byte = static_cast<char>(number);
  const ssize_t ignored = write(writeEnd, &byte, 1);  // a full pipe has a close pending anyway
  (void)ignored;
  errno = saved;
}

int makePipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  writeEnd = ends[1];
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
  return ends[0];
}

}  // namespace

int closeSignalPipe() {
  // The pipe is made once, on the first call, and this returns -1 if making it failed.
  static const int readEnd = makePipe();
  return readEnd;
}

bool takeCloseSignals(int pipe) {
  bool any = false;
  char bytes[64];
  while (read(pipe, bytes, sizeof bytes) > 0) any = true;
  return any;
}
