// The explanation of a machine ID for support: every adapter the system reports, which one
// gave the ID its address part and how, the drive's geometry and how the sector count was
// read, and the ID. A support person compares two of these to see why an ID changed.
#pragma once

#include "libsys/csysstr.h"
#include "win32/types.h"

// The explanation as lines ending in "\n" (code page 1252); the last line is
// "Maschinenkennung: " followed by the ID, or by "(leer)" when it is empty. id receives the
// ID, made from the same facts the text shows (so it is what GetMachineId gives for them);
// problem receives adapterReadProblem for the adapter query the text shows.
String explainMachineId(String& id, String& problem);

// Why the adapters could not be read, for an adapter query's answer that says so
// (adaptersUnreadable): one line ending in "\n" for each entry that exists but could not
// be read, naming it and what of it could not be read and why, or one line for the
// failure when the system names no entry. Empty for any other answer.
String adapterReadProblem(DWORD adapterStatus);
