// The virtual machine and container reports on arbitrary contents: the first byte chooses
// which report file the rest becomes (the others are absent). Whatever it holds, the reader
// returns, and every name it gives is short printable ASCII, as the line that shows it
// relies on: a name read from a report has no blanks, a known vendor's name ("Amazon EC2")
// may have one between its words, never at an end.
#include "layer/runtimeenv.h"

#include "win32/runtimeenv.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const Reports[] = {
    "run/systemd/container",
    "proc/1/environ",
    "proc/1/cgroup",
    "sys/class/dmi/id/sys_vendor",
    "sys/class/dmi/id/product_name",
    "sys/class/dmi/id/board_vendor",
    "sys/class/dmi/id/bios_vendor",
    "sys/hypervisor/type",
    "proc/cpuinfo",
};
constexpr std::size_t ReportCount = sizeof Reports / sizeof Reports[0];

// The root, made once per run and removed at its end; each input leaves one report in it.
class Root {
 public:
  Root() {
    std::string pattern = (fs::temp_directory_path() / "zk-runtimeenv-fuzz-XXXXXX").string();
    path = mkdtemp(pattern.data());
    for (const char* report : Reports) fs::create_directories((path / report).parent_path());
  }
  ~Root() { fs::remove_all(path); }
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;

  void only(std::size_t which, const std::string& content) {
    for (const char* report : Reports) fs::remove(path / report);
    std::ofstream(path / Reports[which], std::ios::binary) << content;
  }

  fs::path path;
};

void checkName(const std::string& name) {
  if (name.size() > RUNTIME_NAME_LENGTH) std::abort();
  if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) std::abort();
  for (char c : name) {
    if (c < ' ' || c >= '\x7F') std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static Root root;
  root.only(data[0] % ReportCount, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const RuntimeEnvironment found = readRuntimeEnvironment(root.path.string());
  checkName(found.container);
  checkName(found.virtualMachine);
  if (!found.inContainer && !found.container.empty()) std::abort();
  if (!found.inVirtualMachine && !found.virtualMachine.empty()) std::abort();
  return 0;
}
