#include "libsys/csysbreak.h"

#include <cstdio>
#include <cstring>

namespace {

bool pending = false;

// A longer text is cut to the message's room, with its NUL.
void copyMessage(char* to, const char* text) {
  const std::size_t length =
      text != nullptr ? strnlen(text, EXCEPTION_BREAK::MessageSize - 1) : 0;
  if (length > 0) std::memcpy(to, text, length);
  to[length] = '\0';
}

}  // namespace

EXCEPTION_BREAK::EXCEPTION_BREAK() : msg{} { pending = true; }

EXCEPTION_BREAK::EXCEPTION_BREAK(const char* text) : msg{} {
  copyMessage(msg, text);
  pending = true;
}

EXCEPTION_BREAK::EXCEPTION_BREAK(const EXCEPTION_BREAK& other) {
  std::memcpy(msg, other.msg, sizeof msg);
  pending = true;
}

EXCEPTION_BREAK& EXCEPTION_BREAK::operator=(const EXCEPTION_BREAK& other) {
  std::memcpy(msg, other.msg, sizeof msg);
  return *this;
}

EXCEPTION_BREAK::~EXCEPTION_BREAK() { pending = false; }

bool breakPending() { return pending; }

bool assertFailed(const char* condition, const char* file, int line) {
  if (pending) return false;
  char text[EXCEPTION_BREAK::MessageSize + 64];
  std::snprintf(text, sizeof text, "%s\n file %s, line%d", condition ? condition : "",
                file ? file : "", line);
  throw EXCEPTION_BREAK(text);
}

bool fatalStop(const char* text) {
  if (pending) return false;
  throw EXCEPTION_BREAK(text);
}
