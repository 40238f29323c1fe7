// Settings files come from outside: whatever their bytes, a store loads them, edits them,
// writes them and reads them back without crashing, and what it reads back is what the
// rules say.
//
// Input: the file's bytes, then optionally the line "#EDITS" and one edit per line,
// fields separated by "|":  s|section|key|value (setValue)  d|section|key (deleteKey).
//
// Checked:
// - load keeps every line of the file, without the CRs and LFs at either end and without NUL
//   bytes; readFile reads the same lines without any CR;
// - the quick key match of the lookups agrees with the line rule;
// - a setValue that answers true reads back its value at once and, unless a later edit
//   touched the same section and key, after writing and reading the file again; one that
//   answers false changes nothing;
// - the written file is the lines with CR LF, the backup the previous file byte for byte,
//   both with the file's mode, and nothing else is left in the directory (no temporary
//   file); through a symbolic link (every other input) the link's target is written and the
//   link stays;
// - reading the written file gives the same lines; entries of the original file that no
//   edit touched read as before.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "layer/filesync.h"
#include "layer/hostpath.h"
#include "libcfg/ccfgdba.h"
#include "libcfg/ccfgdbaio.h"
#include "libcfg/ccfgline.h"
#include "libsys/csyschar.h"
#include "libsys/csysostream.h"

namespace fs = std::filesystem;

namespace {

// Not the default mode of new files: a write that loses the mode shows.
constexpr fs::perms FileMode = fs::perms::owner_read | fs::perms::owner_write |
                               fs::perms::group_read;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

// Swallows the store's messages (refusals and the like).
class NullStream : public CSysOStream {
 public:
  bool put(char) override { return true; }
};

// The directory of the files, made once per run and removed at its end; each input starts
// without files in it.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "zk-cfg-fuzz-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr);
    dir = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  String win(const std::string& name) const {
    std::string path = windowsPath((dir / name).string());
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return String(path.c_str());
  }
  void clear() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) fs::remove(entry);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir;
};

using Lines = std::vector<std::string>;

Lines linesOf(const CCfgDba& store) {
  Lines lines;
  for (std::uint32_t i = 0; i < store.lines().count(); ++i) {
    lines.emplace_back(store.lines().at(i).c_str());
  }
  return lines;
}

// The lines of a file as the store is to read them.
Lines expectedLines(const std::string& bytes) {
  Lines lines;
  std::string line;
  bool open = false;
  for (const char c : bytes) {
    open = true;
    if (c == '\n') {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      lines.push_back(line);
      line.clear();
      open = false;
    } else if (c != '\0') {
      line += c;
    }
  }
  if (open) {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  for (std::string& each : lines) each.erase(0, each.find_first_not_of('\r'));
  return lines;
}

std::string folded(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(toLower(static_cast<unsigned char>(c)));
  return out;
}

struct Edit {
  bool set = false;
  std::string section;
  std::string key;
  std::string value;
};

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> parts(1);
  for (const char c : line) {
    if (c == '|') {
      parts.emplace_back();
    } else if (c != '\0') {
      parts.back() += c;  // a String holds no NUL
    }
  }
  return parts;
}

// Splits the input into the file's bytes and the edits.
void parseInput(const std::string& input, std::string& file, std::vector<Edit>& edits) {
  const std::string marker = "\n#EDITS\n";
  const std::size_t at = input.find(marker);
  file = input.substr(0, at);
  if (at == std::string::npos) return;
  std::size_t pos = at + marker.size();
  while (pos < input.size() && edits.size() < 32) {
    std::size_t end = input.find('\n', pos);
    if (end == std::string::npos) end = input.size();
    const std::vector<std::string> parts = fields(input.substr(pos, end - pos));
    pos = end + 1;
    if (parts.size() < 3 || (parts[0] != "s" && parts[0] != "d")) continue;
    Edit edit;
    edit.set = parts[0] == "s";
    edit.section = parts[1];
    edit.key = parts[2];
    // The value may hold line feeds of its own, written as "\n" in the input.
    if (parts.size() > 3) {
      for (std::size_t i = 0; i < parts[3].size(); ++i) {
        if (parts[3][i] == '\\' && i + 1 < parts[3].size() && parts[3][i + 1] == 'n') {
          edit.value += '\n';
          ++i;
        } else {
          edit.value += parts[3][i];
        }
      }
    }
    edits.push_back(edit);
  }
}

void checkQuickKeyMatch(const CCfgDba& store, const std::vector<Edit>& edits) {
  for (std::uint32_t i = 0; i < store.lines().count() && i < 64; ++i) {
    const String& line = store.lines().at(i);
    const String key = entryKeyOf(line);
    if (canBeEntryKey(key)) check(entryKeyMatches(line, key));
    for (const Edit& edit : edits) {
      const String other(edit.key.c_str());
      if (canBeEntryKey(other)) {
        check(entryKeyMatches(line, other) == rangeMatches(line, entryKeyRange(line), other));
      }
    }
  }
}

// The values of the original file's entries, by folded section and key.
using Pair = std::pair<std::string, std::string>;

std::map<Pair, std::string> originalValues(CCfgDba& store) {
  std::map<Pair, std::string> values;
  StringPairArray sections;
  store.getSectionNames(sections);
  for (std::uint32_t s = 0; s < sections.count() && values.size() < 64; ++s) {
    const String& section = sections.at(s).key;
    StringArray keys;
    store.getSectionKeys(section, keys);
    for (std::uint32_t k = 0; k < keys.count() && values.size() < 64; ++k) {
      const Pair pair(folded(section.c_str()), folded(keys.at(k).c_str()));
      values.emplace(pair, store.getValue(section, keys.at(k)).c_str());
    }
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static NullStream sink;
  errStream.setTarget(&sink);
  hintStream.setTarget(&sink);

  std::string file;
  std::vector<Edit> edits;
  parseInput(std::string(reinterpret_cast<const char*>(data), size), file, edits);

  static const Scratch scratch;
  // Thousands of files a second: what is checked here is what they hold, not crash safety.
  setFileSyncForTest(false);
  scratch.clear();
  { std::ofstream(scratch.dir / "fuzz.cfg", std::ios::binary) << file; }
  fs::permissions(scratch.dir / "fuzz.cfg", FileMode);
  const bool throughLink = size % 2 == 1;
  if (throughLink) fs::create_symlink("fuzz.cfg", scratch.dir / "link.cfg");
  const String path = scratch.win(throughLink ? "link.cfg" : "fuzz.cfg");

  CCfgDba store;
  check(store.load(path));
  check(linesOf(store) == expectedLines(file));
  if (file.find('\0') == std::string::npos) {
    CCfgDba other;
    check(ICfgDbaIO::instance().readFile(path, other, false));
    Lines withoutCr = expectedLines(file);
    for (std::string& line : withoutCr) std::erase(line, '\r');
    check(linesOf(other) == withoutCr);
  }
  checkQuickKeyMatch(store, edits);

  const std::map<Pair, std::string> before = originalValues(store);
  std::map<Pair, std::string> expected;  // what each touched pair must read after the edits
  for (const Edit& edit : edits) {
    const String section(edit.section.c_str());
    const String key(edit.key.c_str());
    const Pair pair(folded(edit.section), folded(edit.key));
    const Lines was = linesOf(store);
    const bool wasModified = store.isModified();
    if (edit.set) {
      const String value(edit.value.c_str());
      if (store.setValue(section, key, value)) {
        check(store.getValue(section, key) == value);
        expected[pair] = edit.value;
      } else {
        check(linesOf(store) == was && store.isModified() == wasModified);
      }
    } else {
      const bool deleted = store.deleteKey(section, key);
      check(linesOf(store).size() == was.size() - (deleted ? 1 : 0));
      // What a delete leaves (a second entry of the key, say) is not modelled here.
      expected.erase(pair);
      expected.emplace(pair, std::string(1, '\x01'));
    }
  }

  const Lines edited = linesOf(store);
  check(store.save());
  check(!store.isModified());
  std::string written;
  for (const std::string& line : edited) written += line + "\r\n";
  check(scratch.read("fuzz.cfg") == written);
  const bool hadBackup = !file.empty();
  check(fs::exists(scratch.dir / "fuzz.OLD") == hadBackup);
  if (hadBackup) check(scratch.read("fuzz.OLD") == file);
  check(fs::status(scratch.dir / "fuzz.cfg").permissions() == FileMode);
  if (hadBackup) check(fs::status(scratch.dir / "fuzz.OLD").permissions() == FileMode);
  check(!throughLink || fs::is_symlink(scratch.dir / "link.cfg"));
  std::size_t entries = 0;
  for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(scratch.dir)) {
    ++entries;
  }
  check(entries == 1u + (hadBackup ? 1u : 0u) + (throughLink ? 1u : 0u));

  CCfgDba reread;
  check(reread.load(path));
  check(linesOf(reread) == edited);
  for (const auto& [pair, value] : expected) {
    if (value == std::string(1, '\x01')) continue;  // deleted: not modelled
    check(std::string(reread.getValue(pair.first.c_str(), pair.second.c_str()).c_str()) == value);
  }
  for (const auto& [pair, value] : before) {
    if (expected.count(pair) != 0) continue;
    check(std::string(reread.getValue(pair.first.c_str(), pair.second.c_str()).c_str()) == value);
  }

  errStream.setTarget(nullptr);
  hintStream.setTarget(nullptr);
  return 0;
}
