#include "layer/regstore.h"

#include "layer/cp1252.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr std::size_t MaxFileBytes = 16u << 20;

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

struct Store {
  std::mutex lock;
  std::optional<std::string> userDir;
  std::optional<std::string> machineDir;
  std::vector<FileStamp> stamps;
  std::shared_ptr<const RegTree> tree;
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

std::string readHead(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[65536];
  while (bytes.size() < MaxFileBytes) {
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, MaxFileBytes - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return bytes;
}

std::shared_ptr<const RegTree> load(const std::vector<FileStamp>& files) {
  auto tree = std::make_shared<RegTree>();
  // Added last wins, so the file of highest precedence goes in last.
  for (auto file = files.rbegin(); file != files.rend(); ++file) {
    tree->add(parseRegFile(readHead(file->path)));
  }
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
    current.tree = load(files);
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
