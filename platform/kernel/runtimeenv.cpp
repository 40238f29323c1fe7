#include "win32/runtimeenv.h"

#include "layer/runtimeenv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// Bounds of what is read of each report. The one-line reports are short; the first process's
// environment and control groups and the processor list are longer, and only their start is
// needed (the flags of the first processor come early in /proc/cpuinfo).
constexpr std::size_t LineLimit = 256;
constexpr std::size_t ListLimit = 64 * 1024;
constexpr std::size_t CpuInfoLimit = 256 * 1024;

std::string runtimeRoot = "/";

std::string below(const std::string& root, std::string_view path) {
  std::string full = root;
  if (full.empty() || full.back() != '/') full += '/';
  full += path;
  return full;
}

// Up to limit bytes of a regular file; nothing for anything else or when it cannot be read.
// Opened without waiting, so a FIFO in place of a report cannot block the reader.
std::optional<std::string> readReport(const std::string& path, std::size_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info;
  std::optional<std::string> text;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    text.emplace(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
      const ssize_t part = read(fd, text->data() + got, limit - got);
      if (part < 0 && errno == EINTR) continue;
      if (part <= 0) break;
      got += static_cast<std::size_t>(part);
    }
    text->resize(got);
  }
  close(fd);
  return text;
}

bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string_view firstLine(std::string_view text) {
  text = text.substr(0, std::min(text.find('\n'), text.size()));
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// A name as it may be shown: printable ASCII without blanks, short enough for the record.
std::string usableName(std::string_view text) {
  if (text.size() > RUNTIME_NAME_LENGTH) return {};
  const bool printable =
      std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < '\x7F'; });
  return printable ? std::string(text) : std::string();
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// --- Containers ---

// The value of "container=" among the NUL-separated entries of a process's environment.
std::optional<std::string_view> containerVariable(std::string_view entries) {
  constexpr std::string_view Key = "container=";
  while (!entries.empty()) {
    const std::size_t end = std::min(entries.find('\0'), entries.size());
    const std::string_view entry = entries.substr(0, end);
    if (startsWith(entry, Key)) return entry.substr(Key.size());
    entries.remove_prefix(std::min(end + 1, entries.size()));
  }
  return std::nullopt;
}

struct CgroupHint {
  const char* fragment;
  const char* manager;
};

// Path pieces that container managers give the control groups of their containers.
constexpr CgroupHint CgroupHints[] = {
    {"/docker/", "docker"},
    {"/docker-", "docker"},
    {"/libpod-", "podman"},
    {"/lxc/", "lxc"},
    {"/lxc.payload", "lxc"},
    {"/kubepods", "kubernetes"},
    {"/machine.slice/systemd-nspawn", "systemd-nspawn"},
};

std::optional<std::string> cgroupManager(std::string_view cgroups) {
  for (const CgroupHint& hint : CgroupHints) {
    if (cgroups.find(hint.fragment) != std::string_view::npos) return hint.manager;
  }
  return std::nullopt;
}

std::optional<std::string> containerName(const std::string& root) {
  // An empty marker or variable says nothing; the later reports may still.
  const auto marker = readReport(below(root, "run/systemd/container"), LineLimit);
  if (marker && !firstLine(*marker).empty()) return usableName(firstLine(*marker));
  const auto processEnvironment = readReport(below(root, "proc/1/environ"), ListLimit);
  const auto variable = processEnvironment ? containerVariable(*processEnvironment) : std::nullopt;
  if (variable && !variable->empty()) return usableName(*variable);
  if (exists(below(root, "run/.containerenv"))) return std::string("podman");
  if (exists(below(root, ".dockerenv"))) return std::string("docker");
  if (auto cgroups = readReport(below(root, "proc/1/cgroup"), ListLimit)) {
    return cgroupManager(*cgroups);
  }
  return std::nullopt;
}

// --- Virtual machines ---

struct FirmwareNames {
  std::string sysVendor, productName, boardVendor, biosVendor;
};

struct VendorRule {
  const char* prefix;
  const char* hypervisor;
};

// Beginnings of the firmware's vendor or product names that hypervisors and clouds use;
// earlier rows win (a KVM product name names the hypervisor better than a QEMU vendor).
constexpr VendorRule VendorRules[] = {
    {"KVM", "KVM"},
    {"Amazon EC2", "Amazon EC2"},
    {"Google Compute Engine", "Google Compute Engine"},
    {"QEMU", "QEMU"},
    {"VMware", "VMware"},
    {"VMW", "VMware"},
    {"innotek GmbH", "VirtualBox"},
    {"VirtualBox", "VirtualBox"},
    {"Xen", "Xen"},
    {"Parallels", "Parallels"},
    {"Bochs", "Bochs"},
    {"BHYVE", "bhyve"},
    {"Apple Virtualization", "Apple Virtualization"},
};

FirmwareNames readFirmwareNames(const std::string& root) {
  const auto name = [&](const char* file) {
    const auto text = readReport(below(root, std::string("sys/class/dmi/id/") + file), LineLimit);
    return text ? std::string(firstLine(*text)) : std::string();
  };
  return {name("sys_vendor"), name("product_name"), name("board_vendor"), name("bios_vendor")};
}

std::optional<std::string> firmwareHypervisor(const FirmwareNames& firmware) {
  // Microsoft sells real machines too; only its virtual ones call themselves this.
  if (startsWith(firmware.sysVendor, "Microsoft Corporation") &&
      startsWith(firmware.productName, "Virtual Machine")) {
    return "Microsoft Hyper-V";
  }
  // Amazon's bare-metal instances carry its vendor name but run on no hypervisor.
  const std::string_view product = firmware.productName;
  const bool bareMetal = product.size() >= 6 && product.substr(product.size() - 6) == ".metal";
  for (const VendorRule& rule : VendorRules) {
    for (const std::string* field : {&firmware.sysVendor, &firmware.productName,
                                     &firmware.boardVendor, &firmware.biosVendor}) {
      if (!startsWith(*field, rule.prefix)) continue;
      if (bareMetal && std::strcmp(rule.hypervisor, "Amazon EC2") == 0) break;
      return rule.hypervisor;
    }
  }
  return std::nullopt;
}

std::optional<std::string> hypervisorType(const std::string& root) {
  const auto text = readReport(below(root, "sys/hypervisor/type"), LineLimit);
  if (!text) return std::nullopt;
  const std::string_view type = firstLine(*text);
  if (type.empty()) return std::nullopt;
  return type == "xen" ? std::string("Xen") : usableName(type);
}

// Whether the first "flags" line of /proc/cpuinfo holds the word "hypervisor".
bool hypervisorFlag(const std::string& root) {
  const auto text = readReport(below(root, "proc/cpuinfo"), CpuInfoLimit);
  if (!text) return false;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (!startsWith(line, "flags")) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view flags = line.substr(colon + 1);
    while (!flags.empty()) {
      const std::size_t start = flags.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      flags.remove_prefix(start);
      const std::size_t stop = std::min(flags.find_first_of(" \t"), flags.size());
      if (flags.substr(0, stop) == "hypervisor") return true;
      flags.remove_prefix(stop);
    }
    return false;
  }
  return false;
}

std::optional<std::string> virtualMachineName(const std::string& root) {
  if (auto name = firmwareHypervisor(readFirmwareNames(root))) return name;
  if (auto name = hypervisorType(root)) return name;
  if (hypervisorFlag(root)) return std::string();
  return std::nullopt;
}

void copyName(char* field, const std::string& name) {
  const std::size_t length = std::min<std::size_t>(name.size(), RUNTIME_NAME_LENGTH);
  std::memcpy(field, name.data(), length);
  field[length] = '\0';
}

}  // namespace

RuntimeEnvironment readRuntimeEnvironment(const std::string& root) {
  RuntimeEnvironment environment;
  if (auto name = containerName(root)) {
    environment.inContainer = true;
    environment.container = std::move(*name);
  }
  if (auto name = virtualMachineName(root)) {
    environment.inVirtualMachine = true;
    environment.virtualMachine = std::move(*name);
  }
  return environment;
}

void setRuntimeEnvironmentRoot(const std::string& root) { runtimeRoot = root.empty() ? "/" : root; }

BOOL GetRuntimeEnvironment(RUNTIME_ENVIRONMENT* environment) {
  if (environment == nullptr) return FALSE;
  const RuntimeEnvironment found = readRuntimeEnvironment(runtimeRoot);
  environment->InVirtualMachine = found.inVirtualMachine ? TRUE : FALSE;
  copyName(environment->VirtualMachine, found.virtualMachine);
  environment->InContainer = found.inContainer ? TRUE : FALSE;
  copyName(environment->Container, found.container);
  return TRUE;
}
