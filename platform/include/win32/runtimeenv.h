// Whether the program runs in a virtual machine or a container, and in which, as the system
// itself reports it. This layer's own (no Windows call): a support person reading how a
// machine ID came about needs to know that the "hardware" address may be a virtual one.
#pragma once

#include "win32/types.h"

constexpr UINT RUNTIME_NAME_LENGTH = 32;

struct RUNTIME_ENVIRONMENT {
  BOOL InVirtualMachine;  // the kernel runs under a hypervisor
  // The hypervisor or cloud ("KVM", "QEMU", "VMware", "Microsoft Hyper-V", "Amazon EC2", ...),
  // NUL-terminated; empty when the system reports a hypervisor without naming it.
  char VirtualMachine[RUNTIME_NAME_LENGTH + 1];
  BOOL InContainer;  // the program runs in a container
  // The container manager as it names itself ("docker", "podman", "lxc", "systemd-nspawn",
  // ...), NUL-terminated; empty when a container is evident but no usable name is reported.
  char Container[RUNTIME_NAME_LENGTH + 1];
};

// Fills *environment from the system's own reports: for a container the container manager's
// marker files and the first process's environment and control groups, for a virtual
// machine the firmware's vendor and product names, the hypervisor type and the processor's
// hypervisor flag. Both can hold at once (a container on a virtual machine). A report that
// cannot be read counts as absent; every report is read only up to a small bound, so a huge
// or binary file, or a FIFO in its place, neither blocks nor floods the caller. FALSE only
// for a null environment.
BOOL GetRuntimeEnvironment(RUNTIME_ENVIRONMENT* environment);
