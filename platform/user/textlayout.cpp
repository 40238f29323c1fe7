/*
 * Splits text into display lines for a font. First it breaks the text at CR, LF or CRLF. Then it
 * turns tabs into blanks, measured in the font. Last it wraps each line to maxWidth pixels.
 * layoutLines runs these steps in order for each hard line, and wrapping measures the string after
 * tabs are expanded.
 */
#include "layer/textlayout.h"

#include "layer/gdiobjects.h"

namespace {

constexpr int TabStopCharacters = 8;

std::vector<std::string> hardLines(std::string_view text) {
  // Starts with one empty line, so empty text gives one empty line and a trailing break gives a
  // trailing empty line.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // CRLF counts as a single break: "a\r\nb" gives two lines, not three.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// Blanks up to the next tab stop for every TAB, measured in the font.
std::string expandTabs(HFONT font, const std::string& line) {
  // The max keeps stop at 1 or more, so the division below never divides by zero when the average
  // width is 0.
  const int stop = std::max(1, fontMetrics(font).tmAveCharWidth * TabStopCharacters);
  std::string expanded;
  for (char c : line) {
    if (c != '\t') {
      expanded += c;
      continue;
    }
    // Example: stop 64 and current width 70 give target (70/64+1)*64 = 128. The do-loop appends at
    // least one blank even when the width already sits on a stop.
    const int target = (textWidth(font, expanded) / stop + 1) * stop;
    do {
      expanded += ' ';
    } while (textWidth(font, expanded) < target);
  }
  return expanded;
}

// The longest head of line (at least one character) that fits, preferring a break after
// a blank.
std::size_t fittingLength(HFONT font, const std::string& line, int maxWidth) {
  // Starts at 1, so at least one character is always taken, even one wider than maxWidth; this
  // keeps wrapInto moving forward.
  std::size_t fits = 1;
  while (fits < line.size() && textWidth(font, line.substr(0, fits + 1)) <= maxWidth) ++fits;
  if (fits == line.size()) return fits;
  const std::size_t blank = line.rfind(' ', fits);
  // The break goes after the last blank at or before index fits. A blank at index 0 is ignored,
  // and the plain fitting length is used instead.
  return blank != std::string::npos && blank > 0 ? blank + 1 : fits;
}

void wrapInto(HFONT font, std::string line, int maxWidth, std::vector<std::string>& lines) {
  // A maxWidth of 0 or less turns wrapping off, and a single character is never split further.
  while (maxWidth > 0 && line.size() > 1 && textWidth(font, line) > maxWidth) {
    const std::size_t length = fittingLength(font, line, maxWidth);
    std::string head = line.substr(0, length);
    while (!head.empty() && head.back() == ' ') head.pop_back();
    lines.push_back(head);
    line.erase(0, length);
  }
  lines.push_back(line);
}

}  // namespace

std::vector<std::string> layoutLines(HFONT font, std::string_view text, int maxWidth) {
  std::vector<std::string> lines;
  for (const std::string& line : hardLines(text)) {
    wrapInto(font, expandTabs(font, line), maxWidth, lines);
  }
  return lines;
}
