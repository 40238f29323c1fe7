// The framework's abort exception and the assertion handler.
//
// An EXCEPTION_BREAK travels to the nearest handler (start-up's fatal-error guard, the
// window procedure, the formula layout). While one exists, break-pending is set and
// further assertions and fatal stops return false instead of throwing, so clean-up code
// running during unwinding never throws a second exception.
#pragma once

class EXCEPTION_BREAK {
 public:
  static constexpr int MessageSize = 200;

  EXCEPTION_BREAK();
  explicit EXCEPTION_BREAK(const char* text);
  EXCEPTION_BREAK(const EXCEPTION_BREAK& other);
  EXCEPTION_BREAK& operator=(const EXCEPTION_BREAK& other);
  ~EXCEPTION_BREAK();

  // The message, at most 199 characters, always NUL-terminated.
  const char* message() const { return msg; }

 private:
  char msg[MessageSize];
};

// True from the construction of an EXCEPTION_BREAK until its destruction.
bool breakPending();

// Reports a broken invariant: throws EXCEPTION_BREAK with
// "<condition>\n file <file>, line<line>"; returns false at once while break-pending is set.
bool assertFailed(const char* condition, const char* file, int line);

// Ends the current operation with EXCEPTION_BREAK carrying text (empty for nullptr);
// returns false at once while break-pending is set.
bool fatalStop(const char* text);
