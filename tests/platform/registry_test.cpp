#include "win32/registry.h"

#include "layer/regstore.h"
#include "regfixtures.h"
#include "regquery.h"
#include "scratchdir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Value = RegQueryResult;

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    setRegistryStoreDirectories(user.host().c_str(), machine.host().c_str());
  }
  void TearDown() override { setRegistryStoreDirectories(nullptr, nullptr); }

  ScratchDir user;
  ScratchDir machine;
};

TEST_F(Registry, ReadsARegedit4Export) {
  user.write("zentik.reg", Regedit4Export);
  EXPECT_EQ(query(HKEY_CURRENT_USER, "Software\\Zentik", "FontSize"),
            (Value{REG_DWORD, std::string("\x0c\0\0\0", 4)}));
  EXPECT_EQ(query(HKEY_CURRENT_USER, "software\\ZENTIK", "name"),
            (Value{REG_SZ, std::string("M\xFCller \"gro\xDF\" c:\\temp\\\0", 23)}));
  EXPECT_EQ(query(HKEY_CURRENT_USER, "Software\\Zentik\\", nullptr),
            (Value{REG_SZ, std::string("Standard\0", 9)}));
  EXPECT_EQ(query(HKEY_CURRENT_USER, "Software\\\\Zentik", ""),
            (Value{REG_SZ, std::string("Standard\0", 9)}));
  EXPECT_EQ(query(HKEY_CURRENT_USER, "Software\\Zentik", "Path"),
            (Value{REG_EXPAND_SZ, std::string("%TEMP%\0", 7)}));
  EXPECT_EQ(query(HKEY_CLASSES_ROOT, ".PDF", ""),
            (Value{REG_SZ, std::string("AcroExch.Document\0", 18)}));
  EXPECT_FALSE(query(HKEY_CURRENT_USER, "Software\\Zentik", "Removed"));
  EXPECT_FALSE(query(HKEY_CURRENT_USER, "Software\\Zentik\\Gone", "X"));
  EXPECT_FALSE(query(HKEY_LOCAL_MACHINE, "Software\\Zentik", "FontSize"));
}

TEST_F(Registry, ReadsVersion5ExportsInEitherEncoding) {
  machine.write("utf16.reg", "\xFF\xFE" + utf16le(Version5Text));
  user.write("utf8.REG", "\xEF\xBB\xBF" + std::string("Windows Registry Editor Version 5.00\r\n\r\n"
                                                      "[HKEY_CURRENT_USER\\Software\\Zentik]\r\n"
                                                      "\"Titel\"=\"\xC3\x9C"
                                                      "bersicht\"\r\n"));
  EXPECT_EQ(query(HKEY_LOCAL_MACHINE, "Software\\Zentik", "GRU\xDF"),
            (Value{REG_SZ, std::string("Gr\xFC\xDF"
                                       "e \x80\0",
                                       8)}));
  EXPECT_EQ(query(HKEY_LOCAL_MACHINE, "Software\\Zentik", "Multi"),
            (Value{REG_MULTI_SZ, std::string("a\0\xFC\x80\0\0", 6)}));
  EXPECT_EQ(query(HKEY_CURRENT_USER, "Software\\Zentik", "titel"),
            (Value{REG_SZ, std::string("\xDC"
                                       "bersicht\0",
                                       10)}));
}

TEST_F(Registry, HandsOutDataByTheSizeProtocol) {
  user.write("zentik.reg", Regedit4Export);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Zentik", 0, KEY_READ, &key), ERROR_SUCCESS);
  BYTE buffer[16] = "untouched";
  DWORD size = 8;
  DWORD type = 99;
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 9u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "untouched");
  size = 9;
  EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, buffer, &size), ERROR_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "Standard");
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(RegQueryValueExA(key, "FontSize", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key, "FontSize", nullptr, nullptr, buffer, nullptr),
            ERROR_INVALID_PARAMETER);
  DWORD reserved = 0;
  EXPECT_EQ(RegQueryValueExA(key, "FontSize", &reserved, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, buffer, &size),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, OpensKeysBelowOpenKeysAndRefusesWhatIsWrong) {
  user.write("zentik.reg",
             "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Zentik\\Sub\\Deep]\n"
             "\"V\"=\"deep\"\n");
  HKEY software = nullptr;
  HKEY deep = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE", 0, KEY_READ, &software),
            ERROR_SUCCESS);  // exists because a key below it does
  ASSERT_EQ(RegOpenKeyExA(software, "zentik\\sub\\deep", 0, KEY_READ, &deep), ERROR_SUCCESS);
  char data[8];
  DWORD size = sizeof data;
  EXPECT_EQ(RegQueryValueExA(deep, "v", nullptr, nullptr, reinterpret_cast<LPBYTE>(data), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(data, "deep");

  HKEY result = software;
  EXPECT_EQ(RegOpenKeyExA(software, "Nowhere", 0, KEY_READ, &result), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(RegOpenKeyExA(software, "Zentik", 0, KEY_WRITE, &result), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExA(software, "Zentik", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(deep), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(deep), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExA(deep, "x", 0, KEY_READ, &result), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExA(deep, "v", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(software), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(Registry, PrefersTheUsersFilesAndMergesClasses) {
  user.write("b.reg",
             "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Zentik]\n\"Who\"=\"user b\"\n"
             "[HKEY_CURRENT_USER\\Software\\Classes\\.pdf]\n@=\"UserPdf\"\n");
  user.write("a.reg",
             "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Zentik]\n\"Who\"=\"user a\"\n"
             "\"Who\"=\"user a, last line\"\n");
  machine.write("a.reg",
                "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Zentik]\n"
                "\"Who\"=\"machine\"\n\"Only\"=\"machine\"\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.pdf]\n@=\"MachinePdf\"\n"
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.txt]\n@=\"MachineTxt\"\n");
  EXPECT_EQ(query(HKEY_CURRENT_USER, "Software\\Zentik", "Who")->data,
            std::string("user a, last line\0", 18));
  EXPECT_EQ(query(HKEY_CURRENT_USER, "Software\\Zentik", "Only")->data,
            std::string("machine\0", 8));
  EXPECT_EQ(query(HKEY_CLASSES_ROOT, ".pdf", nullptr)->data, std::string("UserPdf\0", 8));
  EXPECT_EQ(query(HKEY_CLASSES_ROOT, ".txt", nullptr)->data, std::string("MachineTxt\0", 11));
}

TEST_F(Registry, ReadsTheFilesAgainWhenTheyChange) {
  EXPECT_FALSE(query(HKEY_CURRENT_USER, "Software\\Zentik", "FontSize"));
  user.write("zentik.reg", Regedit4Export);
  EXPECT_TRUE(query(HKEY_CURRENT_USER, "Software\\Zentik", "FontSize"));
  user.write("zentik.reg", "REGEDIT4\n");
  EXPECT_FALSE(query(HKEY_CURRENT_USER, "Software\\Zentik", "FontSize"));
}

TEST_F(Registry, PassesOverBadFilesAndOtherNames) {
  user.write("junk.reg", std::string("\x00\xFF\xFE\x01garbage\x00\x00", 12));
  user.write("notes.txt", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Zentik]\n\"Txt\"=\"x\"\n");
  user.write("zentik.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Zentik]\n\"Good\"=\"x\"\n");
  EXPECT_TRUE(query(HKEY_CURRENT_USER, "Software\\Zentik", "Good"));
  EXPECT_FALSE(query(HKEY_CURRENT_USER, "Software\\Zentik", "Txt"));
}

}  // namespace
