#include "layer/fontmatchcache.h"

#include "layer/fontspec.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>

namespace {

constexpr std::string_view Header = "zentik font matches 1";
// A cache file is small (a few answers of a few kilobytes); anything far larger is not one.
constexpr std::size_t MaximumFileBytes = 1 << 20;

// The variables that change what fontconfig reads or prefers.
constexpr const char* SteeringVariables[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL",
    "LC_CTYPE",        "LANG",            "HOME",               "XDG_CONFIG_HOME", "XDG_DATA_HOME"};

bool writable(std::string_view field) {
  return field.find_first_of("\t\n\r") == std::string_view::npos;
}

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string("-");
}

// A file's or folder's state: changes with any change of it (a folder: of its list of
// names); "-" when there is none.
std::string signature(const std::string& path) {
  struct stat info{};
  if (stat(path.c_str(), &info) != 0) return "-";
  return std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
         std::to_string(info.st_size) + " " + std::to_string(info.st_ino);
}

std::string userFolder(const char* variableName, const char* belowHome) {
  const char* value = std::getenv(variableName);
  if (value != nullptr && *value == '/') return value;
  const char* home = std::getenv("HOME");
  return home != nullptr && *home == '/' ? std::string(home) + "/" + belowHome : std::string();
}

// The state now of a stamp line's subject; "?" for a subject this code never writes.
std::string stateNow(std::string_view what, const std::string& displayKey) {
  if (what == "fontconfig") return std::to_string(FcGetVersion());
  if (what == "display") return displayKey;
  if (what.starts_with("env ")) return variable(std::string(what.substr(4)).c_str());
  if (what.starts_with("path ")) return signature(std::string(what.substr(5)));
  return "?";
}

// The stamp lines that do not name files: every valid stamp has each of them.
std::vector<std::string> fixedSubjects() {
  std::vector<std::string> subjects{"fontconfig", "display"};
  for (const char* name : SteeringVariables) subjects.push_back(std::string("env ") + name);
  return subjects;
}

// Whether every stamp line still holds, the display's aside (see forDisplay), which is
// handed out through display.
bool stillValid(const FontMatchRecord& record, std::string& display) {
  std::set<std::string> seen;
  for (const std::string& line : record.stamp) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    const std::string what = line.substr(0, tab);
    if (what == "display") {
      display = line.substr(tab + 1);
    } else if (line.compare(tab + 1, std::string::npos, stateNow(what, {})) != 0) {
      return false;
    }
    seen.insert(what);
  }
  for (const std::string& subject : fixedSubjects()) {
    if (seen.count(subject) == 0) return false;
  }
  return true;
}

void addList(std::set<std::string>& paths, FcStrList* list) {
  if (list == nullptr) return;
  while (FcChar8* path = FcStrListNext(list)) paths.insert(reinterpret_cast<const char*>(path));
  FcStrListDone(list);
}

// Every place whose change can change an answer, as fontconfig has it loaded now: the
// configuration files and their folders (a file added beside them), the configuration
// folders, every font folder, the places of a user's own configuration and fonts (also
// when they do not exist yet), and the matched font files.
std::set<std::string> watchedPaths(const std::map<std::string, std::string>& answers) {
  std::set<std::string> paths;
  addList(paths, FcConfigGetConfigFiles(nullptr));
  const std::string home = userFolder("HOME", "");
  std::set<std::string> parents;  // not the home folder itself, which changes all the time
  for (const std::string& path : paths) {
    if (const std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0 &&
                                                   path.compare(0, slash, home) != 0) {
      parents.insert(path.substr(0, slash));
    }
  }
  paths.merge(parents);
  addList(paths, FcConfigGetConfigDirs(nullptr));
  addList(paths, FcConfigGetFontDirs(nullptr));
  const std::string config = userFolder("XDG_CONFIG_HOME", ".config");
  const std::string data = userFolder("XDG_DATA_HOME", ".local/share");
  for (const std::string& place :
       {config + "/fontconfig", config + "/fontconfig/fonts.conf", config + "/fontconfig/conf.d",
        data + "/fonts", home + "/.fonts", home + "/.fonts.conf", home + "/.fonts.conf.d"}) {
    if (place.front() == '/') paths.insert(place);
  }
  for (const auto& [request, answer] : answers) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(answer.c_str()));
    FcChar8* file = nullptr;
    if (pattern != nullptr && FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch) {
      paths.insert(reinterpret_cast<const char*>(file));
    }
    if (pattern != nullptr) FcPatternDestroy(pattern);
  }
  return paths;
}

std::optional<std::string> readSmallFile(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  std::string text;
  char buffer[16384];
  ssize_t got = 0;
  while ((got = read(file, buffer, sizeof buffer)) > 0 && text.size() <= MaximumFileBytes) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(file);
  if (got < 0 || text.size() > MaximumFileBytes) return std::nullopt;
  return text;
}

bool writeWhole(int file, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(file, text.data() + done, text.size() - done);
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

std::string fontMatchRequest(const FontSpec& request) {
  return request.face + "|" + std::to_string(request.weight) + "|" +
         (request.italic ? "italic" : "roman");
}

std::string fontMatchText(const FontMatchRecord& record) {
  std::string text(Header);
  text += '\n';
  for (const std::string& line : record.stamp) {
    const std::size_t tab = line.find('\t');
    if (tab == 0 || tab == std::string::npos || !writable(line.substr(0, tab)) ||
        !writable(line.substr(tab + 1))) {
      return {};
    }
    text += "stamp\t" + line + '\n';
  }
  for (const auto& [request, answer] : record.answers) {
    if (!request.empty() && !answer.empty() && writable(request) && writable(answer)) {
      text += "answer\t" + request + '\t' + answer + '\n';
    }
  }
  return text;
}

std::optional<FontMatchRecord> parseFontMatchText(std::string_view text) {
  if (!text.starts_with(Header) || text.size() == Header.size() || text[Header.size()] != '\n') {
    return std::nullopt;
  }
  text.remove_prefix(Header.size() + 1);
  FontMatchRecord record;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos ||
        line.find('\r') != std::string_view::npos) {
      return std::nullopt;
    }
    const std::string_view kind = line.substr(0, first);
    const std::string_view key = line.substr(first + 1, second - first - 1);
    const std::string_view value = line.substr(second + 1);
    if (kind == "stamp" && !key.empty()) {
      record.stamp.push_back(std::string(key) + '\t' + std::string(value));
    } else if (kind == "answer" && !key.empty() && !value.empty()) {
      record.answers[std::string(key)] = std::string(value);
    } else {
      return std::nullopt;
    }
  }
  return record;
}

// One file per program: programs that share a home do not take turns replacing each
// other's answers (fontconfig's rules may answer each program differently).
std::string FontMatchCache::path() {
  const std::string folder = userFolder("XDG_CACHE_HOME", ".cache");
  const std::string program = program_invocation_short_name;
  if (folder.empty() || program.empty() || program.find('/') != std::string::npos) return {};
  return folder + "/zentik/fontmatch-" + program;
}

FontMatchCache FontMatchCache::load() {
  FontMatchCache cache;
  cache.enabled_ = true;
  const std::string file = path();
  if (file.empty()) return cache;
  const std::optional<std::string> text = readSmallFile(file);
  std::optional<FontMatchRecord> record = text ? parseFontMatchText(*text) : std::nullopt;
  if (record && stillValid(*record, cache.storedDisplay_)) cache.answers_ = std::move(record->answers);
  return cache;
}

void FontMatchCache::forDisplay(const std::string& displayKey) {
  std::string key;  // on one line of the file, still telling every key apart
  for (const char c : displayKey) {
    if (c == '\\') key += "\\\\";
    else if (c == '\n') key += "\\n";
    else if (c == '\t') key += "\\t";
    else if (c == '\r') key += "\\r";
    else key += c;
  }
  if (key != storedDisplay_) answers_.clear();
  displayKey_ = std::move(key);
}

std::string FontMatchCache::find(const std::string& request) const {
  auto found = answers_.find(request);
  return found == answers_.end() ? std::string() : found->second;
}

void FontMatchCache::enter(const std::string& request, const std::string& answer) {
  if (!enabled_) return;
  auto [at, added] = answers_.try_emplace(request, answer);
  if (!added && at->second == answer) return;
  at->second = answer;
  changed_ = true;
}

void FontMatchCache::save() {
  const std::string file = path();
  if (!changed_ || file.empty()) return;
  changed_ = false;
  FontMatchRecord record;
  for (const std::string& subject : fixedSubjects()) {
    record.stamp.push_back(subject + '\t' + stateNow(subject, displayKey_));
  }
  for (const std::string& watched : watchedPaths(answers_)) {
    record.stamp.push_back("path " + watched + '\t' + signature(watched));
  }
  record.answers = answers_;
  const std::string folder = file.substr(0, file.rfind('/'));
  mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  const std::string text = fontMatchText(record);
  if (text.empty()) return;
  const std::string temporary = file + ".new" + std::to_string(getpid());
  const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) return;
  const bool written = writeWhole(out, text);
  if (close(out) == 0 && written && rename(temporary.c_str(), file.c_str()) == 0) return;
  unlink(temporary.c_str());
}
