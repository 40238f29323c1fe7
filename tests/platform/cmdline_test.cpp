#include "layer/cmdline.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(SplitArguments, FollowsTheRunTimeLibrarysRules) {
  const struct {
    const char* line;
    Args args;
  } cases[] = {
      {"a b\tc", {"a", "b", "c"}},
      {"  ", {}},
      {"\"a b\" c", {"a b", "c"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\\\"a", {"\"a"}},                 // \"a
      {"\\\\\"a b\"", {"\\a b"}},         // \\"a b"
      {"\\\\\\\"a", {"\\\"a"}},           // \\\"a
      {"a\\\\b c\\", {"a\\\\b", "c\\"}},  // a\\b c\  backslashes alone are themselves
      {"\"open to the end", {"open to the end"}},
      {"$(id) ; & |", {"$(id)", ";", "&", "|"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitArguments(c.line), c.args) << c.line;
}

TEST(ProgramCandidates, TriesEveryTextUpToABlankLongestFirstWhenNotQuoted) {
  auto programs = [](const char* line) {
    Args texts;
    for (const ProgramCandidate& c : programCandidates(line)) {
      texts.push_back(c.program + "|" + std::string(c.rest));
    }
    return texts;
  };
  EXPECT_EQ(programs("\"C:\\Program Files\\x.exe\" -a"), Args{"C:\\Program Files\\x.exe| -a"});
  EXPECT_EQ(programs("C:\\a b\\c  d"),
            (Args{"C:\\a b\\c  d|", "C:\\a b\\c|  d", "C:\\a| b\\c  d"}));
  EXPECT_EQ(programs("  prog  "), Args{"prog|  "});
  EXPECT_EQ(programs("\"no end"), Args{"no end|"});
  EXPECT_EQ(programs(""), Args{});
}

}  // namespace
