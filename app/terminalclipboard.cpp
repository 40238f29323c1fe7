#include "app/terminalclipboard.h"

#include <algorithm>

namespace {

const char Esc = '\x1B';
const char Bel = '\x07';

// screen drops a pass-through sequence longer than its string buffer (about 768 bytes),
// so a long text goes out in several pieces, which screen hands on one after the other.
constexpr std::uint32_t ScreenPieceSize = 512;

String base64(const String& text) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  String encoded;
  const std::uint32_t length = text.length();
  for (std::uint32_t i = 0; i < length; i += 3) {
    const std::uint32_t left = length - i;
    std::uint32_t group = static_cast<unsigned char>(text[i]) << 16;
    if (left > 1) group |= static_cast<unsigned char>(text[i + 1]) << 8;
    if (left > 2) group |= static_cast<unsigned char>(text[i + 2]);
    encoded += digits[(group >> 18) & 63];
    encoded += digits[(group >> 12) & 63];
    encoded += left > 1 ? digits[(group >> 6) & 63] : '=';
    encoded += left > 2 ? digits[group & 63] : '=';
  }
  return encoded;
}

String forScreen(const String& sequence) {
  String wrapped;
  for (std::uint32_t at = 0; at < sequence.length(); at += ScreenPieceSize) {
    const std::uint32_t count = std::min(ScreenPieceSize, sequence.length() - at);
    wrapped += Esc;
    wrapped += 'P';
    wrapped.append(sequence.c_str() + at, count);
    wrapped += Esc;
    wrapped += '\\';
  }
  return wrapped;
}

}  // namespace

String terminalClipboardSequence(const String& text, TerminalMultiplexer between) {
  String sequence;
  sequence += Esc;
  sequence += "]52;c;";
  sequence += base64(text);
  sequence += Bel;
  return between == TerminalMultiplexer::Screen ? forScreen(sequence) : sequence;
}
