#include "layer/headlessfonts.h"

#include <algorithm>
#include <array>

namespace {

constexpr int UnitsPerEm = 2048;
constexpr int Ascent = 1854;
constexpr int Descent = 434;
constexpr int LineGap = 67;
constexpr int AverageWidth = 904;
constexpr int MaximumWidth = 2079;
constexpr int FixedWidth = 1229;
constexpr int DefaultEm = 11;

// Advances of the proportional model in 1/2048 em, per code page 1252 byte.
constexpr std::array<short, 256> proportionalAdvances() {
  std::array<short, 256> widths{};
  for (int c = 0; c < 256; ++c) widths[c] = 1139;
  for (int c = 0; c < 0x20; ++c) widths[c] = 1536;
  const char* ascii =
      " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
      "abcdefghijklmnopqrstuvwxyz{|}~";
  const short asciiWidths[] = {
      569,  569,  727,  1139, 1139, 1821, 1366, 391,  682,  682,  797,  1196, 569,  682,
      569,  569,  1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 569,  569,
      1196, 1196, 1196, 1139, 2079, 1366, 1366, 1479, 1479, 1366, 1251, 1593, 1479, 569,
      1024, 1366, 1139, 1706, 1479, 1593, 1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933,
      1366, 1366, 1251, 569,  569,  569,  961,  1139, 682,  1139, 1139, 1024, 1139, 1139,
      569,  1139, 1139, 455,  455,  1024, 455,  1706, 1139, 1139, 1139, 1139, 682,  1024,
      569,  1139, 1024, 1479, 1024, 1024, 1024, 684,  532,  684,  1196};
  for (int i = 0; ascii[i] != '\0'; ++i)
    widths[static_cast<unsigned char>(ascii[i])] = asciiWidths[i];
  // Letters with accents take the width of their base letter.
  for (int c = 0xC0; c <= 0xC5; ++c) widths[c] = 1366;
  for (int c = 0xC8; c <= 0xCB; ++c) widths[c] = 1366;
  for (int c = 0xCC; c <= 0xCF; ++c) widths[c] = 569;
  for (int c = 0xD2; c <= 0xD6; ++c) widths[c] = 1593;
  for (int c = 0xD9; c <= 0xDC; ++c) widths[c] = 1479;
  for (int c = 0xEC; c <= 0xEF; ++c) widths[c] = 569;
  widths[0xC6] = 2048;
  widths[0xC7] = 1479;
  widths[0xD1] = 1479;
  widths[0xDF] = 1251;
  widths[0xE6] = 1821;
  widths[0xE7] = 1024;
  widths[0xFD] = 1024;
  widths[0xFF] = 1024;
  widths[0x80] = 1139;
  widths[0x85] = 2048;
  widths[0x89] = 2048;
  widths[0x8A] = 1366;
  widths[0x8C] = 2048;
  widths[0x8E] = 1251;
  widths[0x96] = 1139;
  widths[0x97] = 2048;
  widths[0x99] = 2048;
  widths[0x9A] = 1024;
  widths[0x9C] = 1933;
  widths[0x9E] = 1024;
  widths[0x9F] = 1366;
  widths[0xA0] = 569;
  return widths;
}

constexpr std::array<short, 256> Advances = proportionalAdvances();

int scaled(int units, int em) { return (units * em + UnitsPerEm / 2) / UnitsPerEm; }
int scaledUp(int units, int em) { return (units * em + UnitsPerEm - 1) / UnitsPerEm; }

bool isFixedPitch(const FontSpec& font) {
  return (font.pitchAndFamily & 0x3) == FIXED_PITCH ||
         font.face.find("Courier") != std::string::npos;
}

bool isEven(const FontSpec& font) { return font.face == HeadlessEvenFace; }

int advance(const FontSpec& font, int em, unsigned char c) {
  if (isEven(font)) return scaled(AverageWidth, em);
  return scaled(isFixedPitch(font) ? FixedWidth : Advances[c], em);
}

}  // namespace

int headlessEmHeight(const FontSpec& font) {
  if (font.height < 0) return -font.height;
  if (font.height > 0) {
    return std::max(1, (font.height * UnitsPerEm + (Ascent + Descent) / 2) / (Ascent + Descent));
  }
  return DefaultEm;
}

TEXTMETRICA headlessTextMetrics(const FontSpec& font) {
  const int em = headlessEmHeight(font);
  TEXTMETRICA metrics{};
  metrics.tmAscent = scaledUp(Ascent, em);
  metrics.tmDescent = scaledUp(Descent, em);
  metrics.tmHeight = metrics.tmAscent + metrics.tmDescent;
  metrics.tmInternalLeading = metrics.tmHeight - em;
  metrics.tmExternalLeading = scaled(LineGap, em);
  metrics.tmAveCharWidth = scaled(isFixedPitch(font) ? FixedWidth : AverageWidth, em);
  metrics.tmMaxCharWidth = isFixedPitch(font) ? metrics.tmAveCharWidth : scaled(MaximumWidth, em);
  if (isEven(font)) metrics.tmMaxCharWidth = metrics.tmAveCharWidth + 1;
  fillRequestedMetrics(metrics, font);
  return metrics;
}

int headlessTextWidth(const FontSpec& font, std::string_view text) {
  const int em = headlessEmHeight(font);
  int width = 0;
  for (char c : text) width += advance(font, em, static_cast<unsigned char>(c));
  return width;
}
