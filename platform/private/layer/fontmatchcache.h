// What fontconfig answered to a display's font requests (X11's and the software painter's), kept
// between runs in the user's cache folder ($XDG_CACHE_HOME/zentik/fontmatch-PROGRAM), so that a
// later start opens its fonts without reading fontconfig's whole configuration first (the largest
// part of a dialog's start). An answer counts only while everything it came from is unchanged:
// fontconfig's version, every configuration file and folder it read, every font folder, the user's
// configuration places (also those that did not exist), the matched font files, the variables that
// steer fontconfig, and what the display adds (its key). Anything else, a damaged file included,
// reads as an empty cache: the fonts are then matched as without one. Not for lib/ or app/.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FontSpec;

// The request a display keeps an answer under: face, weight and slant.
std::string fontMatchRequest(const FontSpec& request);

// The contents of a cache file.
struct FontMatchRecord {
  // What the answers depend on, one "what<TAB>state" line each, in the order written.
  std::vector<std::string> stamp;
  // Request -> fontconfig's answer in its own text form (FcNameUnparse).
  std::map<std::string, std::string> answers;
};

// The file's text for a record, and back; nullopt for text that is not such a file. An
// answer holding a tab or a line break cannot be written and is left out; a stamp line that
// cannot be written leaves no text at all (empty), since an answer without all it depends on
// must not be kept.
std::string fontMatchText(const FontMatchRecord& record);
std::optional<FontMatchRecord> parseFontMatchText(std::string_view text);

class FontMatchCache {
 public:
  // A cache that keeps nothing: finds no answer and never writes.
  FontMatchCache() = default;
  // Reads the cache file when it is valid for this system and environment; empty otherwise.
  // Costs a file read and a stat per stamp line, and needs no fontconfig configuration. What
  // the display adds is checked by forDisplay, once the display is there.
  static FontMatchCache load();
  // Drops the answers when they were stored for a display with another key; the next save
  // writes this key.
  void forDisplay(const std::string& displayKey);

  bool empty() const { return answers_.empty(); }
  // False for the cache that keeps nothing (default-constructed).
  bool keeps() const { return enabled_; }
  // The stored answer to a request; empty when there is none.
  std::string find(const std::string& request) const;
  // Enters a new answer, kept until save.
  void enter(const std::string& request, const std::string& answer);
  // Writes the cache when an answer was entered since loading, stamped with fontconfig's
  // current configuration: only to be called once fontconfig has loaded it. The file is
  // replaced whole (a half-written one never shows).
  void save();
  // Where the file lies; empty when there is no home or cache folder.
  static std::string path();

 private:
  bool enabled_ = false;
  std::string storedDisplay_;
  std::string displayKey_;
  std::map<std::string, std::string> answers_;
  bool changed_ = false;
};
