// Formula text: texts with formulas in a small subset of TeX notation, turned into plain
// lines for a device that shows characters only.
//
// Greek and operator commands become letters, exponents and roots function notation,
// fractions a slash, indices are written inline, and each matrix "\pmatrix{...}" becomes
// several lines with aligned columns, its rows one below the other at the column where the
// matrix stood.
//
// A command that cannot be converted because its braces are missing or never close stays
// as written, together with the text behind it; the conversion always ends.
#pragma once

#include "libsys/csysstr.h"

// Appends the converted text to lines: one line, or one line per matrix row when the text
// holds matrices. Answers whether lines is not empty afterwards. text itself is not changed.
//
// Should the matrix layout be ended by an EXCEPTION_BREAK (no memory for its arrays), the
// break is absorbed and the text is appended as one line with its matrices as written.
bool convertFormula(const String& text, StringArray& lines);
