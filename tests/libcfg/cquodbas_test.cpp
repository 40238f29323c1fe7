#include "libcfg/cquodbas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "libcfg/ccfgdba.h"
#include "libsys/csysfile.h"
#include "libsys/csyslang.h"
#include "libsys/csyspath.h"
#include "quodbastestsupport.h"

namespace quodbastest {
namespace {

std::vector<std::string> texts(const StringArray& list) {
  std::vector<std::string> result;
  for (std::uint32_t i = 0; i < list.count(); ++i) result.emplace_back(list.at(i).c_str());
  return result;
}

const std::string NotFound =
    " Orbisplan, CQUODBAS: kann ZENTIK.CFG, \\ZENTIK\\ZENTIK.CFG nicht finden \n";

TEST(CQuodBasNormalise, TrailingBlanksAndBackslashes) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Z\\", "C:\\Z"},
      {"C:\\Z\\\\  ", "C:\\Z"},
      {"C:\\Z  ", "C:\\Z"},
      {"C:\\", "C:\\"},
      {"C:\\\\", "C:\\"},
      {"C:\\\\\\ ", "C:\\"},
      {"ab\\", "ab\\"},
      {"\\\\\\\\", "\\"},
      {"\\Z\\", "\\Z\\"},
      {"\\ZZ\\", "\\ZZ"},
      {"", ""},
      {"   ", ""},
      {"C:\\Z", "C:\\Z"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CQuodBas::normaliseDir(in), out) << in;
}

TEST_F(QuodBasTest, SearchOrderFollowsTheEnvironment) {
  CQuodBas& record = CQuodBas::instance();
  EXPECT_EQ(texts(record.configCandidates()), std::vector<std::string>{"\\ZENTIK\\ZENTIK.CFG"});

  setenv("ZENTIKDIR", "/mnt/d/Z", 1);  // D:\Z as the platform hands it in
  EXPECT_EQ(texts(record.configCandidates()),
            (std::vector<std::string>{"D:\\Z\\VAktuell\\Zentik_.cfg", "D:\\Z\\VAktuell\\Zentik.cfg",
                                      "\\ZENTIK\\ZENTIK.CFG"}));

  setenv("ZENTIK", "/opt/a.cfg", 1);
  setenv("QUODRAN", "/opt/q.cfg", 1);
  setenv("Zentik_Pro", "C:\\x\\p.cfg", 1);
  record.setProductName("Zentik_Pro");
  record.setVariantSuffix("S");
  record.setVersionName("V2");
  EXPECT_EQ(texts(record.configCandidates()),
            (std::vector<std::string>{"D:\\Z\\V2\\Zentik_Pro.cfg", "D:\\Z\\V2\\Zentik.cfg",
                                      "C:\\x\\p_S.CFG", "C:\\x\\p.cfg", "C:\\opt\\a_S.CFG",
                                      "C:\\opt\\a.cfg", "C:\\opt\\q.cfg", "\\ZENTIK\\ZENTIK.CFG"}));

  // A Veltrano product searches ZENTIKDIR itself, and does not remember it.
  record.setProductName("veltrano__X");
  record.setVariantSuffix("");
  EXPECT_EQ(texts(record.configCandidates()),
            (std::vector<std::string>{"D:\\Z\\Zentik_X.cfg", "D:\\Z\\Zentik.cfg", "C:\\opt\\a.cfg",
                                      "C:\\opt\\q.cfg", "\\ZENTIK\\ZENTIK.CFG"}));
  CCfgDba store;
  record.findConfigFile(store, false);
  EXPECT_EQ(record.getEnvDir(), "");
}

// On Linux ZENTIKDIR=/opt/z arrives as C:\opt\z; the root found through it must lead back
// to the real directory in later file calls.
TEST_F(QuodBasTest, SettingsFoundThroughZentikDirGiveTheRealRoot) {
  makeFile("VAktuell/ZENTIK.CFG", "[KUNDE]\r\nLanguage=SUISSE\r\n");
  makeDir("VAktuell/PROJEKTE");
  setenv("ZENTIKDIR", host().c_str(), 1);
  CQuodBas& record = CQuodBas::instance();
  record.initDirs();
  EXPECT_EQ(errors.text, "");
  EXPECT_EQ(record.getEnvDir(), win());
  EXPECT_EQ(record.getRootDir(), win("VAktuell"));
  EXPECT_EQ(record.getSettingsFile(), win("VAktuell") + "\\Zentik.cfg");
  EXPECT_TRUE(dirExists(record.getRootDir()));
  EXPECT_TRUE(fileExists(makePath(record.getRootDir(), "ZENTIK.CFG")));
  EXPECT_TRUE(dirExists(record.getProjDir()));
  EXPECT_EQ(texts(record.getUsedSettingsFiles()),
            std::vector<std::string>{record.getSettingsFile().c_str()});
}

TEST_F(QuodBasTest, KeysAndTheirDefaults) {
  struct Case {
    const char* lines;
    const char* root;
    const char* proj;
    const char* prog;
    const char* symb;
    const char* dll;
    const char* dbDll;
    const char* offDll;
  };
  const Case cases[] = {
      {"RootDir=C:\\Z\\\r\n", "C:\\Z", "C:\\Z\\PROJEKTE", "C:\\Z\\PROGRAMM", "C:\\Z\\SYMB",
       "C:\\Z\\PROGRAMM", "zkdbcli64.dll", "zkoffice09.dll"},
      {"RootDir=C:\\\r\n", "C:\\", "C:\\\\PROJEKTE", "C:\\\\PROGRAMM", "C:\\\\SYMB",
       "C:\\\\PROGRAMM", "zkdbcli64.dll", "zkoffice09.dll"},
      {"RootDir = \"C:\\\\ \"\r\n", "C:\\", "C:\\\\PROJEKTE", "C:\\\\PROGRAMM", "C:\\\\SYMB",
       "C:\\\\PROGRAMM", "zkdbcli64.dll", "zkoffice09.dll"},
      {"RootDir=C:\\Z\r\nProgDir=C:\\P\\\r\nProgDirVAktuell=C:\\V\\\r\n", "C:\\Z",
       "C:\\Z\\PROJEKTE", "C:\\V", "C:\\Z\\SYMB", "C:\\Z\\PROGRAMM", "zkdbcli64.dll",
       "zkoffice09.dll"},
      {"RootDir=C:\\Z\r\nProjDir=D:\\Proj\\ \r\nSymbDir=E:\\S\r\nDLLDir=F:\\D\\\r\n"
       "DBDLL64=\"db.dll  \"\r\nOFFDLL=\"off\\ \"\r\nProgDir=\r\n",
       "C:\\Z", "D:\\Proj", "C:\\Z\\PROGRAMM", "E:\\S", "F:\\D", "db.dll  ", "off\\ "},
  };
  for (const Case& c : cases) {
    CQuodBas::resetInstance();
    useSettings(c.lines);
    CQuodBas& record = CQuodBas::instance();
    record.initDirs();
    EXPECT_TRUE(record.isInitialised());
    EXPECT_EQ(record.getRootDir(), c.root) << c.lines;
    EXPECT_EQ(record.getProjDir(), c.proj) << c.lines;
    EXPECT_EQ(record.getProgDir(), c.prog) << c.lines;
    EXPECT_EQ(record.getSymbDir(), c.symb) << c.lines;
    EXPECT_EQ(record.getDllDir(), c.dll) << c.lines;
    EXPECT_EQ(record.getDbDll(), c.dbDll) << c.lines;
    EXPECT_EQ(record.getOffDll(), c.offDll) << c.lines;
    EXPECT_EQ(record.getOfficeProgDir(), "") << c.lines;
  }
  EXPECT_EQ(errors.text, "");
}

TEST_F(QuodBasTest, RootDefaultsToTheSettingsDirectory) {
  useSettings("ProgDirLibreOffice=C:\\LO\\\r\n");
  CQuodBas& record = CQuodBas::instance();
  record.initDirs();
  EXPECT_EQ(record.getRootDir(), win());
  EXPECT_EQ(record.getProgDir(), win() + "\\PROGRAMM");
  EXPECT_EQ(record.getOfficeProgDir(), "C:\\LO");
}

TEST_F(QuodBasTest, VersionNameKeepsProgDir) {
  useSettings("RootDir=C:\\Z\r\nProgDirVAktuell=C:\\V\r\n");
  CQuodBas& record = CQuodBas::instance();
  record.setVersionName("V7");
  record.initDirs();
  EXPECT_EQ(record.getProgDir(), "C:\\Z\\PROGRAMM");
}

TEST_F(QuodBasTest, TexDirTakesTheNewerTexLiveWhenItExists) {
  useSettings("");
  CQuodBas& record = CQuodBas::instance();
  record.initDirs();
  EXPECT_EQ(record.getTexDir(), win() + "\\ExtProg\\texlive\\2008\\bin\\win32");

  CQuodBas::resetInstance();
  makeDir("ExtProg/texlive/2017/bin/win32");
  CQuodBas::instance().initDirs();
  EXPECT_EQ(CQuodBas::instance().getTexDir(), win() + "\\ExtProg\\texlive\\2017\\bin\\win32");

  CQuodBas::resetInstance();
  useSettings("TexDir=T:\\tex\\\r\n");
  CQuodBas::instance().initDirs();
  EXPECT_EQ(CQuodBas::instance().getTexDir(), "T:\\tex");
}

TEST_F(QuodBasTest, MissingSettingsAreReportedOnceAndLeaveDefaults) {
  if (fixedPlaceExists()) GTEST_SKIP() << "this machine has \\ZENTIK";
  CQuodBas& record = CQuodBas::instance();
  record.initDirs();
  record.initDirs();
  EXPECT_EQ(errors.text, NotFound);
  EXPECT_TRUE(record.isInitialised());
  EXPECT_EQ(record.getRootDir(), "");
  EXPECT_EQ(record.getProjDir(), "\\PROJEKTE");
  EXPECT_EQ(record.getProgDir(), "\\PROGRAMM");
  EXPECT_EQ(record.getDbDll(), "zkdbcli64.dll");
  EXPECT_EQ(record.getExtProgDir(), "\\ExtProg");
  EXPECT_EQ(record.getSettingsFile(), "");

  errors.text.clear();
  setenv("QUODRAN", host("fehlt.cfg").c_str(), 1);
  CCfgDba store;
  EXPECT_FALSE(record.findConfigFile(store, true));
  EXPECT_EQ(errors.text, " Orbisplan, CQUODBAS: kann ZENTIK.CFG, \\ZENTIK\\ZENTIK.CFG, " +
                             std::string(win("fehlt.cfg").c_str()) + " nicht finden \n");
}

TEST_F(QuodBasTest, ConfigExistsSearchesAnewWithoutReading) {
  if (fixedPlaceExists()) GTEST_SKIP() << "this machine has \\ZENTIK";
  CQuodBas& record = CQuodBas::instance();
  EXPECT_FALSE(record.configExists());
  EXPECT_EQ(errors.text, "");
  useSettings("RootDir=C:\\Z\r\n");
  EXPECT_TRUE(record.configExists());
  EXPECT_TRUE(record.configExists());
  EXPECT_FALSE(record.isInitialised());
  EXPECT_EQ(record.getRootDir(), "");
  EXPECT_EQ(texts(record.getUsedSettingsFiles()),
            std::vector<std::string>{win("zentik.cfg").c_str()});

  makeFile("other.cfg", "[KUNDE]\r\n");
  setenv("QUODRAN", host("other.cfg").c_str(), 1);
  unsetenv("ZENTIK");
  EXPECT_TRUE(record.configExists());
  EXPECT_EQ(texts(record.getUsedSettingsFiles()),
            (std::vector<std::string>{win("zentik.cfg").c_str(), win("other.cfg").c_str()}));
}

TEST_F(QuodBasTest, ExtProgDirLiesBesideTheProgramDirectory) {
  useSettings("ProgDir=C:\\Z\\PROGRAMM\\\r\n");
  EXPECT_EQ(CQuodBas::instance().getExtProgDir(), "C:\\Z\\ExtProg");
}

TEST_F(QuodBasTest, CountryAndDocumentationDirectories) {
  useSettings("");
  makeDir("Countries/de-DE");
  makeDir("Countries/de-AT");
  CQuodBas& record = CQuodBas::instance();
  EXPECT_EQ(record.getCountryDir(CSysLanguage::EAustrian), win() + "\\Countries\\de-AT");
  EXPECT_EQ(record.getCountryDir(CSysLanguage::EEnglish), win() + "\\Countries\\en-GB");
  EXPECT_EQ(record.getDocuDir(CSysLanguage::EGerman), win() + "\\ZKDocu");  // never de-DE
  EXPECT_EQ(record.getDocuDir(CSysLanguage::EAustrian), win() + "\\Countries\\de-AT\\ZKDocu");
  EXPECT_EQ(record.getDocuDir(CSysLanguage::ESwiss), win() + "\\ZKDocu");  // no de-CH
  EXPECT_EQ(record.getDocuDir(CSysLanguage::ELast), win() + "\\ZKDocu");   // no language: German

  CSysLanguage language;
  CSysLanguage::install(&language);
  CSysLanguage::setUILanguage(CSysLanguage::EAustrian);
  EXPECT_EQ(record.getDocuDir(CSysLanguage::ELast), win() + "\\Countries\\de-AT\\ZKDocu");
  EXPECT_EQ(errors.text, "");
}

TEST_F(QuodBasTest, CountryDirOfELastIsAnError) {
  EXPECT_EQ(CQuodBas::instance().getCountryDir(CSysLanguage::ELast), "");
  EXPECT_EQ(errors.text, "Fehler: CQuodBas::getCountryDir CSysLanguage::ELast\n");
  EXPECT_FALSE(CQuodBas::instance().isInitialised());
}

TEST_F(QuodBasTest, LanguageKeysGoToTheLanguageObject) {
  struct Case {
    const char* lines;
    std::uint32_t data;
    std::uint32_t ui;
  };
  const Case cases[] = {
      {"Language=SUISSE\r\n", CSysLanguage::ESwiss, CSysLanguage::EAustrian},
      {"Language=AUSTRIAN\r\nLanguageUI=ENGLISH\r\n", CSysLanguage::EAustrian,
       CSysLanguage::EEnglish},
      {"Language=suisse\r\nLanguageUI=english\r\n", CSysLanguage::EGerman, CSysLanguage::EAustrian},
      {"", CSysLanguage::EGerman, CSysLanguage::EAustrian},
  };
  for (const Case& c : cases) {
    CSysLanguage language;
    CSysLanguage::install(&language);
    CSysLanguage::setDataLanguage(CSysLanguage::EEnglish);
    CSysLanguage::setUILanguage(CSysLanguage::EAustrian);
    CQuodBas::resetInstance();
    useSettings(c.lines);
    CQuodBas::instance().initDirs();
    EXPECT_EQ(CSysLanguage::getDataLanguage(), c.data) << c.lines;
    EXPECT_EQ(CSysLanguage::getUILanguage(), c.ui) << c.lines;
  }
  // Without a language object the keys change nothing.
  CQuodBas::resetInstance();
  useSettings("Language=SUISSE\r\n");
  CQuodBas::instance().initDirs();
  EXPECT_EQ(CSysLanguage::getDataLanguage(), 0u);
}

TEST_F(QuodBasTest, SettingsDirectoryIsChosenOnce) {
  useSettings("RootDir=C:\\Z\r\n");
  CQuodBas& record = CQuodBas::instance();
  EXPECT_EQ(record.getCfgDir(false), "");
  EXPECT_FALSE(record.isInitialised());
  EXPECT_EQ(record.getCfgDir(true), "C:\\Z");
  EXPECT_FALSE(record.currentCfgDir().chosen);
  record.chooseCfgDir();
  EXPECT_TRUE(record.currentCfgDir().chosen);
  EXPECT_EQ(record.currentCfgDir().key, 0u);
  EXPECT_EQ(record.getCfgDir(false), currentDir());
  EXPECT_EQ(record.getCfgDir(true), currentDir());
  EXPECT_FALSE(currentDir().isEmpty());
}

}  // namespace
}  // namespace quodbastest
