#include "libsys/csysreg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "regtestsupport.h"

namespace {

class RegKeyTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    writeRegedit4("zentik.reg",
                  "[HKEY_CURRENT_USER\\Software\\Zentik]\n"
                  "\"FontSize\"=dword:0000000c\n"
                  "\"Negative\"=dword:fffffff9\n"
                  "\"Padded\"=\" 12 ab\"\n"
                  "\"Minus\"=\"-7\"\n"
                  "\"Letters\"=\"ab\"\n"
                  "\"Spaced\"=\"\xA0\t+42pt\"\n"
                  "\"Huge\"=\"99999999999\"\n"
                  "\"List\"=hex(7):33,34,00,39,00,00\n"
                  "\"Expanded\"=hex(2):31,32,00\n"
                  "\"Binary\"=hex:0c,00,00,00\n"
                  "\"Long\"=\"5" +
                      std::string(1100, ' ') +
                      "\"\n"
                      "\"Longer\"=\"" +
                      std::string(32000, 'x') +
                      "\"\n"
                      "\"Name\"=\"M\xFCller\"\n"
                      "@=\"Standard\"\n"
                      "[HKEY_CURRENT_USER\\Software\\Zentik\\Sub\\Deep]\n"
                      "\"Level\"=dword:00000005\n"
                      "@=\"77\"\n");
  }

  CSysRegKey zentik{CSysRegKey::CurrentUser, "software\\zentik"};
};

TEST_F(RegKeyTest, ReadsNumbersByTheirType) {
  const struct {
    const char* valuePath;
    std::int32_t number;
  } cases[] = {
      {"FontSize", 12},    {"Negative", -7},
      {"Padded", 12},      {"Minus", -7},
      {"Letters", 0},      {"Spaced", 42},
      {"Huge", INT32_MAX}, {"List", 34},
      {"Expanded", 0},                   // whatever its text
      {"Binary", 0},       {"Long", 0},  // larger than the number buffer
      {"Missing", 0},      {"Sub\\Deep\\Level", 5},
      {"Sub\\Deep\\", 77}, {"Sub\\Nowhere\\Level", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zentik.readNumber(c.valuePath), c.number) << c.valuePath;
  }
}

TEST_F(RegKeyTest, ReadsTextsAndDefaultValues) {
  EXPECT_EQ(zentik.readString("Name"), "M\xFCller");
  EXPECT_EQ(zentik.readString("\\"), "Standard");
  EXPECT_EQ(zentik.readString("sub\\DEEP\\"), "77");
  EXPECT_EQ(zentik.readString("List"), "34");
  EXPECT_EQ(std::string(zentik.readString("Long").c_str()), "5" + std::string(1100, ' '));
  EXPECT_EQ(zentik.readString("Longer"), "");  // larger than the text buffer
  EXPECT_EQ(zentik.readString("Missing"), "");
  EXPECT_EQ(CSysRegKey(CSysRegKey::CurrentUser).readString("Software\\Zentik\\Name"), "M\xFCller");
}

TEST_F(RegKeyTest, ReadsWhatRegeditExportedInVersion5) {
  writeVersion5("machine.reg",
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zentik\\Gr\xC3\xBC\xC3\x9F"
                "e]\n"
                "@=\"\xC3\x9C"
                "bersicht \xE2\x82\xAC\"\n"
                "\"Size\"=\" 10 pt\"\n"
                "\"Wide\"=hex(7):39,00,00,00,00,00\n");
  const CSysRegKey machine(CSysRegKey::LocalMachine, "Software\\Zentik");
  EXPECT_EQ(machine.readString("gr\xFC\xDF"
                               "e\\"),
            "\xDC"
            "bersicht \x80");
  EXPECT_EQ(machine.readNumber("Gr\xFC\xDF"
                               "e\\Size"),
            10);
  EXPECT_EQ(machine.readNumber("Gr\xFC\xDF"
                               "e\\Wide"),
            9);
}

TEST_F(RegKeyTest, OpensTheKeyTheRecordNames) {
  CSysRegKey key;
  EXPECT_TRUE(key.open(CSysRegKey::CurrentUser, "Software\\Zentik"));
  EXPECT_EQ(key.readNumber("FontSize"), 12);

  EXPECT_FALSE(key.open(CSysRegKey::CurrentUser, "Software\\Nowhere"));
  EXPECT_EQ(key.path(), "Software\\Nowhere");
  EXPECT_FALSE(key.open(4, "Software\\Zentik"));
  EXPECT_EQ(key.root(), 4u);
  EXPECT_EQ(key.readNumber("FontSize"), 0);
  EXPECT_EQ(key.readString("Name"), "");
  EXPECT_EQ(key.openKey(STR_EMPTY, KEY_READ), nullptr);
  EXPECT_FALSE(key.open(CSysRegKey::LocalMachine, "Software\\Zentik"));

  const CSysRegKey trailing(CSysRegKey::CurrentUser, "Software\\Zentik\\");
  for (const char* subPath : {"", "Sub\\Deep\\\\"}) {
    const HKEY opened = trailing.openKey(subPath, KEY_READ);
    ASSERT_NE(opened, nullptr) << subPath;
    DWORD size = 0;
    EXPECT_EQ(
        RegQueryValueExA(opened, *subPath ? "Level" : "FontSize", nullptr, nullptr, nullptr, &size),
        ERROR_SUCCESS)
        << subPath;
    EXPECT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
  }
  EXPECT_EQ(trailing.openKey("Sub", KEY_WRITE), nullptr);  // the store is read-only
}

}  // namespace
