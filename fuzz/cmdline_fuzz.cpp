// Command lines come from outside: the arguments a user or another program starts the
// tools with, and the lines handed to CreateProcessA. Whatever their bytes, converting,
// quoting and splitting them must not crash, and what one side writes the other must read
// back unchanged.
//
// Input: one control byte (bit 0: a UTF-8 locale or the "C" locale; the rest: a buffer size
// for the conversion), then the bytes. Up to their first NUL they are a raw command line;
// split at every NUL they are the arguments main() received.
//
// Checked:
// - the raw line splits without crash; without double quotes it splits at blanks and tabs
//   alone; quoting its arguments and splitting again gives them back;
// - the readings of the program at the start of the raw line are the whole line and every
//   text up to a blank, longest first, each with the rest of the line behind it (for a line
//   beginning with a double quote: the text up to the next one);
// - each argument converts like the run-time library does (code page 1252 under a UTF-8
//   locale, the bytes as they are under any other), into a short buffer too, and is called
//   exact when it comes back whole;
// - the converted arguments, quoted into a command line, split back into the same list,
//   also behind a quoted program as a program starts another one.
#include <locale.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "layer/cmdline.h"
#include "layer/codepage.h"
#include "layer/cp1252.h"
#include "libwin/cwinstartup.h"
#include "win32/crtargs.h"

namespace {

using Args = std::vector<std::string>;

void check(bool holds) {
  if (!holds) __builtin_trap();
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The command line that a program started with args is handed, without its own name.
std::string quoted(const Args& args) {
  std::vector<const char*> argv{"C:\\Programme\\Zentik\\ZKGetMachId.exe"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const String line = commandLineFromArguments(static_cast<int>(argv.size()), argv.data());
  return std::string(line.c_str(), line.length());
}

Args wordsOf(std::string_view line) {
  Args words;
  std::string word;
  for (char c : line) {
    if (!isBlank(c)) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

void checkSplit(std::string_view line) {
  const Args args = splitArguments(line);
  if (line.find('"') == std::string_view::npos) check(args == wordsOf(line));
  check(splitArguments(quoted(args)) == args);
}

void checkProgramCandidates(std::string_view line) {
  const std::vector<ProgramCandidate> candidates = programCandidates(line);
  std::string_view text = line;
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  if (!text.empty() && text.front() == '"') {
    const std::size_t close = text.find('"', 1);
    const std::string_view program = text.substr(1, close == text.npos ? text.npos : close - 1);
    const std::string_view rest = close == text.npos ? "" : text.substr(close + 1);
    check(candidates.size() == 1 && candidates[0].program == program && candidates[0].rest == rest);
    return;
  }
  check(candidates.size() == wordsOf(text).size());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string& program = candidates[i].program;
    const std::string_view rest = candidates[i].rest;
    check(!program.empty() && !isBlank(program.back()));
    check(program + std::string(rest) == text);
    check(rest.empty() || isBlank(rest.front()));
    if (i > 0) check(program.size() < candidates[i - 1].program.size());
  }
}

// The run-time library's conversion of one argument, whole and into a buffer of size bytes.
std::string checkConversion(const std::string& argument, bool utf8, std::size_t size) {
  const std::string expected = utf8 ? cp1252FromUtf8(argument) : argument;
  std::string whole(expected.size() + 1, '\xAA');
  const DWORD length =
      CrtArgumentToAnsi(argument.c_str(), whole.data(), static_cast<DWORD>(whole.size()));
  check(length == expected.size() && whole.compare(0, length, expected) == 0 &&
        whole[length] == '\0');

  std::string cut(size + 8, '\xAA');
  check(CrtArgumentToAnsi(argument.c_str(), cut.data(), static_cast<DWORD>(size)) == length);
  const std::size_t copied = size == 0 ? 0 : std::min<std::size_t>(length, size - 1);
  check(cut.compare(0, copied, expected, 0, copied) == 0);
  if (size > 0) check(cut[copied] == '\0');
  for (std::size_t i = size; i < cut.size(); ++i) check(cut[i] == '\xAA');

  std::string exact;
  const bool isAnsi = !utf8 || cp1252FromUtf8Exact(argument, exact);
  check((CrtArgumentIsAnsi(argument.c_str()) != FALSE) == isAnsi);
  if (utf8 && isAnsi) check(utf8FromCp1252(expected) == argument);
  return expected;
}

// The converted arguments through the command line a program is started with, and
// through a line that names the program in double quotes before them.
void checkRoundTrip(const Args& args) {
  const std::string line = quoted(args);
  check(line.find('\0') == std::string::npos);
  check(splitArguments(line) == args);
  if (args.empty() || args[0].find('"') != std::string::npos) return;
  const std::string started = "\"" + args[0] + "\" " + line;
  const std::vector<ProgramCandidate> candidates = programCandidates(started);
  check(candidates.size() == 1 && candidates[0].program == args[0]);
  check(splitArguments(candidates[0].rest) == args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const std::size_t bufferSize = data[0] >> 1;
  // The conversion asks the environment at each call; only LC_ALL changes here. Holding
  // the UTF-8 locale open keeps the C library from loading and unloading its data at every
  // call, which would cost more than the rest of the input.
  static const locale_t held = [] {
    check(unsetenv("LC_CTYPE") == 0 && unsetenv("LANG") == 0);
    return newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  }();
  check(held != static_cast<locale_t>(0));
  check(setenv("LC_ALL", utf8 ? "C.UTF-8" : "C", 1) == 0);

  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view line = bytes.substr(0, bytes.find('\0'));
  checkSplit(line);
  checkProgramCandidates(line);

  Args converted;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    converted.push_back(
        checkConversion(std::string(bytes.substr(start, end - start)), utf8, bufferSize));
    if (end == bytes.size()) break;
    start = end + 1;
  }
  checkRoundTrip(converted);
  return 0;
}
