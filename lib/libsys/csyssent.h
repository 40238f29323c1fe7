// CSysSentence: a message text for the user together with the values to put into it.
//
// The inherited String is the German source text with "%s" and "%d" directives; the
// parameter texts fill the directives in order. Nothing is looked up or formatted until
// the sentence is shown: resolution consults the process-wide translation table when one
// is installed (csystranslate.h), reports and records a text that has no translation, and
// fills in the parameters.
//
// Directives: "%s" inserts the next parameter unchanged. "%d" inserts the first word of
// the next parameter as a number with 3 decimals; "%2d" with 2, "%0.8d" with none in a
// field of exactly 8 characters (padded with blanks or cut at the end). "%%" gives "%".
// A directive without its parameter produces nothing, extra parameters are ignored, a
// parameter that is not a number gives 0, and a "%" left open at the end of the text
// produces nothing. A text with a "%" is therefore always formatted, parameters or not.
//
// SentenceArray is the list of sentences, built like StringArray.
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"

template <class T>
class CSysArray;

class CSysSentence : public String {
 public:
  // Empty text, no parameters, no key.
  CSysSentence();
  // The usual way to write a message: CSysSentence("Datei %s fehlt.", nullptr, name).
  CSysSentence(const char* text);  // NOLINT(google-explicit-constructor): texts are sentences
  // Text and key are copied (a null key is ""). Parameters: p1 when not empty; p2 when not
  // empty; p3 when not empty; an empty parameter before a later non-empty one stays in the
  // list as "" so that every parameter keeps its position. Trailing empty ones are left
  // out.
  CSysSentence(const String& text, const char* key = nullptr, const String& p1 = STR_EMPTY,
               const String& p2 = STR_EMPTY, const String& p3 = STR_EMPTY);
  // p1 to p4 are always in the list, empty or not; p5 to p7 follow the rule above.
  CSysSentence(const String& text, const char* key, const String& p1, const String& p2,
               const String& p3, const String& p4, const String& p5 = STR_EMPTY,
               const String& p6 = STR_EMPTY, const String& p7 = STR_EMPTY);
  CSysSentence(const CSysSentence& other);
  CSysSentence& operator=(const CSysSentence& other);
  ~CSysSentence() override;

  const StringArray& parameters() const { return params; }
  // The translation key; empty means that the text itself is looked up.
  const String& key() const { return transKey; }
  // Whether resolution goes through the translation table (on for every new sentence).
  bool translates() const { return translate; }
  void setTranslate(bool on) { translate = on; }

  // The resolved text as a plain text (lookup class 0). With report set, a text without
  // translation is reported on the hint stream.
  String text(bool report = false) const;
  // Writes the resolved text into out. True when a translation was used or there was
  // nothing to translate; false when the own text was used (no table, translation off, or
  // no entry). Lookup class 0 is for plain texts, 1 for message output; the table is
  // searched with tag 2 * lookupClass.
  bool resolve(String& out, std::uint32_t lookupClass, bool report) const;
  // The resolution every message output uses: lookup class 1, report on.
  bool resolveForMessage(String& out) const;
  // The own text with its parameters filled in; no translation.
  void formattedText(String& out) const;

  // The directives of formatText filled with parameters (see the header comment).
  static String format(const String& formatText, const StringArray& parameters);

 private:
  void addIfGiven(const String& p, std::uint32_t position);
  // The text without directives to fill stays as it is; anything else is formatted.
  String filled(const String& formatText) const;

  StringArray params;
  String transKey;
  bool translate = true;
};

class SentenceArray {
 public:
  // n > 0 makes the array with n default sentences.
  explicit SentenceArray(std::uint32_t n = 0);
  SentenceArray(const SentenceArray& other);
  // Element-wise copy; assigning a list without array leaves this one without array too.
  SentenceArray& operator=(const SentenceArray& other);
  ~SentenceArray();

  // Makes the array if missing, else destroys all elements; then n default sentences.
  void reset(std::uint32_t n = 0);

  std::uint32_t count() const;
  CSysSentence& at(std::uint32_t i);
  const CSysSentence& at(std::uint32_t i) const;

  CSysSentence& append(const CSysSentence& sentence);
  // A sentence with that text, no parameters, no key.
  CSysSentence& append(const char* text);

 private:
  CSysArray<CSysSentence>* dat = nullptr;
};
