#include "layer/regstore.h"

#include "layer/cp1252.h"
#include "win32/console.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct FileStamp {
  std::string path;
  dev_t device;
  ino_t inode;
  off_t size;
  std::int64_t modifiedSeconds;
  long modifiedNanoseconds;

  bool operator==(const FileStamp& other) const {
    return std::tie(path, device, inode, size, modifiedSeconds, modifiedNanoseconds) ==
           std::tie(other.path, other.device, other.inode, other.size, other.modifiedSeconds,
                    other.modifiedNanoseconds);
  }
};

// Why a file was not used, or not all of it.
enum class Problem { TooLarge, TooManyNodes, DeepKeys };

struct Store {
  std::mutex lock;
  std::optional<std::string> userDir;
  std::optional<std::string> machineDir;
  std::vector<FileStamp> stamps;
  RegLimits limits = RegDefaultLimits;
  std::shared_ptr<const RegTree> tree;
  std::set<std::pair<std::string, Problem>> told;  // what the user was told of, by path
};

Store& store() {
  static Store* theStore = new Store;  // outlives every static destructor
  return *theStore;
}

std::string defaultUserDir() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/zentik/registry";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/zentik/registry";
}

bool isRegFile(std::string_view name) {
  return name.size() > 4 && cp1252UpperCase(name.substr(name.size() - 4)) == ".REG";
}

// The .reg files of a directory in byte order of their names; none when it is missing.
std::vector<FileStamp> filesOf(const std::string& dir) {
  std::vector<FileStamp> files;
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return files;
  while (const dirent* entry = readdir(listing)) {
    if (!isRegFile(entry->d_name)) continue;
    const std::string path = dir + "/" + entry->d_name;
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    files.push_back({path, status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                     status.st_mtim.tv_nsec});
  }
  closedir(listing);
  std::sort(files.begin(), files.end(),
            [](const FileStamp& a, const FileStamp& b) { return a.path < b.path; });
  return files;
}

// At most limit bytes of a file from its start; nothing when it cannot be read. Room for
// the expected size is taken at once.
std::optional<std::string> readHead(const std::string& path, std::size_t expected,
                                    std::size_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes(std::in_place);
  bytes->reserve(std::min(expected, limit));
  char buffer[65536];
  while (bytes->size() < limit) {
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, limit - bytes->size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) bytes.reset();
    if (got <= 0) break;
    bytes->append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return bytes;
}

std::string sizeText(std::size_t bytes) {
  constexpr std::size_t MiB = 1u << 20;
  return bytes % MiB == 0 ? std::to_string(bytes / MiB) + " MiB" : std::to_string(bytes) + " Bytes";
}

std::string problemText(Problem problem, const RegLimits& limits) {
  switch (problem) {
    case Problem::TooLarge:
      return std::string("wird nicht gelesen: sie ist gr\xF6\xDF") + "er als " +
             sizeText(limits.fileBytes) + ".";
    case Problem::TooManyNodes:
      return "wird nicht gelesen: sie enth\xE4lt mehr als " + std::to_string(limits.fileNodes) +
             " Schl\xFCssel und Werte.";
    case Problem::DeepKeys:
      return "wird ohne ihre Schl\xFCssel gelesen, die tiefer als " +
             std::to_string(limits.keyDepth) + " Ebenen liegen.";
  }
  return {};
}

// One line on standard error, the first time only for this file and problem.
void tell(Store& current, const std::string& path, Problem problem) {
  if (!current.told.emplace(path, problem).second) return;
  const std::string line = "Registrierungsdatei \"" + cp1252FromUtf8(path) + "\" " +
                           problemText(problem, current.limits) + "\n";
  WriteConsoleA(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                nullptr, nullptr);
}

void addFile(Store& current, RegTree& tree, const FileStamp& file) {
  const std::size_t limit = current.limits.fileBytes;
  RegFileOutcome outcome;
  if (static_cast<std::uintmax_t>(file.size) > limit) {
    outcome.tooLarge = true;
  } else {
    // One byte more than allowed shows a file that grew after it was listed.
    const std::optional<std::string> bytes =
        readHead(file.path, static_cast<std::size_t>(file.size) + 1, limit + 1);
    if (!bytes) return;
    outcome = tree.addFile(*bytes, current.limits);
  }
  if (outcome.tooLarge) tell(current, file.path, Problem::TooLarge);
  if (outcome.tooManyNodes) tell(current, file.path, Problem::TooManyNodes);
  if (outcome.deepKeys > 0) tell(current, file.path, Problem::DeepKeys);
}

std::shared_ptr<const RegTree> load(Store& current, const std::vector<FileStamp>& files) {
  auto tree = std::make_shared<RegTree>();
  // Added last wins, so the file of highest precedence goes in last.
  for (auto file = files.rbegin(); file != files.rend(); ++file) addFile(current, *tree, *file);
  return tree;
}

}  // namespace

std::shared_ptr<const RegTree> registryStore() {
  Store& current = store();
  std::lock_guard<std::mutex> guard(current.lock);
  std::vector<FileStamp> files = filesOf(current.userDir.value_or(defaultUserDir()));
  std::vector<FileStamp> machine = filesOf(current.machineDir.value_or("/etc/zentik/registry"));
  files.insert(files.end(), machine.begin(), machine.end());
  if (!current.tree || files != current.stamps) {
    current.tree = load(current, files);
    current.stamps = std::move(files);
  }
  return current.tree;
}

void setRegistryStoreDirectories(const char* userDir, const char* machineDir) {
  Store& current = store();
  std::lock_guard<std::mutex> guard(current.lock);
  current.userDir = userDir != nullptr ? std::optional<std::string>(userDir) : std::nullopt;
  current.machineDir =
      machineDir != nullptr ? std::optional<std::string>(machineDir) : std::nullopt;
  current.tree.reset();
}

void setRegistryStoreLimits(const RegLimits* limits) {
  Store& current = store();
  std::lock_guard<std::mutex> guard(current.lock);
  current.limits = limits != nullptr ? *limits : RegDefaultLimits;
  current.tree.reset();
}
