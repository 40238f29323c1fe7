#include "libsys/csysoutdev.h"

#include <cstdint>

#include "libsys/csyschar.h"
#include "libsys/csysformula.h"

namespace {

constexpr std::int32_t MaxTabStops = 100;
// A stop whose position is INONE, as the signed position holds it.
constexpr std::int32_t NoPosition = -1;

// The plain lines of a formula text, joined by line feeds.
String formulaText(const String& text) {
  StringArray lines;
  convertFormula(text, lines);
  String joined;
  for (std::uint32_t i = 0; i < lines.count(); ++i) {
    if (i > 0) joined += STR_NEWLINE;
    joined += lines.at(i);
  }
  return joined;
}

// The field width of a laid-out column: a fixed width as given (a width beyond 32 bits
// pads nothing), an automatic one as the widest text plus one.
std::uint32_t fieldWidth(const CSysoutDevice::Column& column, std::uint32_t rows) {
  if (column.width > 0) {
    return column.width < static_cast<double>(INONE) ? static_cast<std::uint32_t>(column.width)
                                                     : INONE;
  }
  std::uint32_t widest = column.header.length();
  for (std::uint32_t r = 0; r < rows && r < column.cells.count(); ++r) {
    if (column.cells.at(r).length() > widest) widest = column.cells.at(r).length();
  }
  return widest + 1;
}

String alignedCell(const String& text, std::uint32_t alignment, std::uint32_t width) {
  String cell(text);
  switch (alignment) {
    case CSysoutDevice::AlignRight:
      cell += ' ';
      cell.pad(width, false);
      break;
    case CSysoutDevice::AlignCentre:
      if (width != INONE && width > cell.length()) {
        cell.pad(cell.length() + (width - cell.length()) / 2, false);
      }
      cell.pad(width, true);
      break;
    default:
      cell.pad(width, true);
      break;
  }
  return cell;
}

// Current row and column count from 0 in a table that has not been started explicitly.
std::uint32_t startedAtZero(std::uint32_t index) { return index == INONE ? 0 : index; }

}  // namespace

CSysoutDevice::CSysoutDevice() : state_(std::make_unique<State>()) {}

CSysoutDevice::~CSysoutDevice() = default;

bool CSysoutDevice::writeText(const String& text, const CSysColor& color) {
  return outputLine(text, color);
}

bool CSysoutDevice::commit() { return true; }

void CSysoutDevice::setLayout(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  layout_[0] = a;
  layout_[1] = b;
  layout_[2] = c;
  layout_[3] = d;
}

void CSysoutDevice::setTabStops(const String& text) {
  state_->tabStops.destroy();
  for (std::int32_t i = 0; i < MaxTabStops; ++i) {
    String stop(text.token(STR_BLANK.c_str(), i));
    if (stop.isEmpty()) break;
    stop.makeUpper();
    const char first = stop.firstChar();
    if (first != '-' && !isDigit(static_cast<unsigned char>(first))) stop.cutHead(1);
    state_->tabStops.append({stop.intOfWord(STR_BLANK.c_str(), 0), first == 'R' ? 1u : 0u});
  }
}

bool CSysoutDevice::writeFormula(const String& text) { return write(formulaText(text)); }

bool CSysoutDevice::writeParagraph(const String& text) {
  write(STR_EMPTY);
  write(STR_EMPTY);
  return write(text);
}

void CSysoutDevice::beginTable(const String& format) {
  state_->columns.clear();
  for (std::uint32_t i = 0; i < format.length(); ++i) {
    const unsigned char kind = toUpper(static_cast<unsigned char>(format[i]));
    Column column;
    column.alignment = kind == 'C' ? AlignCentre : kind == 'R' ? AlignRight : AlignLeft;
    column.width = tabStopWidth(i);
    state_->columns.append(column);
  }
  if (state_->tableMode) state_->currentRow = state_->currentColumn = 0;
}

bool CSysoutDevice::writeHeader(const String& text) {
  State& s = *state_;
  if (text.isEmpty()) {
    // In table mode the rows collected so far stay: a row still open is ended instead.
    if (s.tableMode) {
      s.currentRow = startedAtZero(s.currentRow) + (startedAtZero(s.currentColumn) > 0 ? 1 : 0);
    } else {
      s.currentRow = 0;
    }
    s.currentColumn = 0;
    return true;
  }
  if (!s.tableMode) return write(text);
  const std::uint32_t pieces = text.countChar('\t') + 1;
  for (std::uint32_t i = 0; i < pieces; ++i) {
    columnAt(i).header = text.token(STR_TAB.c_str(), static_cast<std::int32_t>(i));
  }
  return true;
}

bool CSysoutDevice::endRow(const String& text) {
  State& s = *state_;
  if (s.tableMode) {
    if (startedAtZero(s.currentColumn) == 0 && !text.isEmpty()) addCellsOf(text);
    s.currentRow = startedAtZero(s.currentRow) + 1;
    s.currentColumn = 0;
    return true;
  }
  if (!s.rowPending) return write(text);
  const String line(s.pending);
  s.pending.clear();
  s.rowPending = false;
  return write(line);
}

bool CSysoutDevice::addCellAt(const String& text) { return addCell(text); }

bool CSysoutDevice::addCell(const String& text) {
  State& s = *state_;
  if (s.tableMode) {
    const std::uint32_t col = startedAtZero(s.currentColumn);
    setCell(startedAtZero(s.currentRow), col, text);
    s.currentColumn = col + 1;
    return true;
  }
  if (s.rowPending) s.pending += STR_TAB;
  s.pending += text;
  s.rowPending = true;
  return true;
}

bool CSysoutDevice::addFormulaCell(const String& text) { return addCell(formulaText(text)); }

bool CSysoutDevice::endTable() {
  State& s = *state_;
  bool written = true;
  if (s.tableMode) {
    if (startedAtZero(s.currentColumn) > 0) endRow(STR_EMPTY);
    written = writeTable();
  } else if (s.rowPending) {
    written = endRow(STR_EMPTY);
  }
  s.columns.clear();
  s.currentRow = s.currentColumn = 0;
  return written;
}

bool CSysoutDevice::write(const String& text, const CSysColor& color) {
  if (!usesTabStops(text, color)) return writeText(text, color);
  String copy(text);
  copy.removeChars("\r");
  if (state_->tabStops.empty()) return writeText(copy, color);
  return writeText(laidOutAtTabStops(copy), color);
}

// One piece per stop, cut from the front of text; what lies behind the last stop's piece
// is dropped. A stop at or before the previous one (or without position) leaves its piece
// as it is.
String CSysoutDevice::laidOutAtTabStops(String text) const {
  String line;
  std::int64_t previous = 0;
  for (const TabStop& stop : state_->tabStops) {
    String piece = text.cutFirstToken(STR_TAB, true);
    const std::int64_t width = std::int64_t{stop.position} - previous;
    if (stop.position != NoPosition && width > 0) {
      piece.pad(static_cast<std::uint32_t>(width), stop.right == 0);
    }
    line += piece;
    previous = stop.position;
  }
  return line;
}

double CSysoutDevice::tabStopWidth(std::uint32_t i) const {
  const CSysArray<TabStop>& stops = state_->tabStops;
  if (i >= stops.size()) return 0;
  if (stops.at(i).position == NoPosition) return -1;
  const std::int64_t previous = i > 0 ? stops.at(i - 1).position : 0;
  return static_cast<double>(std::int64_t{stops.at(i).position} - previous);
}

CSysoutDevice::Column& CSysoutDevice::columnAt(std::uint32_t i) {
  while (state_->columns.size() <= i) state_->columns.append(Column());
  return state_->columns.at(i);
}

void CSysoutDevice::setCell(std::uint32_t row, std::uint32_t col, const String& text) {
  StringArray& cells = columnAt(col).cells;
  if (cells.count() <= row) cells.setCount(row + 1);
  cells.at(row) = text;
}

void CSysoutDevice::addCellsOf(const String& line) {
  const std::uint32_t pieces = line.countChar('\t') + 1;
  for (std::uint32_t i = 0; i < pieces; ++i) {
    addCell(String(line.token(STR_TAB.c_str(), static_cast<std::int32_t>(i))));
  }
}

// The header line, when any column has a header, then every row, each cell aligned in its
// column's field.
bool CSysoutDevice::writeTable() {
  const CSysArray<Column>& columns = state_->columns;
  const std::uint32_t rows = startedAtZero(state_->currentRow);
  CSysArray<std::uint32_t> widths;
  bool headers = false;
  for (const Column& column : columns) {
    widths.append(fieldWidth(column, rows));
    headers = headers || !column.header.isEmpty();
  }
  bool written = true;
  if (headers) {
    String line;
    for (std::uint32_t c = 0; c < columns.size(); ++c) {
      line += alignedCell(columns.at(c).header, columns.at(c).alignment, widths.at(c));
    }
    written = outputLine(line, DefaultColor) && written;
  }
  for (std::uint32_t r = 0; r < rows; ++r) {
    String line;
    for (std::uint32_t c = 0; c < columns.size(); ++c) {
      const StringArray& cells = columns.at(c).cells;
      const String& text = r < cells.count() ? cells.at(r) : STR_EMPTY;
      line += alignedCell(text, columns.at(c).alignment, widths.at(c));
    }
    written = outputLine(line, DefaultColor) && written;
  }
  return written;
}
