// A directory laid out as /sys/class/net for tests of the machine facts, removed again when
// the object goes. SystemMachineFacts(tree.dir(), ...) reads it as the system's adapters.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class NetClassTree {
 public:
  NetClassTree() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zk-netclass-XXXXXX").string();
    root = mkdtemp(pattern.data());
  }
  ~NetClassTree() {
    std::error_code ignored;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root, ignored);
  }
  NetClassTree(const NetClassTree&) = delete;
  NetClassTree& operator=(const NetClassTree&) = delete;

  // An interface as the kernel shows it; an empty text leaves that attribute out.
  void add(const std::string& name, const std::string& type, const std::string& index,
           const std::string& address, bool device = false, const std::string& flags = "0x1003") {
    std::filesystem::create_directories(root / name);
    write(name + "/type", type);
    write(name + "/ifindex", index);
    write(name + "/address", address);
    write(name + "/flags", flags);
    if (device) std::filesystem::create_directory(root / name / "device");
  }

  void write(const std::string& path, const std::string& text) {
    if (!text.empty()) std::ofstream(root / path) << text << '\n';
  }

  // Puts a FIFO in place of an attribute: a reader that waited for a writer would hang.
  bool fifoInstead(const std::string& path) {
    std::filesystem::remove(root / path);
    return mkfifo((root / path).c_str(), 0644) == 0;
  }

  std::string dir() const { return root.string(); }
  std::filesystem::path root;
};
