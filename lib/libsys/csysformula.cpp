#include "libsys/csysformula.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "libsys/csysbreak.h"
#include "libsys/csyscont.h"

namespace {

constexpr const char* BlankOrTab = " \t";
constexpr const char* MatrixCommand = "\\pmatrix{";
constexpr std::uint32_t MatrixCommandLength = 9;

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

void trimBlanks(String& text) {
  text.trimLeft(BlankOrTab);
  text.trimRight(BlankOrTab);
}

// Replaces the last occurrence of oldText by newText until none is left, also where a
// replacement makes a new occurrence. Working from the end matters where occurrences
// overlap: of two blank-framed commands sharing a blank, the later one takes the blank.
// Every replacement made with it shortens the text, so this ends.
void replaceEvery(String& text, const char* oldText, const char* newText) {
  const String to(newText);
  for (SubString at = text.findLast(oldText); !at.isEmpty(); at = text.findLast(oldText)) {
    text.replace(at, to);
  }
}

// A command with a blank on each side goes with both blanks; then the bare command.
void replaceCommand(String& text, const char* command, const char* replacement) {
  String spaced(" ");
  spaced += command;
  spaced += ' ';
  replaceEvery(text, spaced.c_str(), replacement);
  replaceEvery(text, command, replacement);
}

std::uint32_t skipBlanks(const String& text, std::uint32_t pos) {
  while (pos < text.length() && isBlankOrTab(text[pos])) ++pos;
  return pos;
}

// The group "{...}" that begins at pos after blanks and tabs. Braces inside are not
// balanced: the group ends at the first "}". False when no "{" comes or no "}" follows.
bool bracedGroup(const String& text, std::uint32_t pos, std::uint32_t& open, std::uint32_t& close) {
  open = skipBlanks(text, pos);
  return open < text.length() && text[open] == '{' && text.find("}", open + 1, &close);
}

// The "}" that balances a "{" standing just before pos; false when the braces never
// balance.
bool balancingBrace(const String& text, std::uint32_t pos, std::uint32_t& close) {
  std::uint32_t depth = 1;
  for (; pos < text.length(); ++pos) {
    if (text[pos] == '{') {
      ++depth;
    } else if (text[pos] == '}' && --depth == 0) {
      close = pos;
      return true;
    }
  }
  return false;
}

// Converts the last occurrence of command until none is left, so that inner constructs
// are converted before the ones around them. convertAt(text, position, keptLength) answers
// false for an occurrence it cannot convert: that occurrence and everything behind it are
// kept as written, and the step goes on with the text before it. keptLength is the length
// of what has been kept so far. Each conversion of a step must either leave one occurrence
// fewer or shorten the text, so that the step ends.
template <class Convert>
void convertEach(String& text, const char* command, Convert convertAt) {
  String kept;
  for (SubString at = text.findLast(command); !at.isEmpty(); at = text.findLast(command)) {
    const std::uint32_t pos = at.position();
    if (convertAt(text, pos, kept.length())) continue;
    String moved(SubString(text, pos, text.length() - pos));
    moved += kept;
    kept = std::move(moved);
    text.setWidth(pos, true);
  }
  text += kept;
}

// "^{2}" and "^{3}" become the superscript characters, any other "^{x}" " exp(x)".
void convertExponents(String& text) {
  if (!text.find("^{")) return;
  replaceEvery(text, "^{2}", "\xB2");
  replaceEvery(text, "^{3}", "\xB3");
  convertEach(text, "^{", [](String& t, std::uint32_t pos, std::uint32_t) {
    std::uint32_t close = 0;
    if (!t.find("}", pos + 2, &close)) return false;
    String function(" exp(");
    function.append(t.c_str() + pos + 2, close - pos - 2);
    function += ')';
    t.replace(SubString(t, pos, close + 1 - pos), function);
    return true;
  });
}

// "_{x}" becomes x.
void convertIndices(String& text) {
  convertEach(text, "_{", [](String& t, std::uint32_t pos, std::uint32_t) {
    std::uint32_t close = 0;
    if (!t.find("}", pos + 2, &close)) return false;
    t.replace(SubString(t, pos, close + 1 - pos), t.c_str() + pos + 2, close - pos - 2);
    return true;
  });
}

// "\frac{a}{b}" becomes "a/b".
void convertFractions(String& text) {
  convertEach(text, "\\frac", [](String& t, std::uint32_t pos, std::uint32_t) {
    std::uint32_t numeratorOpen = 0;
    std::uint32_t numeratorClose = 0;
    std::uint32_t denominatorOpen = 0;
    std::uint32_t denominatorClose = 0;
    if (!bracedGroup(t, pos + 5, numeratorOpen, numeratorClose) ||
        !bracedGroup(t, numeratorClose + 1, denominatorOpen, denominatorClose)) {
      return false;
    }
    String fraction(SubString(t, numeratorOpen + 1, numeratorClose - numeratorOpen - 1));
    fraction += '/';
    fraction += SubString(t, denominatorOpen + 1, denominatorClose - denominatorOpen - 1);
    t.replace(SubString(t, pos, denominatorClose + 1 - pos), fraction);
    return true;
  });
}

// "\sqrt{x}" becomes " sqrt(x)": the backslash becomes a blank, and so does a tab in front
// of it; any other character in front stays. The ")" goes where the brace that balances
// "{" stood, so braces of a matrix behind the root keep their meaning.
void convertRoots(String& text) {
  convertEach(text, "\\sqrt", [](String& t, std::uint32_t pos, std::uint32_t) {
    const std::uint32_t open = skipBlanks(t, pos + 5);
    std::uint32_t close = 0;
    if (open >= t.length() || t[open] != '{' || !balancingBrace(t, open + 1, close)) {
      return false;
    }
    if (pos > 0 && isBlankOrTab(t[pos - 1])) t[pos - 1] = ' ';
    t[pos] = ' ';
    t[open] = '(';
    t[close] = ')';
    return true;
  });
}

// Adds text's parts between separators, each trimmed of blanks and tabs.
void splitTrimmed(const String& text, char separator, StringArray& parts) {
  const char separatorText[2] = {separator, '\0'};
  for (std::uint32_t from = 0;;) {
    std::uint32_t at = text.length();
    if (!text.find(separatorText, from, &at)) at = text.length();
    String part(SubString(text, from, at - from));
    trimBlanks(part);
    parts.append(part);
    if (at == text.length()) return;
    from = at + 1;
  }
}

// The rows of a matrix body: parted at "\cr" (and at "#"), each trimmed. A "\cr" at the
// very end, as TeX writes it, starts no further row.
StringArray matrixRows(String body) {
  replaceEvery(body, "\\cr ", "#");
  replaceEvery(body, "\\cr", "#");
  StringArray rows;
  splitTrimmed(body, '#', rows);
  if (rows.count() > 1 && rows.last().isEmpty()) rows.erase(rows.count() - 1);
  return rows;
}

// The matrix's rows laid out as "|" + cells + "|". Cells are filled with blanks to a common
// width; a number in the first column takes the width of the widest first cell, and text in
// the last column that of the widest last cell. Numbers are right-aligned, other cells
// left-aligned; a cell wider than its width is never cut.
StringArray layMatrix(const String& body) {
  StringArray rows = matrixRows(body);
  CSysArray<StringArray> cells;
  std::uint32_t columns = 1;
  std::uint32_t longestRow = 0;
  std::uint32_t widestFirst = 0;
  std::uint32_t widestLast = 0;
  for (std::uint32_t i = 0; i < rows.count(); ++i) {
    StringArray& rowCells = cells.append(StringArray());
    splitTrimmed(rows.at(i), '&', rowCells);
    columns = std::max(columns, rowCells.count());
    longestRow = std::max(longestRow, rows.at(i).length());
    widestFirst = std::max(widestFirst, rowCells.at(0).length());
    widestLast = std::max(widestLast, rowCells.last().length());
  }
  const std::uint32_t commonWidth = longestRow / columns + 1;
  for (std::uint32_t i = 0; i < rows.count(); ++i) {
    StringArray& rowCells = cells.at(i);
    const std::uint32_t n = rowCells.count();
    String line("|");
    for (std::uint32_t j = 0; j < n; ++j) {
      String& cell = rowCells.at(j);
      const bool number = cell.isNumber();
      std::uint32_t width = commonWidth;
      if (j == 0 && number) {
        width = widestFirst;
      } else if (j == n - 1 && !number) {
        width = widestLast;
      }
      cell.pad(width, !number);
      line += cell;
    }
    line += '|';
    rows.at(i) = line;
  }
  return rows;
}

struct PlacedMatrix {
  StringArray rows;  // laid out, at least one
  // Where the matrix stood, counted from the end of the text: taking out matrices further
  // left does not move it.
  std::uint32_t fromEnd = 0;
  std::uint32_t column = 0;  // where its rows start in the lines
};

// Takes every balanced "\pmatrix{...}" out of text, from the last to the first, and lays it
// out. A matrix holding another stays as written around the inner one's rows.
void takeMatrices(String& text, CSysArray<PlacedMatrix>& matrices) {
  convertEach(text, MatrixCommand, [&](String& t, std::uint32_t pos, std::uint32_t keptLength) {
    std::uint32_t close = 0;
    if (!balancingBrace(t, pos + MatrixCommandLength, close)) return false;
    for (const PlacedMatrix& inner : matrices) {
      const std::uint32_t at = t.length() + keptLength - inner.fromEnd;
      if (at >= pos && at <= close) return false;
    }
    PlacedMatrix matrix;
    matrix.rows = layMatrix(
        String(SubString(t, pos + MatrixCommandLength, close - pos - MatrixCommandLength)));
    t.replace(SubString(t, pos, close + 1 - pos), "", 0);
    matrix.fromEnd = t.length() + keptLength - pos;
    matrices.append(matrix);
    return true;
  });
}

// The first line is text with each matrix's first row where the matrix stood; each further
// line holds the rows of that index, every one at its matrix's column. A matrix with fewer
// rows than another leaves its place blank on the lines it has no row for.
void placeMatrices(const String& text, CSysArray<PlacedMatrix>& matrices, StringArray& lines) {
  String first;
  std::uint32_t from = 0;
  std::uint32_t rowCount = 0;
  for (std::uint32_t i = matrices.size(); i-- > 0;) {
    PlacedMatrix& matrix = matrices.at(i);
    const std::uint32_t at = text.length() - matrix.fromEnd;
    first.append(text.c_str() + from, at - from);
    matrix.column = first.length();
    first += matrix.rows.at(0);
    from = at;
    rowCount = std::max(rowCount, matrix.rows.count());
  }
  first.append(text.c_str() + from, text.length() - from);
  lines.append(first);
  for (std::uint32_t r = 1; r < rowCount; ++r) {
    String line;
    for (std::uint32_t i = matrices.size(); i-- > 0;) {
      const PlacedMatrix& matrix = matrices.at(i);
      if (r >= matrix.rows.count()) continue;
      line.pad(matrix.column, true);
      line += matrix.rows.at(r);
    }
    lines.append(line);
  }
}

// The lines of text with its matrices laid out; none when it holds no matrix that can be
// laid out, or when the layout is ended by an EXCEPTION_BREAK.
StringArray layOutMatrices(const String& text) {
  StringArray lines;
  if (!text.find("\\pmatrix")) return lines;
  try {
    String rest(text);
    CSysArray<PlacedMatrix> matrices;
    takeMatrices(rest, matrices);
    if (!matrices.empty()) placeMatrices(rest, matrices, lines);
  } catch (const EXCEPTION_BREAK&) {
    // A part of the layout would show the text only in part; the caller shows it whole.
    lines.destroy();
  }
  return lines;
}

}  // namespace

bool convertFormula(const String& text, StringArray& lines) {
  String converted(text);
  replaceCommand(converted, "\\Delta", "D");
  replaceCommand(converted, "\\ast", "*");
  replaceCommand(converted, "\\bf", "");
  convertExponents(converted);
  convertIndices(converted);
  convertFractions(converted);
  convertRoots(converted);
  const StringArray laidOut = layOutMatrices(converted);
  if (laidOut.count() == 0) {
    lines.append(converted);
  } else {
    for (std::uint32_t i = 0; i < laidOut.count(); ++i) lines.append(laidOut.at(i));
  }
  return lines.count() != 0;
}
