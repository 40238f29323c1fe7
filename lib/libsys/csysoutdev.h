// CSysoutDevice: the abstract text output device.
//
// A device receives lines of text with a colour. A concrete device supplies the raw output
// of one line (outputLine) and says whether its lines go through the tab stops
// (usesTabStops); everything else is built here:
//
//   device.setTabStops("10 R25 L40");   // stops at 10 (left), 25 (right), 40 (left)
//   device.write("Name\tMenge\tPreis");  // one line, padded to the stops
//   device.addCell("a");
//   device.addCell("b");
//   device.endRow(STR_EMPTY);           // "a<TAB>b" as one line
//   device.writeFormula("x^2");         // formula text as plain lines
//
// The device write (write) is the way in for every operation except writeText and the
// laid-out table: with tab stops in use it drops carriage returns and lays the
// tab-separated pieces of the text out at the stops; otherwise it hands the text on to
// writeText unchanged. Results of outputLine are passed on to the caller.
//
// Table mode: a concrete device may switch it on (setTableMode). Then headers and cells are
// collected per column and endTable lays the whole table out, each automatic column one
// character wider than its widest text, and writes it line by line with outputLine.
// Without table mode, cells are joined by tab characters into one line per row.
#pragma once

#include <cstdint>
#include <memory>

#include "libsys/csyscolor.h"
#include "libsys/csyscont.h"
#include "libsys/csysstr.h"

class CSysoutDevice {
 public:
  enum Alignment : std::uint32_t { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };

  struct TabStop {
    std::int32_t position;  // INONE (as -1): the piece of this stop stays unpadded
    std::uint32_t right;    // 1: the piece is padded in front
  };

  struct Column {
    std::uint32_t alignment = AlignLeft;
    double width = 0;  // 0 or less: as wide as the widest text plus one
    String header;
    StringArray cells;  // one per row; a row without entry here has an empty cell
  };

  // No tab stops, no columns, no pending cells; current row and column INONE; layout
  // values 1, 1, 1, 1.
  CSysoutDevice();
  CSysoutDevice(const CSysoutDevice&) = delete;
  CSysoutDevice& operator=(const CSysoutDevice&) = delete;
  virtual ~CSysoutDevice();

  // Hands the line to outputLine.
  virtual bool writeText(const String& text, const CSysColor& color);
  // The raw output of one line.
  virtual bool outputLine(const String& text, const CSysColor& color) = 0;
  // Finishes the output (a clipboard device hands its text over here); true by default.
  virtual bool commit();
  // Stores the four layout values; a device overrides it to take them up and calls this.
  virtual void setLayout(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) = 0;
  // Replaces the tab stops by the blank-separated list in text (at most 100, up to the
  // first empty token): each a number with an optional letter before it, "R" for a
  // right-aligned stop ("10 R25 L40").
  virtual void setTabStops(const String& text);
  // Formula text converted to plain lines, joined by line feeds, as one device write.
  virtual bool writeFormula(const String& text);
  // Whether the device write applies carriage-return removal and the tab stops to text.
  virtual bool usesTabStops(const String& text, const CSysColor& color) = 0;
  // Two empty lines, then text; answers the result of the last.
  virtual bool writeParagraph(const String& text);
  // Replaces the columns by one per character of format: "C" centred, "R" right, anything
  // else left (any case). Column i takes its width from tab stop i when there is one.
  virtual void beginTable(const String& format);
  // An empty text starts a new table section (current row and column 0). Otherwise the
  // tab-separated pieces are the column headers in table mode, and a plain line without.
  virtual bool writeHeader(const String& text);
  // Ends the row: writes the pending cells as one line, or text itself when no cell is
  // pending (text is then not used). In table mode the row is kept for endTable, and text
  // gives the row's cells when none was added.
  virtual bool endRow(const String& text);
  virtual bool addCellAt(const String& text);
  // Adds a cell to the current row. An empty cell keeps its place: the cells after it stay
  // in their columns.
  virtual bool addCell(const String& text);
  // Formula text converted to plain lines, joined by line feeds, as one cell.
  virtual bool addFormulaCell(const String& text);
  // Writes a row still pending (and the laid-out table in table mode), forgets the columns
  // and sets current row and column to 0. False when a line could not be written.
  virtual bool endTable();

  // The device write, see the header comment.
  bool write(const String& text, const CSysColor& color = DefaultColor);

  std::uint32_t layoutValue(std::uint32_t i) const { return i < 4 ? layout_[i] : 0; }
  std::uint32_t tabStopCount() const { return state_->tabStops.size(); }
  const TabStop& tabStop(std::uint32_t i) const { return state_->tabStops.at(i); }
  std::uint32_t columnCount() const { return state_->columns.size(); }
  const Column& column(std::uint32_t i) const { return state_->columns.at(i); }
  std::uint32_t currentRow() const { return state_->currentRow; }
  std::uint32_t currentColumn() const { return state_->currentColumn; }
  bool tableMode() const { return state_->tableMode; }
  const String& pendingLine() const { return state_->pending; }

 protected:
  void setTableMode(bool on) { state_->tableMode = on; }

 private:
  struct State {
    CSysArray<TabStop> tabStops;
    CSysArray<Column> columns;
    std::uint32_t currentRow = INONE;
    std::uint32_t currentColumn = INONE;
    bool tableMode = false;
    String pending;
    bool rowPending = false;  // at least one cell is in pending, possibly an empty one
  };

  String laidOutAtTabStops(String text) const;
  // The width of column i from the tab stops: position(i) - position(i - 1), -1 for a stop
  // without position; 0 when there is no stop i.
  double tabStopWidth(std::uint32_t i) const;

  // Table mode.
  Column& columnAt(std::uint32_t i);
  void setCell(std::uint32_t row, std::uint32_t col, const String& text);
  void addCellsOf(const String& line);
  bool writeTable();

  std::uint32_t layout_[4] = {1, 1, 1, 1};
  std::unique_ptr<State> state_;
};
