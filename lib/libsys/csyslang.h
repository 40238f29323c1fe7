// CSysLanguage: the process-wide language object.
//
// It holds the data language (the language of what the program reads and writes) and the
// user-interface language, and owns the translation table that sentences are resolved
// through (csystranslate.h). A program that translates makes one object, fills its table
// and installs it; the languages are then read and set through the static operations. While
// no object is installed, setting a language does nothing and reading one answers 0
// (EGerman), and sentences stay untranslated.
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"
#include "libsys/csystranslate.h"

class CSysLanguage {
 public:
  enum : std::uint32_t {
    EGerman = 0,
    EAustrian = 1,
    ESwiss = 2,
    EEnglish = 3,
    // No particular language; where a language is asked for, the current user-interface
    // language.
    ELast = 4
  };

  // Both languages German; an empty translation table.
  CSysLanguage() = default;
  CSysLanguage(const CSysLanguage&) = delete;
  CSysLanguage& operator=(const CSysLanguage&) = delete;
  // An installed object removes itself, and its table, first.
  ~CSysLanguage();

  // Makes language the process-wide object and its table the translation table; null
  // removes both. The caller keeps the object alive while it is installed.
  static void install(CSysLanguage* language);
  // The installed object, or null.
  static CSysLanguage* installed();

  static void setDataLanguage(std::uint32_t language);
  static std::uint32_t getDataLanguage();
  static void setUILanguage(std::uint32_t language);
  static std::uint32_t getUILanguage();

  // "de-DE", "de-AT", "de-CH", "en-GB" for EGerman to EEnglish; "" for ELast and any
  // other number.
  static String getLanguageCode(std::uint32_t language);

  CSysTranslationTable& translations() { return table; }
  const CSysTranslationTable& translations() const { return table; }

 private:
  std::uint32_t dataLanguage = EGerman;
  std::uint32_t uiLanguage = EGerman;
  CSysTranslationTable table;
};
