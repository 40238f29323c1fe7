#include "libsys/csysformula.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "libsys/csysbreak.h"
#include "libsys/csyscont.h"
#include "libsys/csysmem.h"

namespace {

using Lines = std::vector<std::string>;

Lines convert(const char* text) {
  StringArray lines;
  const bool answer = convertFormula(String(text), lines);
  Lines out;
  for (std::uint32_t i = 0; i < lines.count(); ++i) out.emplace_back(lines.at(i).c_str());
  EXPECT_EQ(answer, !out.empty()) << text;
  return out;
}

struct Case {
  const char* text;
  Lines expected;
};

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(convert(c.text), c.expected) << "text: " << c.text;
}

TEST(ConvertFormula, CommandsBecomePlainText) {
  expectCases({
      {"a^{2}+b^{3}", {"a\xB2+b\xB3"}},
      {"e^{x}", {"e exp(x)"}},
      {"e^{a^{b}}", {"e exp(a exp(b))"}},
      {"x_{i}^{2}", {"xi\xB2"}},
      {"\\frac{1}{2}", {"1/2"}},
      {"\\frac{\\frac{1}{2}}{3}", {"1/2/3"}},
      {"\\frac {a} {b}", {"a/b"}},
      {"x_{1}", {"x1"}},
      {" \\Delta x", {"Dx"}},
      {"\\Delta x", {"D x"}},
      {"a \\ast b\\ast c", {"a*b* c"}},
      // Each replacement takes the last occurrence: of two blank-framed commands sharing
      // a blank, the later one takes it and the earlier keeps the blank in front.
      {"x \\Delta \\Delta y", {"x DDy"}},
      {"a \\ast \\ast b", {"a **b"}},
      {" \\ast \\ast ", {" **"}},
      {"x \\Delta \\Delta \\Delta y", {"xDDDy"}},
      {"\\bf Summe", {" Summe"}},
      {"x=2 \\sqrt{y}", {"x=2  sqrt(y)"}},
      {"x=2\t\\sqrt{y}", {"x=2  sqrt(y)"}},
      {"\\sqrt{\\sqrt{x}}", {" sqrt( sqrt(x))"}},
      {"Summe = 12,50 {EUR}; a+b", {"Summe = 12,50 {EUR}; a+b"}},
      {"", {""}},
  });
}

// Missing or unbalanced braces: the command stays as written and the conversion ends.
TEST(ConvertFormula, UnclosedCommandsStayAsWritten) {
  expectCases({
      {"\\frac12", {"\\frac12"}},
      {"\\frac{1}2", {"\\frac{1}2"}},
      {"x^{2", {"x^{2"}},
      {"a_{1", {"a_{1"}},
      {"a_{1} + b_{2", {"a1 + b_{2"}},
      {"e^{x} + e^{y", {"e exp(x) + e^{y"}},
      {"\\sqrt2", {"\\sqrt2"}},
      {"\\sqrt{2", {"\\sqrt{2"}},
      {"\\pmatrix{1 & 2", {"\\pmatrix{1 & 2"}},
      {"\\pmatrix{1 & \\pmatrix{2}", {"\\pmatrix{1 & |2|"}},
      {"}{\\frac}{", {"}{\\frac}{"}},
  });
}

TEST(ConvertFormula, RootKeepsTheCharacterInFrontUnlessBlank) {
  expectCases({
      {"\\sqrt{b}", {" sqrt(b)"}},
      {"a+\\sqrt{b}+c", {"a+ sqrt(b)+c"}},
      {"2\\sqrt{b}", {"2 sqrt(b)"}},
  });
}

// Only the brace that closes the root becomes ")": braces behind it keep their meaning.
TEST(ConvertFormula, RootLeavesLaterBracesAlone) {
  expectCases({
      {"\\sqrt{y} {z}", {" sqrt(y) {z}"}},
      {"\\sqrt{2} \\pmatrix{1 & 2}", {" sqrt(2) |1  2|"}},
  });
}

TEST(ConvertFormula, MatrixRowsStandUnderEachOther) {
  expectCases({
      {"A = \\pmatrix{1 & 2 \\cr 3 & 4} + B", {"A = |1  2| + B", "    |3  4|"}},
      // The "\cr" at the end, as TeX writes it, makes no empty row.
      {"A = \\pmatrix{1 & 2 \\cr 3 & 4 \\cr}", {"A = |1  2|", "    |3  4|"}},
      {"\\pmatrix{1&2\\cr3&4}", {"|1 2|", "|3 4|"}},
  });
}

TEST(ConvertFormula, MatrixCellsAreAligned) {
  expectCases({
      // Common width 6 / 2 + 1 = 4: text left, numbers right.
      {"\\pmatrix{x & 10 \\cr y & 2}", {"|x     10|", "|y      2|"}},
      // A number in the first column takes the widest first cell, text in the last
      // column the widest last cell.
      {"\\pmatrix{1 & a \\cr 100 & bcd}", {"|  1a  |", "|100bcd|"}},
      // A cell wider than the common width (18 / 3 + 1) is not cut; a row with fewer
      // cells ends early.
      {"\\pmatrix{a & bbbbbbbbbb & c \\cr 1}", {"|a      bbbbbbbbbbc|", "|1|"}},
      // Signs and decimal commas make numbers; a second point does not.
      {"\\pmatrix{-1,5 & +2.25 \\cr 1.2.3 & x}", {"| -1,5  +2.25|", "|1.2.3  x    |"}},
  });
}

TEST(ConvertFormula, MatricesSideBySide) {
  expectCases({
      {"\\pmatrix{1 \\cr 2} = \\pmatrix{a \\cr b}", {"|1| = |a|", "|2|   |b|"}},
      // Different row counts: a matrix without a row of that index leaves its place blank.
      {"\\pmatrix{1 \\cr 2 \\cr 3} = \\pmatrix{a \\cr b}", {"|1| = |a|", "|2|   |b|", "|3|"}},
      {"\\pmatrix{a} = \\pmatrix{1 \\cr 2}", {"|a| = |1|", "      |2|"}},
      {"\\pmatrix{0}\\pmatrix{1}\\pmatrix{2}\\pmatrix{3}\\pmatrix{4}\\pmatrix{5}\\pmatrix{6}"
       "\\pmatrix{7}\\pmatrix{8}\\pmatrix{9}\\pmatrix{10}\\pmatrix{11}",
       {"|0||1||2||3||4||5||6||7||8||9||10||11|"}},
      // Text that looks like a matrix's place holder stays text.
      {"x MaTriX_0 \\pmatrix{1}", {"x MaTriX_0 |1|"}},
      // The inner matrix is laid out; the one around it stays as written.
      {"\\pmatrix{\\pmatrix{1}}", {"\\pmatrix{|1|}"}},
  });
}

TEST(ConvertFormula, AppendsAndLeavesTheTextAlone) {
  const String text("M = \\pmatrix{1 \\cr 2}");
  StringArray lines;
  lines.append("vorher");
  EXPECT_TRUE(convertFormula(text, lines));
  ASSERT_EQ(lines.count(), 3u);
  EXPECT_STREQ(lines.at(0).c_str(), "vorher");
  EXPECT_STREQ(lines.at(1).c_str(), "M = |1|");
  EXPECT_STREQ(lines.at(2).c_str(), "    |2|");
  EXPECT_STREQ(text.c_str(), "M = \\pmatrix{1 \\cr 2}");
}

// The layout's String lists cannot get a block: the break ends the layout, and the text
// goes out whole as one line with its matrix as written.
void* noStringListBlock(std::size_t size) {
  return size == CSysArray<String>::FirstBlock * sizeof(String) ? nullptr : std::malloc(size);
}

TEST(ConvertFormula, BreakInMatrixLayoutKeepsTheText) {
  StringArray lines;
  lines.append("vorher");  // the list has its block before the allocations fail
  bool answer = false;
  setAllocHooks(noStringListBlock, nullptr, nullptr);
  try {
    answer = convertFormula(String("x^{2} = \\pmatrix{1 & 2 \\cr 3 & 4}"), lines);
  } catch (const EXCEPTION_BREAK& e) {
    ADD_FAILURE() << "break escaped: " << e.message();
  }
  setAllocHooks(nullptr, nullptr, nullptr);
  EXPECT_TRUE(answer);
  EXPECT_FALSE(breakPending());
  ASSERT_EQ(lines.count(), 2u);
  EXPECT_STREQ(lines.at(1).c_str(), "x\xB2 = \\pmatrix{1 & 2 \\cr 3 & 4}");
}

}  // namespace
