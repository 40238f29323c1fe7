// CQuodBas: the installation record.
//
// An installation keeps its directories, library names and language in the main settings
// file "ZENTIK.CFG", section "KUNDE". The record finds that file, reads it once (initDirs,
// on the first request that needs it) and answers the framework's questions about
// directories. Nothing is written back.
//
// Where the settings file is looked for, in this order (the first that can be read wins):
//   1. %ZENTIKDIR%\VAktuell\Zentik_<variant>.cfg
//   2. %ZENTIKDIR%\VAktuell\Zentik.cfg
//      (the version name's directory instead of VAktuell when one is set; ZENTIKDIR
//      itself for a Veltrano product)
//   3, 4. the file named by the product-name variable, with and without the variant suffix
//   5, 6. the file named by %ZENTIK%, with and without the variant suffix
//   7. the file named by %QUODRAN%
//   8. \ZENTIK\ZENTIK.CFG at the root of the current drive
//
// Directories from the file are taken without trailing blanks and backslashes ("c:\z\"
// reads as "c:\z"); a drive root keeps its backslash ("c:\"). All paths are Windows
// paths; path-valued environment variables arrive in that form from the platform.
//
// One record per process, made by instance(); single-threaded like the whole framework.
#pragma once

#include <cstdint>

#include "libsys/csyscont.h"
#include "libsys/csysstr.h"

class CCfgDba;

class CQuodBas {
 public:
  // A settings directory: the directory the status bar shows for a key, and whether the
  // user has chosen it.
  struct CfgDirRecord {
    std::uint64_t key = 0;
    String dir;
    bool chosen = false;
  };

  CQuodBas(const CQuodBas&) = delete;
  CQuodBas& operator=(const CQuodBas&) = delete;

  // The one record, made on the first call with nothing read yet.
  static CQuodBas& instance();
  // Drops the record, so that the next instance() starts afresh. For tests: nothing may
  // still hold a reference to the old record.
  static void resetInstance();

  // Reads the settings file once: the first call searches it (reporting on the error
  // stream when there is none) and takes every key of section "KUNDE"; later calls do
  // nothing.
  void initDirs();
  // Searches the settings file and loads it into store. True when one was found: it is
  // then the settings file and among the used settings files. With mustExist, a search
  // that finds nothing says so on the error stream.
  bool findConfigFile(CCfgDba& store, bool mustExist);
  // Whether a settings file can be found now; searches anew each call and reads nothing
  // into the record.
  bool configExists();
  // The places findConfigFile tries, in order, as the environment gives them now.
  StringArray configCandidates() const;

  // The current settings directory; with force, the root directory instead while that
  // directory is not chosen or empty.
  String getCfgDir(bool force);
  // Marks the current settings directory as chosen, taking the current directory when it
  // has none.
  void chooseCfgDir();
  const CfgDirRecord& currentCfgDir();

  // parent of the program directory\Countries\<language code>; for CSysLanguage::ELast an
  // error message and "".
  String getCountryDir(std::uint32_t language);
  // Where the documentation of a language lies: <country directory>\ZKDocu when that
  // country directory exists (never for German), else <parent of the program
  // directory>\ZKDocu. CSysLanguage::ELast stands for the user-interface language.
  String getDocuDir(std::uint32_t language);
  // The directory ExtProg beside the program directory: c:\z\PROGRAMM gives c:\z\ExtProg.
  String getExtProgDir();

  // The directories and names read by initDirs (call it first).
  const String& getRootDir() const { return rootDir; }
  const String& getProjDir() const { return projDir; }
  const String& getTexDir() const { return texDir; }
  const String& getSymbDir() const { return symbDir; }
  const String& getProgDir() const { return progDir; }
  const String& getOfficeProgDir() const { return officeProgDir; }
  const String& getDllDir() const { return dllDir; }
  const String& getDbDll() const { return dbDll; }
  const String& getOffDll() const { return offDll; }
  bool isInitialised() const { return initialised; }

  // The settings file found last, and every settings file found, each once.
  const String& getSettingsFile() const { return settingsFile; }
  const StringArray& getUsedSettingsFiles() const { return usedSettingsFiles; }
  // The value of ZENTIKDIR when the last search went through it.
  const String& getEnvDir() const { return envDir; }

  // What the application may set before the first search; empty in the machine-ID tool.
  // The product name names an environment variable that points at a settings file, and
  // its text after the first "_" selects a settings variant ("Zentik_<variant>.cfg").
  void setProductName(const String& name) { productName = name; }
  // Inserted into the file names taken from environment variables ("x.cfg" to "x_S.CFG").
  void setVariantSuffix(const String& suffix) { variantSuffix = suffix; }
  // The installed version; its directory below ZENTIKDIR is searched instead of VAktuell.
  void setVersionName(const String& name) { versionName = name; }

  // Trailing blanks removed; then, for a text of at least 4 characters, trailing
  // backslashes, but a drive root such as "c:\" or the root "\" keeps its backslash.
  static String normaliseDir(const String& dir);

 private:
  CQuodBas() = default;
  ~CQuodBas() = default;

  // The text after the first "_" (and the run of "_" behind it) of the product name.
  String variant() const;
  // value with "_" + the variant suffix before its extension, which is put back in upper
  // case; empty unless both are given.
  String variantPath(const String& value) const;
  // The places to try and what the environment said, as one search sees them.
  struct Search {
    StringArray candidates;
    String envDir;   // ZENTIKDIR, when the search goes through it
    String quodran;  // QUODRAN, named in the report of a failed search
  };
  Search prepareSearch() const;
  void reportNotFound(const String& quodran) const;
  // Takes the keys of the found settings file (an empty store when none was found);
  // settingsDir is the directory of that file.
  void readKeys(CCfgDba& store, const String& settingsDir);
  String texDirDefault();
  CfgDirRecord& currentRecord();

  bool initialised = false;
  String productFamily = "ZENTIK";
  String productName;
  String settingsFile;
  String rootDir;
  String projDir;
  String texDir;
  String symbDir;
  String progDir;
  String officeProgDir;
  String dllDir;
  String dbDll;
  String offDll;
  String variantSuffix;
  CSysArray<CfgDirRecord> cfgDirs;
  std::uint32_t currentCfgDirIndex = INONE;
  String envDir;
  StringArray usedSettingsFiles;
  String versionName;
};
