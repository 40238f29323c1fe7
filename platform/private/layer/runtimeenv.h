// Reading the system's reports on virtual machines and containers below a root directory,
// so that tests can lay out a fixture of their own in place of "/".
#pragma once

#include <string>

struct RuntimeEnvironment {
  bool inVirtualMachine = false;
  std::string virtualMachine;  // empty: a hypervisor the reports do not name
  bool inContainer = false;
  std::string container;  // empty: a container whose manager gives no usable name
};

// What the reports below root say (root "/" for the running system; paths such as
// ROOT/proc/1/environ and ROOT/sys/class/dmi/id/sys_vendor). A container is found from, in
// this order: run/systemd/container, "container=" in proc/1/environ, run/.containerenv
// (podman), .dockerenv (docker), names of container managers in proc/1/cgroup. A virtual
// machine from the vendor and product names in sys/class/dmi/id, then sys/hypervisor/type,
// then the "hypervisor" flag in proc/cpuinfo. Names longer than RUNTIME_NAME_LENGTH or with
// characters outside printable ASCII are not used (the finding stays, without its name).
RuntimeEnvironment readRuntimeEnvironment(const std::string& root);

// The root that GetRuntimeEnvironment reads; an empty root goes back to "/".
void setRuntimeEnvironmentRoot(const std::string& root);
