#include "libsys/csyslang.h"

namespace {

CSysLanguage* installedLanguage = nullptr;

}  // namespace

CSysLanguage::~CSysLanguage() {
  if (installedLanguage == this) install(nullptr);
}

void CSysLanguage::install(CSysLanguage* language) {
  installedLanguage = language;
  setTranslationTable(language != nullptr ? &language->table : nullptr);
}

CSysLanguage* CSysLanguage::installed() { return installedLanguage; }

void CSysLanguage::setDataLanguage(std::uint32_t language) {
  if (installedLanguage != nullptr) installedLanguage->dataLanguage = language;
}

std::uint32_t CSysLanguage::getDataLanguage() {
  return installedLanguage != nullptr ? installedLanguage->dataLanguage : 0;
}

void CSysLanguage::setUILanguage(std::uint32_t language) {
  if (installedLanguage != nullptr) installedLanguage->uiLanguage = language;
}

std::uint32_t CSysLanguage::getUILanguage() {
  return installedLanguage != nullptr ? installedLanguage->uiLanguage : 0;
}

String CSysLanguage::getLanguageCode(std::uint32_t language) {
  switch (language) {
    case EGerman:
      return String("de-DE");
    case EAustrian:
      return String("de-AT");
    case ESwiss:
      return String("de-CH");
    case EEnglish:
      return String("en-GB");
    default:
      return String();
  }
}
