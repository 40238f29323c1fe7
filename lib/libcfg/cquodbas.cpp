#include "libcfg/cquodbas.h"

#include "libcfg/ccfgdba.h"
#include "libsys/csysfile.h"
#include "libsys/csyslang.h"
#include "libsys/csysmsg.h"
#include "libsys/csysostream.h"
#include "libsys/csyspath.h"
#include "libsys/csyssent.h"
#include "win32/env.h"

namespace {

CQuodBas* theRecord = nullptr;

const char* const SettingsName = "ZENTIK.CFG";
const char* const Section = "KUNDE";

String environmentValue(const String& name) {
  if (name.isEmpty()) return String();
  return String(CrtGetenv(name.c_str()));
}

void appendIfGiven(StringArray& list, const String& candidate) {
  if (!candidate.isEmpty()) list.append(candidate);
}

// The value of a key, or "" when the key is missing or empty.
String valueOf(CCfgDba& store, const char* key) { return store.getValue(Section, key); }

// A directory key: the normalised value when there is one, else the default.
void takeDir(CCfgDba& store, const char* key, String& field) {
  const String value = valueOf(store, key);
  if (!value.isEmpty()) field = CQuodBas::normaliseDir(value);
}

std::uint32_t dataLanguageOf(const String& text) {
  if (text == "SUISSE") return CSysLanguage::ESwiss;
  if (text == "AUSTRIAN") return CSysLanguage::EAustrian;
  return CSysLanguage::EGerman;
}

}  // namespace

CQuodBas& CQuodBas::instance() {
  if (theRecord == nullptr) theRecord = new CQuodBas();
  return *theRecord;
}

void CQuodBas::resetInstance() {
  delete theRecord;
  theRecord = nullptr;
}

String CQuodBas::normaliseDir(const String& dir) {
  String text(dir);
  text.trimRight(" ");
  if (text.length() < 4) return text;
  std::uint32_t end = text.length();
  while (end > 0 && text[end - 1] == '\\') --end;
  if (end == text.length()) return text;
  // "c:" alone would be the drive's current directory, "" no directory at all.
  const bool root = end == 0 || (end == 2 && text[1] == ':');
  return text.left(root ? end + 1 : end);
}

String CQuodBas::variant() const {
  std::uint32_t pos = 0;
  if (!productName.find("_", 0, &pos)) return String();
  while (pos < productName.length() && productName[pos] == '_') ++pos;
  return productName.right(productName.length() - pos);
}

String CQuodBas::variantPath(const String& value) const {
  if (value.isEmpty() || variantSuffix.isEmpty()) return String();
  String path(value);
  const String extension = getExtension(path);
  setExtension(path, STR_EMPTY);
  path += STR_UNDERSCORE + variantSuffix;
  setExtension(path, extension);
  return path;
}

CQuodBas::Search CQuodBas::prepareSearch() const {
  const String productValue = environmentValue(productName);
  const String familyValue = environmentValue(productFamily);
  Search search;
  search.quodran = environmentValue("QUODRAN");
  const String zentikDir = environmentValue("ZENTIKDIR");
  if (!zentikDir.isEmpty()) {
    String searchDir = zentikDir;
    if (!productName.startsWith("Veltrano", true)) {
      search.envDir = zentikDir;
      searchDir = makePath(zentikDir, versionName.isEmpty() ? String("VAktuell") : versionName);
    }
    search.candidates.append(searchDir + "\\Zentik_" + variant() + ".cfg");
    search.candidates.append(searchDir + "\\Zentik.cfg");
  }
  appendIfGiven(search.candidates, variantPath(productValue));
  appendIfGiven(search.candidates, productValue);
  appendIfGiven(search.candidates, variantPath(familyValue));
  appendIfGiven(search.candidates, familyValue);
  appendIfGiven(search.candidates, search.quodran);
  search.candidates.append(String("\\ZENTIK\\") + SettingsName);
  return search;
}

StringArray CQuodBas::configCandidates() const { return prepareSearch().candidates; }

bool CQuodBas::findConfigFile(CCfgDba& store, bool mustExist) {
  const Search search = prepareSearch();
  if (!search.envDir.isEmpty()) envDir = search.envDir;
  for (std::uint32_t i = 0; i < search.candidates.count(); ++i) {
    if (!store.load(search.candidates.at(i), false, false)) continue;
    settingsFile = store.getFileName();
    if (!usedSettingsFiles.contains(settingsFile)) usedSettingsFiles.append(settingsFile);
    return true;
  }
  if (mustExist) reportNotFound(search.quodran);
  return false;
}

void CQuodBas::reportNotFound(const String& quodran) const {
  errStream << " Orbisplan, CQUODBAS: kann " << SettingsName << ", \\ZENTIK\\" << SettingsName;
  if (!quodran.isEmpty()) errStream << ", " << quodran;
  errStream << " nicht finden " << endMsg;
}

bool CQuodBas::configExists() {
  CCfgDba store;
  return findConfigFile(store, false);
}

void CQuodBas::initDirs() {
  if (initialised) return;
  initialised = true;
  CCfgDba store;
  const bool found = findConfigFile(store, true);
  readKeys(store, found ? parentDir(settingsFile) : String());
}

// The keys in their order; each default builds on the values settled before it.
void CQuodBas::readKeys(CCfgDba& store, const String& settingsDir) {
  rootDir = settingsDir;
  takeDir(store, "RootDir", rootDir);
  projDir = rootDir + "\\PROJEKTE";
  takeDir(store, "ProjDir", projDir);
  progDir = rootDir + "\\PROGRAMM";
  takeDir(store, "ProgDir", progDir);
  if (versionName.isEmpty()) takeDir(store, "ProgDirVAktuell", progDir);
  takeDir(store, "ProgDirLibreOffice", officeProgDir);
  symbDir = rootDir + "\\SYMB";
  takeDir(store, "SymbDir", symbDir);
  dllDir = rootDir + "\\PROGRAMM";
  takeDir(store, "DLLDir", dllDir);
  dbDll = "zkdbcli64.dll";
  if (const String value = valueOf(store, "DBDLL64"); !value.isEmpty()) dbDll = value;
  offDll = "zkoffice09.dll";
  if (const String value = valueOf(store, "OFFDLL"); !value.isEmpty()) offDll = value;
  texDir = texDirDefault();
  takeDir(store, "TexDir", texDir);
  CSysLanguage::setDataLanguage(dataLanguageOf(valueOf(store, "Language")));
  if (valueOf(store, "LanguageUI") == "ENGLISH")
    CSysLanguage::setUILanguage(CSysLanguage::EEnglish);
}

String CQuodBas::texDirDefault() {
  const String recent = makePath(getExtProgDir(), "texlive\\2017\\bin\\win32");
  if (dirExists(recent)) return recent;
  return makePath(getExtProgDir(), "texlive\\2008\\bin\\win32");
}

CQuodBas::CfgDirRecord& CQuodBas::currentRecord() {
  if (currentCfgDirIndex == INONE || currentCfgDirIndex >= cfgDirs.size()) {
    currentCfgDirIndex = INONE;
    for (std::uint32_t i = 0; i < cfgDirs.size(); ++i) {
      if (cfgDirs.at(i).key == 0) currentCfgDirIndex = i;
    }
    if (currentCfgDirIndex == INONE) {
      cfgDirs.append(CfgDirRecord());
      currentCfgDirIndex = cfgDirs.size() - 1;
    }
  }
  return cfgDirs.at(currentCfgDirIndex);
}

const CQuodBas::CfgDirRecord& CQuodBas::currentCfgDir() { return currentRecord(); }

String CQuodBas::getCfgDir(bool force) {
  const CfgDirRecord& record = currentRecord();
  if (force && (!record.chosen || record.dir.isEmpty())) {
    initDirs();
    return rootDir;
  }
  return record.dir;
}

void CQuodBas::chooseCfgDir() {
  initDirs();
  CfgDirRecord& record = currentRecord();
  if (record.dir.isEmpty()) record.dir = currentDir();
  record.chosen = true;
}

String CQuodBas::getCountryDir(std::uint32_t language) {
  if (language == CSysLanguage::ELast) {
    ShowError(CSysSentence("CQuodBas::getCountryDir CSysLanguage::ELast"));
    return String();
  }
  initDirs();
  return makePath(parentDir(progDir), "Countries", CSysLanguage::getLanguageCode(language));
}

String CQuodBas::getDocuDir(std::uint32_t language) {
  if (language == CSysLanguage::ELast) {
    initDirs();
    language = CSysLanguage::getUILanguage();
  }
  String dir = getCountryDir(language);
  if (language == CSysLanguage::EGerman || (!dir.isEmpty() && !dirExists(dir))) dir.clear();
  if (dir.isEmpty()) {
    initDirs();
    dir = parentDir(progDir);
  }
  return makePath(dir, "ZKDocu");
}

String CQuodBas::getExtProgDir() {
  initDirs();
  String dir;
  String lastName;
  splitPath(progDir, dir, lastName);
  return makePath(dir, "ExtProg");
}
