#include "libsys/csysoutdev.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libsys/csyscolor.h"
#include "outdevtestsupport.h"
#include "strtestsupport.h"

using Lines = std::vector<std::string>;

TEST(CSysoutDevice, StartsEmptyWithLayoutOnes) {
  RecordingDevice device;
  EXPECT_EQ(device.tabStopCount(), 0u);
  EXPECT_EQ(device.columnCount(), 0u);
  EXPECT_EQ(device.currentRow(), INONE);
  EXPECT_EQ(device.currentColumn(), INONE);
  EXPECT_FALSE(device.tableMode());
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(device.layoutValue(i), 1u);
  device.setLayout(0, 2, 3, 4);
  EXPECT_EQ(device.layoutValue(0), 0u);
  EXPECT_EQ(device.layoutValue(3), 4u);
  EXPECT_TRUE(device.commit());
}

TEST(CSysoutDevice, SetTabStopsReadsPositionsAndAlignment) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::int32_t, std::uint32_t>> stops;  // position, right-aligned
  };
  const Case cases[] = {
      {"10 R25 L40", {{10, 0}, {25, 1}, {40, 0}}},
      {"r5 -3 7", {{5, 1}, {-3, 0}, {7, 0}}},
      {"10  20", {{10, 0}}},  // counting ends at the first empty token
      {" 10", {}},
      {"", {}},
      {"R", {{0, 1}}},
      {"x12", {{12, 0}}},
  };
  for (const Case& c : cases) {
    RecordingDevice device;
    device.setTabStops("1 2 3 4");
    device.setTabStops(c.text);
    ASSERT_EQ(device.tabStopCount(), c.stops.size()) << c.text;
    for (std::uint32_t i = 0; i < c.stops.size(); ++i) {
      EXPECT_EQ(device.tabStop(i).position, c.stops[i].first) << c.text << " stop " << i;
      EXPECT_EQ(device.tabStop(i).right, c.stops[i].second) << c.text << " stop " << i;
    }
  }
}

TEST(CSysoutDevice, SetTabStopsTakesAtMostHundred) {
  std::string list;
  for (int i = 1; i <= 120; ++i) list += std::to_string(i) + " ";
  RecordingDevice device;
  device.setTabStops(list.c_str());
  ASSERT_EQ(device.tabStopCount(), 100u);
  EXPECT_EQ(device.tabStop(99).position, 100);
}

TEST(CSysoutDevice, DeviceWriteLaysTextOutAtTabStops) {
  struct Case {
    const char* stops;
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"", "a\r\nb", "a\nb"},
      {"", "a\tb", "a\tb"},
      {"5 R10", "x\ty\tz", "x        y"},  // text behind the last stop is not written
      {"5 R10", "abc", "abc       "},      // missing pieces are empty
      {"5 R10", "\ty", "         y"},      // an empty first piece keeps its place
      {"3", "abcdef\tz", "abcdef"},        // a longer piece stays whole
      {"R4", "a\r\tb", "   a"},
      {"10 5", "a\tb", "a         b"},  // a stop before the previous one pads nothing
      {"10 R5", "a\tb", "a         b"},
      {"-1 5", "a\tb", "ab     "},  // no position: unpadded; next width from -1
      {"0 0 3", "a\tb\tc", "abc  "},
  };
  for (const Case& c : cases) {
    RecordingDevice device;
    device.setTabStops(c.stops);
    EXPECT_TRUE(device.write(c.text));
    EXPECT_EQ(device.lines, Lines{c.line}) << c.stops << " / " << c.text;
  }
}

TEST(CSysoutDevice, DeviceWriteLeavesTextAloneWhenTabStopsAreNotUsed) {
  RecordingDevice device;
  device.tabStopsInUse = false;
  device.setTabStops("5 R10");
  device.write("a\r\tb\tc", CSysColor(3));
  EXPECT_EQ(device.lines, Lines{"a\r\tb\tc"});
  EXPECT_EQ(device.colors, Lines{"3"});
}

TEST(CSysoutDevice, DeviceWritePassesColourAndResultOn) {
  RecordingDevice device;
  device.write("a");
  device.write("b", CSysColor(255, 0, 0));
  EXPECT_EQ(device.colors, (Lines{"", "255,0,0,1.000"}));
  device.accepts = false;
  EXPECT_FALSE(device.write("c"));
  EXPECT_FALSE(device.writeParagraph("d"));
}

TEST(CSysoutDevice, WriteParagraphPutsTwoEmptyLinesFirst) {
  RecordingDevice device;
  EXPECT_TRUE(device.writeParagraph("Absatz"));
  EXPECT_EQ(device.lines, (Lines{"", "", "Absatz"}));
}

TEST(CSysoutDevice, WriteFormulaWritesPlainLinesAsOneText) {
  RecordingDevice device;
  EXPECT_TRUE(device.writeFormula("A = \\pmatrix{1 & 2 \\cr 3 & 4} + B"));
  EXPECT_EQ(device.lines, Lines{"A = |1  2| + B\n    |3  4|"});
  EXPECT_EQ(device.colors, Lines{""});
}

TEST(CSysoutDevice, CellsAreJoinedByTabsIntoOneRow) {
  RecordingDevice device;
  device.addCell("a");
  device.addCellAt("b");
  EXPECT_EQ(device.pendingLine(), "a\tb");
  EXPECT_TRUE(device.endRow("c"));
  EXPECT_EQ(device.lines, Lines{"a\tb"});
  EXPECT_TRUE(device.endRow("c"));  // nothing pending: the text is the row
  EXPECT_EQ(device.lines, (Lines{"a\tb", "c"}));
}

TEST(CSysoutDevice, EmptyCellsKeepTheirColumns) {
  RecordingDevice device;
  device.addCell("");
  device.addCell("b");
  device.addCell("");
  device.endRow("not used");
  device.setTabStops("3 R6 2");
  device.addCell("");
  device.addCell("b");
  device.endRow("");
  device.addCell("");  // a row of one empty cell is still a row
  device.endRow("not used");
  EXPECT_EQ(device.lines, (Lines{"\tb\t", "     b", "      "}));
}

TEST(CSysoutDevice, FormulaCellJoinsItsLines) {
  RecordingDevice device;
  device.addCell("x");
  device.addFormulaCell("\\pmatrix{1 \\cr 2}");
  EXPECT_EQ(device.pendingLine(), "x\t|1|\n|2|");
}

TEST(CSysoutDevice, EndTableWritesPendingRowAndResets) {
  RecordingDevice device;
  EXPECT_TRUE(device.endTable());
  EXPECT_TRUE(device.lines.empty());  // nothing pending: nothing written
  EXPECT_EQ(device.currentRow(), 0u);
  EXPECT_EQ(device.currentColumn(), 0u);

  device.beginTable("LR");
  device.addCell("a");
  device.addCell("b");
  EXPECT_TRUE(device.endTable());
  EXPECT_EQ(device.lines, Lines{"a\tb"});
  EXPECT_EQ(device.columnCount(), 0u);
  EXPECT_EQ(device.pendingLine(), "");

  device.accepts = false;
  device.addCell("c");
  EXPECT_FALSE(device.endTable());  // a row that could not be written is not reported done
}

TEST(CSysoutDevice, WriteHeaderOutsideTableMode) {
  RecordingDevice device;
  EXPECT_TRUE(device.writeHeader(""));
  EXPECT_TRUE(device.lines.empty());
  EXPECT_EQ(device.currentRow(), 0u);
  EXPECT_EQ(device.currentColumn(), 0u);
  EXPECT_TRUE(device.writeHeader("Kopf"));
  EXPECT_EQ(device.lines, Lines{"Kopf"});
}

TEST(CSysoutDevice, BeginTableMakesColumnsFromFormatAndTabStops) {
  RecordingDevice device;
  device.setTabStops("5 R12 -1 3");
  device.beginTable("lCr?x");
  ASSERT_EQ(device.columnCount(), 5u);
  const std::uint32_t alignments[] = {CSysoutDevice::AlignLeft, CSysoutDevice::AlignCentre,
                                      CSysoutDevice::AlignRight, CSysoutDevice::AlignLeft,
                                      CSysoutDevice::AlignLeft};
  const double widths[] = {5, 7, -1, 4, 0};
  for (std::uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(device.column(i).alignment, alignments[i]) << i;
    EXPECT_EQ(device.column(i).width, widths[i]) << i;
    EXPECT_TRUE(device.column(i).header.isEmpty());
  }
  device.beginTable("C");
  EXPECT_EQ(device.columnCount(), 1u);
}

TEST(CSysoutDevice, TableModeLaysOutColumns) {
  RecordingDevice device;
  device.setTableMode(true);
  device.beginTable("LRC");
  EXPECT_TRUE(device.writeHeader("Name\tWert\tX"));
  device.addCell("a");
  device.addCell("10");
  device.addCell("x");
  device.endRow("");
  device.endRow("bb\t5");  // a row given as text
  device.addCell("");      // an empty first cell keeps its column
  device.addCell("7");
  EXPECT_TRUE(device.lines.empty());  // nothing is written before the table is complete
  EXPECT_TRUE(device.endTable());
  EXPECT_EQ(device.lines, (Lines{
                              "Name Wert X ",
                              "a      10 x ",
                              "bb      5   ",
                              "        7   ",
                          }));
  EXPECT_EQ(device.columnCount(), 0u);
}

TEST(CSysoutDevice, TableModeUsesTabStopWidthsAndKeepsLongCells) {
  RecordingDevice device;
  device.setTableMode(true);
  device.setTabStops("4 R10");
  device.beginTable("LR");
  device.addCell("abcdef");
  device.addCell("1");
  device.endRow("");
  device.addCell("a");
  device.addCell("22");
  device.endRow("");
  EXPECT_TRUE(device.endTable());
  // No header line without headers; a right cell gets one blank behind it.
  EXPECT_EQ(device.lines, (Lines{"abcdef    1 ", "a      22 "}));
}

TEST(CSysoutDevice, TableModeCellsBeyondTheFormatGetColumns) {
  RecordingDevice device;
  device.setTableMode(true);
  device.beginTable("R");
  device.addCell("1");
  device.addCell("zwei");
  EXPECT_TRUE(device.endTable());  // the open row is ended and written
  EXPECT_EQ(device.lines, Lines{"1 zwei "});
}

TEST(CSysoutDevice, TableModeReportsLinesThatCouldNotBeWritten) {
  RecordingDevice device;
  device.setTableMode(true);
  device.endTable();  // never started: nothing to write
  EXPECT_TRUE(device.lines.empty());
  device.beginTable("L");
  device.addCell("a");
  device.accepts = false;
  EXPECT_FALSE(device.endTable());
}
