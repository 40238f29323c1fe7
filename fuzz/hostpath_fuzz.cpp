// Windows paths come from outside (settings, the registry, the command line, the
// environment): whatever their text, mapping one to a Linux path must not crash and must
// give only what the rules of layer/hostpath.h allow. Paths are mapped against a small tree
// made once per run, which holds what the case-blind match has to choose between: several
// spellings of one name, accented names, names code page 1252 cannot hold, symbolic links.
//
// Input: one mode byte, then the path's text up to its first NUL (callers hand paths over
// as C strings). The mode's low two bits anchor the text: as it is, below the tree's
// Windows path, below that path in upper case, or below the drive "D:"; bit 2 keeps the
// last component as written. The tree is the current directory while a path is mapped.
//
// Checked:
// - an empty path and a network path give no result and their error, any other a result;
// - after "\\?\" only the separators and the drive are converted;
// - the result is the text's components after "." and ".." (never above a drive's root),
//   each spelled as written or, where that spelling does not exist but its directory is
//   reached, as the first entry in byte order that matches it without regard to case;
//   after a component that matches nothing, the rest stays as written;
// - a trailing separator is kept;
// - mapping windowsPath(result) gives the result again, where code page 1252 can hold it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layer/codepage.h"
#include "layer/cp1252.h"
#include "layer/hostpath.h"
#include "win32/error.h"

namespace fs = std::filesystem;

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

// The scratch tree, made at the first input and removed when the run ends.
class Tree {
 public:
  Tree() {
    std::string pattern = (fs::temp_directory_path() / "zk-hostpath-fuzz-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr);
    root = fs::canonical(pattern).string();  // as the current directory names it
    rootWindows = windowsPath(root);
    // Linux names (UTF-8): several spellings of one name; A umlaut in both cases; sharp s,
    // which has no upper case; oe and Y diaeresis, whose cases lie in different rows of code
    // page 1252; a byte code page 1252 leaves undefined; a name it cannot hold; one that is
    // not UTF-8 at all; a blank, trailing dots and a backslash in a name.
    for (const char* file :
         {"Dir/File.TXT", "Dir/Sub/Leaf", "AB", "aB", "ab", "\xC3\x84rger/x", "\xC3\xA4RGER",
          "Gr\xC3\xBC\xC3\x9F", "\xC5\x93uvre", "\xC5\xB8", "\xC3\xBF", "\xC2\x81", "\xE4\xB8\xAD",
          "bad\xFF", "x y", "dots..", "back\\slash", "empty/.keep"}) {
      const fs::path path = fs::path(root) / file;
      fs::create_directories(path.parent_path());
      std::ofstream(path) << "x";
    }
    check(symlink("Dir", (root + "/Link").c_str()) == 0);
    check(symlink("nowhere", (root + "/dangling").c_str()) == 0);
    check(symlink("loop", (root + "/loop").c_str()) == 0);
    home_ = open(".", O_RDONLY | O_DIRECTORY);
    here_ = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    check(home_ >= 0 && here_ >= 0);
  }
  ~Tree() {
    close(home_);
    close(here_);
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // The mapping with the tree as the current directory; the caller's directory comes back
  // before anything is checked, so that a finding is written where the run was started.
  std::optional<std::string> map(std::string_view path, bool matchLast) const {
    check(fchdir(here_) == 0);
    std::optional<std::string> host = hostPath(path, matchLast);
    check(fchdir(home_) == 0);
    return host;
  }

  std::string root;         // Linux path, without a trailing "/"
  std::string rootWindows;  // the same as the layer's callers name it

 private:
  int home_ = -1;
  int here_ = -1;
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string below(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The entries of dir that spell name without regard to case, first in byte order first.
std::string firstCaseMatch(const std::string& dir, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.c_str()), closedir);
  if (!listing) return {};
  const std::string wanted = cp1252UpperCase(name);
  std::string first;
  std::string text;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string host = entry->d_name;
    if (host == "." || host == ".." || !cp1252FromUtf8Exact(host, text)) continue;
    if (cp1252UpperCase(text) == wanted && (first.empty() || host < first)) first = host;
  }
  return first;
}

// A component of the expected result: a Linux name taken as it is (from the current
// directory or a drive), or a component of the text (code page 1252) still to be matched.
struct Part {
  std::string name;
  bool fromText;
};

struct Expected {
  std::vector<Part> parts;
  bool trailingSeparator = false;
};

std::vector<std::string_view> piecesOf(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || isSeparator(text[i])) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

// What the text's components are once the drive, the current directory, "." and ".." are
// taken into account; ".." never removes the drive's directory.
Expected expectedOf(std::string_view path, const std::string& currentDir) {
  Expected expected;
  std::size_t floor = 0;
  bool fromCurrentDir = !isSeparator(path[0]);
  const char letter = path[0] | 0x20;
  if (path.size() >= 2 && path[1] == ':' && letter >= 'a' && letter <= 'z') {
    path.remove_prefix(2);
    if (letter != 'c') {
      expected.parts = {{"mnt", false}, {std::string(1, letter), false}};
      floor = 2;
    }
    fromCurrentDir = letter == 'c' && (path.empty() || !isSeparator(path[0]));
  }
  if (fromCurrentDir) {
    for (std::string_view name : piecesOf(currentDir)) {
      if (!name.empty()) expected.parts.push_back({std::string(name), false});
    }
  }
  for (std::string_view piece : piecesOf(path)) {
    if (piece == "..") {
      if (expected.parts.size() > floor) expected.parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      expected.parts.push_back({std::string(piece), true});
    }
  }
  expected.trailingSeparator = !path.empty() && isSeparator(path.back()) && !expected.parts.empty();
  return expected;
}

// The result against the expected components, walking the file system as the rules say.
void checkResult(const std::string& host, const Expected& expected, bool matchLast) {
  check(!host.empty() && host[0] == '/');
  check(expected.trailingSeparator == (host.size() > 1 && host.back() == '/'));
  const std::string_view body =
      std::string_view(host).substr(1, host.size() - 1 - (expected.trailingSeparator ? 1 : 0));
  std::vector<std::string_view> names = piecesOf(body);
  if (body.empty()) names.clear();
  check(names.size() == expected.parts.size());

  std::string dir = "/";
  bool matching = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Part& part = expected.parts[i];
    const std::string name(names[i]);
    check(!name.empty() && name != "." && name != "..");
    if (!part.fromText) {
      check(name == part.name);
    } else {
      const std::string written = utf8FromCp1252(part.name);
      const bool last = i + 1 == names.size();
      if (!matching || (last && !matchLast) || exists(below(dir, written))) {
        check(name == written);
      } else {
        const std::string match = firstCaseMatch(dir, part.name);
        matching = !match.empty();
        check(name == (matching ? match : written));
      }
    }
    dir = below(dir, name);
  }
}

// A path after "\\?\" is left to the system: only its separators and drive are converted.
void checkLiteral(const std::optional<std::string>& host, std::string_view rest,
                  const std::string& currentDir) {
  std::string expected = utf8FromCp1252(rest);
  for (char& c : expected) {
    if (c == '\\') c = '/';
  }
  const char letter = expected.empty() ? 0 : expected[0] | 0x20;
  if (expected.size() >= 2 && expected[1] == ':' && letter >= 'a' && letter <= 'z' &&
      (expected.size() == 2 || expected[2] == '/')) {
    const std::string drive = letter == 'c' ? "" : std::string("/mnt/") + letter;
    expected = drive + (expected.size() == 2 ? "/" : expected.substr(2));
  }
  if (expected.empty()) {
    check(!host && GetLastError() == ERROR_PATH_NOT_FOUND);
    return;
  }
  if (expected[0] != '/') expected = below(currentDir, expected);
  check(host == expected);
}

// Mapping the result's Windows form again finds the same Linux path. A drive's directory
// ("/mnt/d") comes back as the drive's root ("D:\") and so with a trailing "/".
void checkRoundTrip(const Tree& tree, const std::string& host) {
  std::string text;
  if (!cp1252FromUtf8Exact(host, text)) return;
  const std::string windows = windowsPath(host);
  const std::optional<std::string> again = tree.map(windows, true);
  check(again.has_value());
  check(*again == host || *again == host + "/");
  check(windowsPath(*again) == windows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Tree tree;
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string path = text.c_str();
  switch (mode & 3) {
    case 1:
      path = tree.rootWindows + "\\" + path;
      break;
    case 2:
      path = cp1252UpperCase(tree.rootWindows) + "\\" + path;
      break;
    case 3:
      path = "D:" + path;
      break;
  }
  const bool matchLast = (mode & 4) == 0;

  SetLastError(ERROR_SUCCESS);
  const std::optional<std::string> host = tree.map(path, matchLast);
  if (path.empty()) {
    check(!host && GetLastError() == ERROR_PATH_NOT_FOUND);
    return 0;
  }
  if (path.size() >= 4 && path.compare(0, 4, "\\\\?\\") == 0) {
    checkLiteral(host, path.substr(4), tree.root);
    return 0;
  }
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    check(!host && GetLastError() == ERROR_BAD_NETPATH);
    return 0;
  }
  check(host.has_value());
  checkResult(*host, expectedOf(path, tree.root), matchLast);
  if (matchLast) checkRoundTrip(tree, *host);
  return 0;
}
