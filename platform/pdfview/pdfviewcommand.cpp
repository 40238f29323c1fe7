#include "platform/pdfview/pdfviewcommand.h"

namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  bool take(char c) {
    if (peek() != c || atEnd()) return false;
    ++pos_;
    return true;
  }
  void skipBlanks() {
    while (!atEnd() && (peek() == ' ' || peek() == '\r' || peek() == '\n' || peek() == '\t'))
      ++pos_;
  }
  // The characters up to the first of stops (not taken); false when the text ends first.
  bool upTo(std::string_view stops, std::string& out) {
    const std::size_t end = text_.find_first_of(stops, pos_);
    if (end == std::string_view::npos) return false;
    out.assign(text_.substr(pos_, end - pos_));
    pos_ = end;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool readArgument(Reader& in, std::string& argument) {
  in.skipBlanks();
  if (in.take('"')) return in.upTo("\"", argument) && in.take('"') && (in.skipBlanks(), true);
  if (!in.upTo(",)", argument)) return false;
  while (!argument.empty() && argument.back() == ' ') argument.pop_back();
  return true;
}

bool readCommand(Reader& in, PdfViewCommand& command) {
  if (!in.take('[') || !in.upTo("(]", command.name)) return false;
  if (in.take('(')) {
    in.skipBlanks();
    if (!in.take(')')) {
      do {
        command.arguments.emplace_back();
        if (!readArgument(in, command.arguments.back())) return false;
      } while (in.take(','));
      if (!in.take(')')) return false;
    }
  }
  return !command.name.empty() && in.take(']');
}

}  // namespace

bool parsePdfViewCommands(std::string_view text, std::vector<PdfViewCommand>& commands) {
  if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  Reader in(text);
  in.skipBlanks();
  if (in.atEnd()) return false;
  while (!in.atEnd()) {
    commands.emplace_back();
    if (!readCommand(in, commands.back())) return false;
    in.skipBlanks();
  }
  return true;
}
