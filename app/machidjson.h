// The explanation of a machine ID as one JSON object, for scripts and support tools: the
// same facts as the text of machidexplain.h, read the same way. Its fields are described in
// the manual page zkmachid(1).
#pragma once

#include "app/machidexplain.h"
#include "libsys/csysstr.h"

// One JSON object and a line feed, in ASCII (see jsontext.h).
String explainMachineIdJson(const MachineIdFacts& facts);
