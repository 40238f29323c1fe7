// The explanation of a machine ID for support: every adapter the system reports, which one
// gave the ID its address part and how, the drive's geometry and how the sector count was
// read, whether the program runs in a virtual machine or a container, and the ID. A support
// person compares two of these to see why an ID changed.
#pragma once

#include "app/getmachid.h"
#include "libsys/csysstr.h"
#include "win32/adapters.h"
#include "win32/error.h"
#include "win32/runtimeenv.h"
#include "win32/types.h"

#include <vector>

struct ExplainedAdapter {
  IP_ADAPTER_INFO record{};  // as the query gave it; Next is not kept
  bool hardwareBacked = false;
  String addressText;  // adapterAddressText of its address
};

// The facts behind a machine ID, read once, so that every form of the explanation shows the
// same ones and the ID made from them.
struct MachineIdFacts {
  std::vector<ExplainedAdapter> adapters;  // in the order the system reports them
  DWORD adapterStatus = ERROR_SUCCESS;     // the adapter query's answer (visitAdapters)
  String problem;                          // adapterReadProblem(adapterStatus)
  bool diskRead = false;
  DiskGeometry disk;  // valid when diskRead
  RUNTIME_ENVIRONMENT environment{};
  String id;  // what GetMachineId gives for these facts; empty when there is none
};

MachineIdFacts readMachineIdFacts();

// The explanation as lines ending in "\n" (code page 1252); the last line is
// "Maschinenkennung: " followed by the ID, or by "(leer)" when it is empty.
String explainMachineId(const MachineIdFacts& facts);

// The same for the facts of this machine; id and problem receive the facts' id and problem.
String explainMachineId(String& id, String& problem);

// The adapter (0-based) before adapter number which whose address text is the same, or
// INONE. Such an adapter adds nothing to the list the ID is made from.
std::uint32_t sameAddressAs(const MachineIdFacts& facts, std::uint32_t which);

// "Umgebung: ..." without line feed: the virtual machine or the container the facts name.
String environmentLine(const RUNTIME_ENVIRONMENT& environment);

// Why the adapters could not be read, for an adapter query's answer that says so
// (adaptersUnreadable): one line ending in "\n" for each entry that exists but could not
// be read, naming it and what of it could not be read and why, or one line for the
// failure when the system names no entry. Empty for any other answer.
String adapterReadProblem(DWORD adapterStatus);
