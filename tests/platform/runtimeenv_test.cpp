/*
 * Checks that the runtime environment reader finds containers and virtual machines from report
 * files written below a scratch root. It also checks that the Windows-shaped GetRuntimeEnvironment
 * answers from a root installed with setRuntimeEnvironmentRoot. Each table case writes its files
 * into a fresh ScratchDir and passes root.host() to readRuntimeEnvironment. found() then reduces
 * the result to one short string, which is compared with the expected text. A FIFO or a directory
 * placed where a report belongs must count as absent, and reading it must not block.
 */
#include "layer/runtimeenv.h"

#include "win32/runtimeenv.h"

#include "scratchdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// What was found, in short: "container NAME", "vm NAME", both joined by ", ", or "nothing";
// "?" stands for a finding without a name.
std::string found(const RuntimeEnvironment& environment) {
  // An empty name becomes "?", so a finding without a name still shows: inContainer with an empty
  // container gives "container ?".
  const auto named = [](const std::string& name) { return name.empty() ? "?" : name; };
  std::string text;
  // The container part is written first. The vm part gets the ", " separator only when text is
  // already set, so both findings read "container X, vm Y".
  if (environment.inContainer) text = "container " + named(environment.container);
  if (environment.inVirtualMachine) {
    text += (text.empty() ? "vm " : ", vm ") + named(environment.virtualMachine);
  }
  // With neither flag set the text stays empty and reads "nothing", which is the expected text of
  // every case without a finding.
  return text.empty() ? "nothing" : text;
}

// Prefix below the root for the firmware identity files; cases append sys_vendor, product_name,
// bios_vendor or board_vendor to it.
const std::string Dmi = "sys/class/dmi/id/";

}  // namespace

TEST(RuntimeEnvironment, ReadsTheSystemsOwnReports) {
  struct Case {
    const char* what;
    Files files;  // path below the root, content
    const char* expected;
  };
  // The environ contents are built with an explicit length so their embedded NULs survive
  // construction. The huge marker is 4 << 20 bytes, 4 MiB; its expected "container ?" shows the
  // file counts as a marker even though no name is taken from it.
  const std::vector<Case> cases = {
      {"nothing reported", {}, "nothing"},
      {"systemd's container marker", {{"run/systemd/container", "docker\n"}}, "container docker"},
      {"the first process's environment",
       {{"proc/1/environ", std::string("PATH=/bin\0container=podman\0HOME=/\0", 35)}},
       "container podman"},
      {"an empty marker and variable say nothing; .dockerenv does",
       {{"run/systemd/container", "\n"},
        {"proc/1/environ", std::string("container=\0", 11)},
        {".dockerenv", ""}},
       "container docker"},
      {"podman's marker file", {{"run/.containerenv", "engine=\"podman\"\n"}}, "container podman"},
      {"a docker control group",
       {{"proc/1/cgroup", "12:cpu:/docker/0123abc\n"}},
       "container docker"},
      {"a host's control group", {{"proc/1/cgroup", "0::/init.scope\n"}}, "nothing"},
      {"a binary marker: a container without a name",
       {{"run/systemd/container", std::string("\x01\xFF\0zz", 5)}},
       "container ?"},
      {"a huge marker is read only in part and names nothing",
       {{"run/systemd/container", std::string(4 << 20, 'x')}},
       "container ?"},
      {"QEMU's firmware",
       {{Dmi + "sys_vendor", "QEMU\n"}, {Dmi + "product_name", "Standard PC (Q35 + ICH9, 2009)"}},
       "vm QEMU"},
      {"a KVM product name before a QEMU vendor",
       {{Dmi + "sys_vendor", "QEMU\n"}, {Dmi + "product_name", "KVM\n"}},
       "vm KVM"},
      {"VMware", {{Dmi + "sys_vendor", "VMware, Inc.\n"}}, "vm VMware"},
      {"VirtualBox", {{Dmi + "sys_vendor", "innotek GmbH\n"}}, "vm VirtualBox"},
      {"Hyper-V",
       {{Dmi + "sys_vendor", "Microsoft Corporation\n"}, {Dmi + "product_name", "Virtual Machine"}},
       "vm Microsoft Hyper-V"},
      {"a real Microsoft machine",
       {{Dmi + "sys_vendor", "Microsoft Corporation\n"}, {Dmi + "product_name", "Surface Pro\n"}},
       "nothing"},
      {"Amazon EC2",
       {{Dmi + "sys_vendor", "Amazon EC2\n"}, {Dmi + "product_name", "m5.large\n"}},
       "vm Amazon EC2"},
      {"Amazon's bare metal",
       {{Dmi + "sys_vendor", "Amazon EC2\n"}, {Dmi + "product_name", "m5.metal\n"}},
       "nothing"},
      {"Google",
       {{Dmi + "sys_vendor", "Google\n"}, {Dmi + "product_name", "Google Compute Engine\n"}},
       "vm Google Compute Engine"},
      {"Xen by its BIOS vendor", {{Dmi + "bios_vendor", "Xen\n"}}, "vm Xen"},
      {"Parallels by its board vendor",
       {{Dmi + "board_vendor", "Parallels Software\n"}},
       "vm Parallels"},
      {"an ordinary vendor", {{Dmi + "sys_vendor", "Dell Inc.\n"}}, "nothing"},
      {"the hypervisor type", {{"sys/hypervisor/type", "xen\n"}}, "vm Xen"},
      {"the processor's hypervisor flag",
       {{"proc/cpuinfo", "processor\t: 0\nflags\t\t: fpu vme hypervisor sse\n\nprocessor\t: 1\n"}},
       "vm ?"},
      {"only the first processor's flags, and only the whole word",
       {{"proc/cpuinfo", "flags\t: fpu hypervisorish\nflags\t: hypervisor\n"}},
       "nothing"},
      {"a container on a virtual machine",
       {{"run/systemd/container", "lxc\n"}, {Dmi + "sys_vendor", "QEMU\n"}},
       "container lxc, vm QEMU"},
  };
  for (const Case& c : cases) {
    // Each case gets its own root, so files written for one case are never seen by the next.
    ScratchDir root;
    for (const auto& [path, content] : c.files) root.write(path, content);
    EXPECT_EQ(found(readRuntimeEnvironment(root.host())), c.expected) << c.what;
  }
}

// A FIFO or a directory where a report belongs is no report; a reader that waited for a
// writer would hang here.
TEST(RuntimeEnvironment, AReportThatIsNoFileCountsAsAbsent) {
  ScratchDir root;
  // Parent directories are made first because mkfifo does not create them. sys_vendor is made a
  // directory, so a directory sits where a vendor file belongs.
  std::filesystem::create_directories(root.host("run/systemd"));
  std::filesystem::create_directories(root.host("sys/class/dmi/id/sys_vendor"));
  ASSERT_EQ(mkfifo(root.host("run/systemd/container").c_str(), 0644), 0);
  std::filesystem::create_directories(root.host("proc"));
  ASSERT_EQ(mkfifo(root.host("proc/cpuinfo").c_str(), 0644), 0);
  // All three reports are a FIFO or a directory, and "nothing" shows each was skipped rather than
  // read. Opening the FIFO for reading would wait for a writer that never comes.
  EXPECT_EQ(found(readRuntimeEnvironment(root.host())), "nothing");
}

TEST(RuntimeEnvironment, TheWindowsShapedCallAnswersFromTheInstalledRoot) {
  ScratchDir root;
  root.write("run/systemd/container", "systemd-nspawn\n");
  root.write("sys/hypervisor/type", "xen\n");
  // The root is process-wide state read by GetRuntimeEnvironment.
  setRuntimeEnvironmentRoot(root.host());
  RUNTIME_ENVIRONMENT environment;
  const BOOL answered = GetRuntimeEnvironment(&environment);
  // The root is reset before any ASSERT can return early, so a failure here cannot leave the
  // scratch root installed for later tests.
  setRuntimeEnvironmentRoot("");
  ASSERT_EQ(answered, TRUE);
  EXPECT_EQ(environment.InContainer, TRUE);
  EXPECT_STREQ(environment.Container, "systemd-nspawn");
  EXPECT_EQ(environment.InVirtualMachine, TRUE);
  // The hypervisor name comes back in the reader's own spelling, not as the file's lower-case text
  // with its newline.
  EXPECT_STREQ(environment.VirtualMachine, "Xen");
  // A null output pointer is refused with FALSE instead of being written through.
  EXPECT_EQ(GetRuntimeEnvironment(nullptr), FALSE);
}
