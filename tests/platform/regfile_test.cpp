#include "layer/regfile.h"

#include "regfixtures.h"
#include "win32/registry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Values = std::map<std::string, std::pair<DWORD, std::string>>;

// The values of each key ("root:path") of a file; a later line overrides.
std::map<std::string, Values> parsed(const std::string& bytes) {
  std::map<std::string, Values> keys;
  for (const RegFileKey& key : parseRegFile(bytes)) {
    Values& values = keys[std::to_string(key.root) + ":" + key.path];
    for (const auto& [name, value] : key.values) values[name] = {value.type, value.data};
  }
  return keys;
}

TEST(ParseRegFile, ReadsEveryKindOfValueOfARegedit4Export) {
  const std::map<std::string, Values> keys = parsed(Regedit4Export);
  const Values expected = {
      {"FontSize", {REG_DWORD, std::string("\x0c\0\0\0", 4)}},
      {"Name", {REG_SZ, std::string("M\xFCller \"gro\xDF\" c:\\temp\\\0", 23)}},
      {"", {REG_SZ, std::string("Standard\0", 9)}},
      {"Blob", {REG_BINARY, std::string("\x01\x02\xff\x00\x7f", 5)}},
      {"Path", {REG_EXPAND_SZ, std::string("%TEMP%\0", 7)}},
      {"List", {REG_MULTI_SZ, std::string("a\0bc\0\0", 6)}},
      {"Nothing", {REG_NONE, ""}},
  };
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys.at("1:Software\\Zentik"), expected);
  EXPECT_EQ(keys.at("0:.pdf"), (Values{{"", {REG_SZ, std::string("AcroExch.Document\0", 18)}}}));
}

TEST(ParseRegFile, ReadsVersion5InEveryEncodingToCodePage1252) {
  const Values expected = {
      {"Gru\xDF",
       {REG_SZ, std::string("Gr\xFC\xDF"
                            "e \x80\0",
                            8)}},
      {"Exp", {REG_EXPAND_SZ, std::string("%TEMP%\0", 7)}},
      {"Multi", {REG_MULTI_SZ, std::string("a\0\xFC\x80\0\0", 6)}},
      {"Wide", {REG_SZ, std::string("?\0", 2)}},
      {"Size", {REG_DWORD, std::string("\x10\0\0\0", 4)}},
  };
  const std::string encodings[] = {"\xFF\xFE" + utf16le(Version5Text), utf16le(Version5Text),
                                   "\xEF\xBB\xBF" + Version5Text, Version5Text};
  for (const std::string& bytes : encodings) {
    const std::map<std::string, Values> keys = parsed(bytes);
    ASSERT_EQ(keys.count("2:SOFTWARE\\Zentik"), 1u) << bytes.substr(0, 8);
    EXPECT_EQ(keys.at("2:SOFTWARE\\Zentik"), expected) << bytes.substr(0, 8);
  }
}

TEST(ParseRegFile, LeavesOutWhatItCannotReadAndReadsOn) {
  const std::string file =
      "REGEDIT4\n"
      "[HKEY_CURRENT_USER\\A]\n"
      "\"Good1\"=\"x\"\n"
      "\"Open\"=\"no end\n"
      "\"Long\"=dword:123456789\n"
      "\"BadHex\"=hex:1,zz\n"
      "\"BadType\"=hex(2:00\n"
      "\"NoEquals\" \"x\"\n"
      "garbage \x01\x02\xFF\n"
      "\"Good2\"=dword:7\n"
      "[HKEY_NOWHERE\\B]\n"
      "\"Lost1\"=\"x\"\n"
      "[HKEY_CURRENT_USER\\C\n"
      "\"Lost2\"=\"x\"\n"
      "[HKEY_CURRENT_USER\\A]\n"
      "\"Good3\"  =  \"y\"\n"
      "\"Cut\"=hex:01,\\\n";
  const std::map<std::string, Values> keys = parsed(file);
  ASSERT_EQ(keys.size(), 1u);
  const Values& values = keys.at("1:A");
  EXPECT_EQ(values.size(), 3u);
  EXPECT_EQ(values.count("Good1") + values.count("Good2") + values.count("Good3"), 3u);
}

TEST(ParseRegFile, GivesNothingForAnotherHeader) {
  for (const std::string& bytes :
       {std::string(), std::string("REGEDIT5\n[HKEY_CURRENT_USER\\A]\n@=\"x\"\n"),
        std::string("\x7F"
                    "ELF\x02\x01\x01\0\0\0",
                    10),
        std::string("[HKEY_CURRENT_USER\\A]\n@=\"x\"\n")}) {
    EXPECT_TRUE(parseRegFile(bytes).empty());
  }
}

}  // namespace
