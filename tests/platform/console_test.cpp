#include "win32/console.h"
#include "win32/error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// Puts fd in place of standard input for the lifetime of the object.
class StandardInputAs {
 public:
  explicit StandardInputAs(int fd) : saved_(dup(0)) { dup2(fd, 0); }
  ~StandardInputAs() {
    dup2(saved_, 0);
    close(saved_);
  }
  StandardInputAs(const StandardInputAs&) = delete;
  StandardInputAs& operator=(const StandardInputAs&) = delete;

 private:
  int saved_;
};

bool standardInputIsConsole(DWORD& mode) {
  mode = 0;
  SetLastError(0);
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

TEST(GetConsoleMode, TellsATerminalFromAPipeAFileAndABadHandle) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const int file = open("/dev/null", O_RDONLY);
  ASSERT_GE(file, 0);

  DWORD mode;
  {
    StandardInputAs in(terminal);
    EXPECT_TRUE(standardInputIsConsole(mode));
    EXPECT_EQ(mode, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
  }
  for (int fd : {pipeEnds[0], file}) {
    StandardInputAs in(fd);
    EXPECT_FALSE(standardInputIsConsole(mode)) << fd;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  int other = 0;
  EXPECT_FALSE(GetConsoleMode(&other, &mode));
  EXPECT_FALSE(GetConsoleMode(nullptr, nullptr));

  for (int fd : {master, terminal, pipeEnds[0], pipeEnds[1], file}) close(fd);
}

}  // namespace
