// Lines of multi-line text controls and message boxes, measured with whichever display
// runs (the expectations are relative to the font's own widths).
#include "layer/gdiobjects.h"
#include "layer/textlayout.h"

#include <gtest/gtest.h>

namespace {

int width(const std::string& text) { return textWidth(guiFont(), text); }

TEST(TextLayout, LineBreaksTabsAndWrapping) {
  const HFONT font = guiFont();
  struct Case {
    const char* name;
    std::string text;
    int maxWidth;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR, LF and CR LF each end a line", "a\r\nb\nc\rd", 0, {"a", "b", "c", "d"}},
      {"a final break leaves an empty line", "x\n", 0, {"x", ""}},
      {"no limit, no wrapping", "aaa bbb ccc", 0, {"aaa bbb ccc"}},
      {"breaks after the last blank that fits",
       "aaa bbb ccc",
       width("aaa bbb"),
       {"aaa bbb", "ccc"}},
      {"wraps again and again", "aa bb cc", width("aa"), {"aa", "bb", "cc"}},
      {"an empty text is one empty line", "", 100, {""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layoutLines(font, c.text, c.maxWidth), c.lines) << c.name;
  }
}

TEST(TextLayout, AWordWiderThanTheLineBreaksInsideAndLosesNothing) {
  const std::vector<std::string> lines = layoutLines(guiFont(), "Maschinenkennung", width("Masch"));
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(width(line), width("Masch")) << line;
    EXPECT_FALSE(line.empty());
    joined += line;
  }
  EXPECT_EQ(joined, "Maschinenkennung");
}

TEST(TextLayout, TabsAdvanceToTheNextStopOfEightAverageWidths) {
  TEXTMETRICA metrics = fontMetrics(guiFont());
  const int stop = 8 * metrics.tmAveCharWidth;
  for (const std::string& head : {std::string("Datei:"), std::string("Gr\xF6\xDF"
                                                                     "e:")}) {
    const std::vector<std::string> lines = layoutLines(guiFont(), head + "\tX", 0);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    ASSERT_EQ(line.find('\t'), std::string::npos);
    const std::size_t x = line.rfind('X');
    ASSERT_NE(x, std::string::npos);
    EXPECT_EQ(line.substr(0, head.size()), head);
    EXPECT_EQ(line.find_first_not_of(' ', head.size()), x) << "only blanks stand in for the tab";
    EXPECT_GE(width(line.substr(0, x)), stop) << head;
    EXPECT_LT(width(line.substr(0, x - 1)), stop) << head;
  }
}

}  // namespace
