#include "libsys/csyslang.h"

#include <gtest/gtest.h>

#include "libsys/csyssent.h"
#include "libsys/csystranslate.h"
#include "strtestsupport.h"

TEST(CSysLanguage, WithoutObjectSettingDoesNothingAndReadingAnswersZero) {
  ASSERT_EQ(CSysLanguage::installed(), nullptr);
  CSysLanguage::setDataLanguage(CSysLanguage::EEnglish);
  CSysLanguage::setUILanguage(CSysLanguage::ESwiss);
  EXPECT_EQ(CSysLanguage::getDataLanguage(), 0u);
  EXPECT_EQ(CSysLanguage::getUILanguage(), 0u);
  EXPECT_EQ(translationTable(), nullptr);
}

TEST(CSysLanguage, InstalledObjectHoldsLanguagesAndTable) {
  {
    CSysLanguage language;
    CSysLanguage::install(&language);
    EXPECT_EQ(CSysLanguage::getDataLanguage(), CSysLanguage::EGerman);
    CSysLanguage::setDataLanguage(CSysLanguage::EAustrian);
    CSysLanguage::setUILanguage(CSysLanguage::EEnglish);
    EXPECT_EQ(CSysLanguage::getDataLanguage(), CSysLanguage::EAustrian);
    EXPECT_EQ(CSysLanguage::getUILanguage(), CSysLanguage::EEnglish);
    EXPECT_EQ(translationTable(), &language.translations());

    // Sentences now resolve through the language's table.
    language.translations().entries().append("Datei fehlt", "File missing", 0);
    EXPECT_EQ(CSysSentence("Datei fehlt").text(), "File missing");
  }
  // The object removed itself with its table.
  EXPECT_EQ(CSysLanguage::installed(), nullptr);
  EXPECT_EQ(translationTable(), nullptr);
  EXPECT_EQ(CSysLanguage::getDataLanguage(), 0u);
  EXPECT_EQ(CSysSentence("Datei fehlt").text(), "Datei fehlt");
}

TEST(CSysLanguage, LanguageCodes) {
  EXPECT_EQ(CSysLanguage::getLanguageCode(CSysLanguage::EGerman), "de-DE");
  EXPECT_EQ(CSysLanguage::getLanguageCode(CSysLanguage::EAustrian), "de-AT");
  EXPECT_EQ(CSysLanguage::getLanguageCode(CSysLanguage::ESwiss), "de-CH");
  EXPECT_EQ(CSysLanguage::getLanguageCode(CSysLanguage::EEnglish), "en-GB");
  EXPECT_EQ(CSysLanguage::getLanguageCode(CSysLanguage::ELast), "");
  EXPECT_EQ(CSysLanguage::getLanguageCode(17), "");
  EXPECT_EQ(CSysLanguage::getLanguageCode(INONE), "");
}
