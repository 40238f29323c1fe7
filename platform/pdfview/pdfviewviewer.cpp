/*
 * Builds the argument words that start a desktop PDF viewer at a named destination. The viewer's
 * program name, without its directory, picks a style from a fixed table. The style decides whether
 * the destination goes into a separate option, a fragment on the path or a file URI fragment, or
 * is dropped. The words then follow the Exec template, with the first file field code replaced by
 * the document.
 */
#include "platform/pdfview/pdfviewviewer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

enum class Style { Alone, NamedDestOption, Fragment, BrowserUri };

struct Viewer {
  std::string_view program;
  Style style;
};

constexpr std::array<Viewer, 10> Viewers{{
    {"evince", Style::NamedDestOption},
    {"atril", Style::NamedDestOption},
    {"xreader", Style::NamedDestOption},
    {"okular", Style::Fragment},
    {"firefox", Style::BrowserUri},
    {"firefox-esr", Style::BrowserUri},
    {"chromium", Style::BrowserUri},
    {"chromium-browser", Style::BrowserUri},
    {"google-chrome", Style::BrowserUri},
    {"google-chrome-stable", Style::BrowserUri},
}};

Style styleOf(const std::string& program) {
  // For a bare name rfind gives npos, and npos + 1 wraps to 0, so the whole name is used;
  // "/usr/bin/okular" gives "okular".
  const std::string_view name = std::string_view(program).substr(program.rfind('/') + 1);
  for (const Viewer& viewer : Viewers) {
    if (viewer.program == name) return viewer.style;
  }
  return Style::Alone;
}

std::string fileUri(const std::string& file) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char c : file) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::string_view("/-._~").find(c) != std::string_view::npos) {
      uri += c;
    } else {
      uri += '%';
      uri += Hex[byte >> 4];
      uri += Hex[byte & 0xF];
    }
  }
  return uri;
}

std::string documentWord(Style style, const std::string& file, const std::string& destination) {
  if (destination.empty()) return style == Style::BrowserUri ? fileUri(file) : file;
  switch (style) {
    case Style::Fragment:
      return file + "#" + destination;
    case Style::BrowserUri:
      return fileUri(file) + "#nameddest=" + destination;
    // Alone and NamedDestOption get the path alone; for NamedDestOption the option carries the
    // destination.
    default:
      return file;
  }
}

bool isFileCode(const std::string& word) {
  return word == "%f" || word == "%F" || word == "%u" || word == "%U";
}

}  // namespace

std::vector<std::string> pdfViewerWords(const std::vector<std::string>& command,
                                        const std::string& file, const std::string& destination) {
  if (command.empty()) return {};
  const Style style = styleOf(command[0]);
  const std::string document = documentWord(style, file, destination);
  std::vector<std::string> words{command[0]};
  if (style == Style::NamedDestOption && !destination.empty()) {
    words.push_back("--named-dest=" + destination);
  }
  bool placed = false;
  for (std::size_t i = 1; i < command.size(); ++i) {
    const std::string& word = command[i];
    if (isFileCode(word)) {
      // Only the first file code is replaced and later ones are dropped, so the document appears
      // once.
      if (!placed) words.push_back(document);
      placed = true;
    } else if (word.size() == 2 && word[0] == '%') {
      // Other field codes (icon, name, location) are dropped; "%%" stands for "%".
      if (word == "%%") words.push_back("%");
    } else {
      words.push_back(word);
    }
  }
  if (!placed) words.push_back(document);
  return words;
}
