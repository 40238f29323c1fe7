// Files through handles: what a writer that must never leave a partial file relies on.
#include "win32/file.h"

#include "scratchdir.h"
#include "win32/error.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

unsigned modeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

HANDLE open(const std::string& path, DWORD disposition = OPEN_EXISTING, HANDLE model = nullptr,
            DWORD flags = 0) {
  return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, flags,
                     model);
}

TEST(FileCalls, TellWhatWasOpenedWithoutBlocking) {
  ScratchDir dir;
  dir.write("plain", "x");
  ASSERT_EQ(mkfifo(dir.host("fifo").c_str(), 0600), 0);
  fs::create_directory(dir.host("dir"));
  const struct {
    std::string path;
    DWORD type;
  } cases[] = {
      {dir.windows("plain"), FILE_TYPE_DISK},
      {dir.windows("fifo"), FILE_TYPE_PIPE},
      {"\\\\?\\/dev/zero", FILE_TYPE_CHAR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Handle file(CreateFileA(c.path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(GetFileType(file.get()), c.type);
  }
  Handle fifo(CreateFileA(dir.windows("fifo").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr));
  char byte = 0;
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(fifo.get(), &byte, 1, &got, nullptr)) << "a FIFO without writer never waits";
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(Handle(open(dir.windows("dir"))).isOpen());
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY_NOT_SUPPORTED);
}

TEST(FileCalls, CreateNewNeverGoesThroughALink) {
  ScratchDir dir;
  fs::create_symlink(dir.host("target"), dir.host("link"));
  EXPECT_FALSE(Handle(open(dir.windows("link"), CREATE_NEW)).isOpen());
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_FALSE(fs::exists(dir.host("target")));
  EXPECT_EQ(GetFileAttributesA(dir.windows("link").c_str()), FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_FALSE(Handle(open(dir.windows("link"), OPEN_ALWAYS, nullptr,
                           FILE_FLAG_OPEN_REPARSE_POINT))
                   .isOpen());
  EXPECT_EQ(GetLastError(), ERROR_CANT_RESOLVE_FILENAME);
  EXPECT_FALSE(Handle(open(dir.windows("none\\x"), CREATE_NEW)).isOpen());
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// A new file made from a template is never readable by more people than the template.
TEST(FileCalls, ANewFileTakesTheTemplatesModeAndReplacesInOneStep) {
  ScratchDir dir;
  dir.write("old", "old contents");
  chmod(dir.host("old").c_str(), 0640);
  Handle model(CreateFileA(dir.windows("old").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr));
  {
    Handle created(open(dir.windows("new"), CREATE_NEW, model.get()));
    ASSERT_TRUE(created.isOpen());
    EXPECT_EQ(modeOf(dir.host("new")), 0640u);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(created.get(), "new", 3, &written, nullptr));
    EXPECT_TRUE(FlushFileBuffers(created.get()));
  }
  chmod(dir.host("new").c_str(), 0666);
  ASSERT_TRUE(ReplaceFileA(dir.windows("old").c_str(), dir.windows("new").c_str(), nullptr,
                           REPLACEFILE_WRITE_THROUGH, nullptr, nullptr));
  EXPECT_EQ(dir.read("old"), "new");
  EXPECT_EQ(modeOf(dir.host("old")), 0640u) << "the replaced file's mode wins";
  EXPECT_FALSE(fs::exists(dir.host("new")));

  char final[512];
  const DWORD length = GetFinalPathNameByHandleA(model.get(), final, sizeof final, 0);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(std::string(final, length), "\\\\?\\" + dir.windows("old"));
}

TEST(FileCalls, CopyKeepsTheModeAndMoveKeepsWhatExists) {
  ScratchDir dir;
  dir.write("a", "first");
  dir.write("b", "second");
  chmod(dir.host("a").c_str(), 0600);
  EXPECT_FALSE(CopyFileA(dir.windows("a").c_str(), dir.windows("b").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  ASSERT_TRUE(CopyFileA(dir.windows("a").c_str(), dir.windows("c").c_str(), TRUE));
  EXPECT_EQ(dir.read("c"), "first");
  EXPECT_EQ(modeOf(dir.host("c")), 0600u);

  EXPECT_FALSE(MoveFileExA(dir.windows("c").c_str(), dir.windows("b").c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(dir.read("b"), "second");
  ASSERT_TRUE(MoveFileExA(dir.windows("c").c_str(), dir.windows("b").c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(dir.read("b"), "first");
  EXPECT_TRUE(DeleteFileA(dir.windows("b").c_str()));
  EXPECT_FALSE(fs::exists(dir.host("b")));
}

TEST(FileCalls, AnExclusiveLockKeepsOthersOutUntilItsHandleCloses) {
  ScratchDir dir;
  dir.write("lock", "");
  auto first = std::make_unique<Handle>(open(dir.windows("lock")));
  Handle second(open(dir.windows("lock")));
  const DWORD exclusive = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
  ASSERT_TRUE(LockFileEx(first->get(), exclusive, 0, 1, 0, nullptr));
  EXPECT_FALSE(LockFileEx(second.get(), exclusive, 0, 1, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
  first.reset();
  EXPECT_TRUE(LockFileEx(second.get(), exclusive, 0, 1, 0, nullptr));
  EXPECT_TRUE(UnlockFileEx(second.get(), 0, 1, 0, nullptr));
}

TEST(FileCalls, ReasonsAreGerman) {
  char text[256];
  const struct {
    DWORD code;
    const char* text;
  } cases[] = {
      {ERROR_DISK_FULL, "Der Datentr\xE4ger ist voll."},
      {ERROR_ACCESS_DENIED, "Zugriff verweigert."},
      {ERROR_BAD_FILE_TYPE, "Das ist keine gew\xF6hnliche Datei."},
      {ERROR_LOCK_VIOLATION, "Die Datei ist von einem anderen Programm gesperrt."},
      {99999, "Systemfehler 99999."},
  };
  for (const auto& c : cases) {
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, c.code, 0, text,
                                        sizeof text, nullptr);
    EXPECT_EQ(std::string(text, length), c.text);
  }
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_DISK_FULL, 0, text, 4,
                           nullptr),
            0u);
}

}  // namespace
