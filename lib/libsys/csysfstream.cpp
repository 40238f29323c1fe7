#include "libsys/csysfstream.h"

#include "libsys/csysfile.h"
#include "win32/crtfile.h"

#include <cstring>

namespace {

// Characters are gathered in pieces of this size before they are appended to the line.
constexpr std::uint32_t LinePiece = 999;

}  // namespace

bool CSysIStream::getLine(String& line) {
  line.clear();
  char piece[LinePiece];
  std::uint32_t filled = 0;
  bool readAny = false;
  char c = 0;
  while (get(c)) {
    readAny = true;
    if (c == '\n') break;
    if (c == '\r') continue;
    piece[filled++] = c;
    if (filled == LinePiece) {
      line.append(piece, filled);
      filled = 0;
    }
  }
  line.append(piece, filled);
  return readAny;
}

CSysIFStream::~CSysIFStream() { close(); }

bool CSysIFStream::open(const String& path, bool create) {
  close();
  if (create && !fileExists(path)) {
    if (std::FILE* made = CrtFopen(path.c_str(), "w")) std::fclose(made);
  }
  file = CrtFopen(path.c_str(), "rb");
  return isOpen();
}

void CSysIFStream::close() {
  if (file != nullptr) std::fclose(file);
  file = nullptr;
  fail = false;
}

bool CSysIFStream::get(char& c) {
  const int got = file != nullptr ? std::fgetc(file) : EOF;
  if (got == EOF) {
    fail = true;
    return false;
  }
  c = static_cast<char>(got);
  return true;
}

bool CSysIFStream::putBack(char c) {
  return file != nullptr && std::ungetc(static_cast<unsigned char>(c), file) != EOF;
}

bool CSysIFStream::failed() const { return file == nullptr || fail || std::ferror(file) != 0; }

std::int64_t CSysIFStream::position() const {
  return failed() ? -1 : static_cast<std::int64_t>(std::ftell(file));
}

bool CSysIFStream::seek(std::int64_t offset) {
  if (file == nullptr) return false;
  fail = false;
  std::clearerr(file);
  if (offset < 0 || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
    fail = true;
    return false;
  }
  return true;
}

CSysOFStream::~CSysOFStream() { close(); }

bool CSysOFStream::open(const String& path) { return openWith(path, "wt"); }

bool CSysOFStream::openAppend(const String& path) { return openWith(path, "at"); }

bool CSysOFStream::openWith(const String& path, const char* mode) {
  close();
  fileName = path;
  file = CrtFopen(path.c_str(), mode);
  return isOpen();
}

bool CSysOFStream::close() {
  if (file == nullptr) return false;
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  const bool ok = closed && !writeFailed;
  writeFailed = false;
  return ok;
}

bool CSysOFStream::written(bool ok) {
  if (!ok) writeFailed = true;
  return ok;
}

bool CSysOFStream::write(const char* text) {
  if (file == nullptr) return false;
  if (text == nullptr) return true;
  const std::size_t length = std::strlen(text);
  return written(std::fwrite(text, 1, length, file) == length);
}

bool CSysOFStream::put(char c) {
  return file != nullptr && written(std::fputc(static_cast<unsigned char>(c), file) != EOF);
}

bool CSysOFStream::flush() { return file != nullptr && written(std::fflush(file) == 0); }

String CSysOFStream::name() const { return fileName; }

bool CSysOFStream::writeText(const String& text, std::uint32_t width) {
  if (width == 0) return write(text.c_str());
  String padded(text);
  padded.pad(width, true);
  return write(padded.c_str());
}

bool CSysOFStream::writeLine(const String& text, std::uint32_t width) {
  const bool ok = writeText(text, width);
  return put('\n') && ok;
}
