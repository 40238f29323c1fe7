#include "layer/regfile.h"

#include "layer/cp1252.h"
#include "win32/registry.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

constexpr std::string_view Version4 = "REGEDIT4";
constexpr std::string_view Version5 = "Windows Registry Editor Version 5.00";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         cp1252UpperCase(text.substr(0, prefix.size())) == cp1252UpperCase(prefix);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view trimRight(std::string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The file's text in code page 1252, whatever its encoding.
std::string decodeText(std::string_view bytes) {
  if (startsWith(bytes, "\xFF\xFE")) return cp1252FromUtf16le(bytes.substr(2));
  if (startsWith(bytes, "\xEF\xBB\xBF")) return cp1252FromUtf8(bytes.substr(3));
  if (startsWith(bytes, std::string_view("W\0i\0", 4))) return cp1252FromUtf16le(bytes);
  if (startsWith(bytes, Version4)) return std::string(bytes);
  return cp1252FromUtf8(bytes);
}

std::optional<unsigned> rootIndex(std::string_view name) {
  constexpr std::string_view Names[RegRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                    "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
  const std::string upper = cp1252UpperCase(name);
  for (unsigned i = 0; i < RegRootCount; ++i) {
    if (upper == Names[i]) return i;
  }
  return std::nullopt;
}

struct Section {
  unsigned root;
  std::string_view path;
};

// "[ROOT\path]"; nothing for a deletion, an unknown root or a malformed line.
std::optional<Section> parseSection(std::string_view line) {
  const std::size_t close = line.rfind(']');
  if (close == std::string_view::npos || !trimLeft(line.substr(close + 1)).empty()) {
    return std::nullopt;
  }
  const std::string_view inner = line.substr(1, close - 1);
  if (inner.empty() || inner[0] == '-') return std::nullopt;
  const std::size_t slash = inner.find('\\');
  const std::optional<unsigned> root = rootIndex(inner.substr(0, slash));
  if (!root) return std::nullopt;
  return Section{*root, slash != std::string_view::npos ? inner.substr(slash + 1) : ""};
}

// A quoted text starting at text[pos] == '"'; pos ends behind the closing quote.
std::optional<std::string> parseQuoted(std::string_view text, std::size_t& pos) {
  std::string result;
  for (++pos; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '"') {
      ++pos;
      return result;
    }
    if (c == '\\' && pos + 1 < text.size() && (text[pos + 1] == '\\' || text[pos + 1] == '"')) {
      ++pos;
    }
    result += text[pos];
  }
  return std::nullopt;
}

std::optional<DWORD> parseHexNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  DWORD value = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int digit = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
    value = value << 4 | static_cast<DWORD>(digit);
  }
  return value;
}

// "01,ab, 2f" (a comma may end the list).
std::optional<std::string> parseHexBytes(std::string_view text) {
  std::string bytes;
  text = trimRight(trimLeft(text));
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view token = trimRight(trimLeft(text.substr(0, comma)));
    const std::optional<DWORD> byte = token.size() <= 2 ? parseHexNumber(token) : std::nullopt;
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
    if (comma == std::string_view::npos) break;
    text = trimLeft(text.substr(comma + 1));
  }
  return bytes;
}

class Parser {
 public:
  Parser(std::string_view text, bool unicode, RegFileVisitor& visitor)
      : text_(text), unicode_(unicode), visitor_(visitor) {}

  void read() {
    nextLine();  // the header
    bool inKey = false;
    while (const std::optional<std::string_view> next = nextLine()) {
      const std::string_view line = trimLeft(*next);
      if (line.empty() || line[0] == ';') continue;
      if (line[0] == '[') {
        const std::optional<Section> section = parseSection(trimRight(line));
        inKey = section.has_value();
        if (inKey && !visitor_.key(section->root, section->path)) return;
        continue;
      }
      std::optional<std::pair<std::string, RegValue>> value = parseValueLine(line);
      if (inKey && value && !visitor_.value(value->first, std::move(value->second))) return;
    }
  }

 private:
  // Lines end at CR LF, LF or CR; nothing once the text is used up.
  std::optional<std::string_view> nextLine() {
    if (next_ >= text_.size()) return std::nullopt;
    const std::size_t end = std::min(text_.find_first_of("\r\n", next_), text_.size());
    const std::string_view line = text_.substr(next_, end - next_);
    next_ = end + 1;
    if (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n') ++next_;
    return line;
  }

  // '"name"=data' or '@=data'; continuation lines of hex data are taken along.
  std::optional<std::pair<std::string, RegValue>> parseValueLine(std::string_view line) {
    std::string name;
    std::size_t pos = 1;
    if (line[0] == '"') {
      pos = 0;
      std::optional<std::string> quoted = parseQuoted(line, pos);
      if (!quoted) return std::nullopt;
      name = std::move(*quoted);
    } else if (line[0] != '@') {
      return std::nullopt;
    }
    const std::string_view rest = trimLeft(line.substr(pos));
    if (rest.empty() || rest[0] != '=') return std::nullopt;
    std::optional<RegValue> value = parseData(trimLeft(rest.substr(1)));
    if (!value) return std::nullopt;
    return std::make_pair(std::move(name), std::move(*value));
  }

  std::optional<RegValue> parseData(std::string_view data) {
    if (!data.empty() && data[0] == '"') {
      std::size_t pos = 0;
      std::optional<std::string> text = parseQuoted(data, pos);
      if (!text || !trimLeft(data.substr(pos)).empty()) return std::nullopt;
      return RegValue{REG_SZ, *text + '\0'};
    }
    if (startsWithNoCase(data, "dword:")) {
      const std::optional<DWORD> number = parseHexNumber(trimRight(data.substr(6)));
      if (!number) return std::nullopt;
      std::string bytes(4, '\0');
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(*number >> (8 * i) & 0xFF);
      return RegValue{REG_DWORD, bytes};
    }
    if (startsWithNoCase(data, "hex")) return parseHexValue(data.substr(3));
    return std::nullopt;
  }

  // After "hex": ":bytes" or "(type):bytes".
  std::optional<RegValue> parseHexValue(std::string_view text) {
    DWORD type = REG_BINARY;
    if (!text.empty() && text[0] == '(') {
      const std::size_t close = text.find(')');
      if (close == std::string_view::npos) return std::nullopt;
      const std::optional<DWORD> number = parseHexNumber(text.substr(1, close - 1));
      if (!number) return std::nullopt;
      type = *number;
      text.remove_prefix(close + 1);
    }
    if (text.empty() || text[0] != ':') return std::nullopt;
    const std::optional<std::string> listed = joinContinuations(text.substr(1));
    std::optional<std::string> bytes = listed ? parseHexBytes(*listed) : std::nullopt;
    if (!bytes) return std::nullopt;
    const bool text16 = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
    if (unicode_ && text16) *bytes = cp1252FromUtf16le(*bytes);
    return RegValue{type, std::move(*bytes)};
  }

  // The text with the lines it continues (by a final backslash) appended; nothing when
  // the file ends before the last continuation.
  std::optional<std::string> joinContinuations(std::string_view first) {
    std::string joined(trimRight(first));
    while (!joined.empty() && joined.back() == '\\') {
      joined.pop_back();
      const std::optional<std::string_view> line = nextLine();
      if (!line) return std::nullopt;
      joined += trimRight(trimLeft(*line));
    }
    return joined;
  }

  std::string_view text_;
  bool unicode_;
  RegFileVisitor& visitor_;
  std::size_t next_ = 0;
};

class Collector final : public RegFileVisitor {
 public:
  bool key(unsigned root, std::string_view path) override {
    keys.push_back({root, std::string(path), {}});
    return true;
  }
  bool value(std::string_view name, RegValue value) override {
    keys.back().values.emplace_back(std::string(name), std::move(value));
    return true;
  }
  std::vector<RegFileKey> keys;
};

}  // namespace

void readRegFile(std::string_view bytes, RegFileVisitor& visitor) {
  const std::string text = decodeText(bytes);
  const std::string_view header =
      trimRight(std::string_view(text).substr(0, text.find_first_of("\r\n")));
  if (header != Version4 && header != Version5) return;
  Parser(text, header == Version5, visitor).read();
}

std::vector<RegFileKey> parseRegFile(std::string_view bytes) {
  Collector collector;
  readRegFile(bytes, collector);
  return std::move(collector.keys);
}
