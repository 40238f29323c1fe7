// The information box about a file: what fileInfoText (csysfileinfo.h) says about it,
// line by line, followed by a list of further facts, each on a line of its own as
// "key:<TAB>value". A task-modal information box without owner, titled "Zentik".
#pragma once

#include "libsys/csysstr.h"

void showFileInfoBox(const String& path, const String& version, const String& title,
                     const StringPairArray& facts);
