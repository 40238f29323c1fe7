#include "libsys/csysostream.h"

#include "libsys/csysmsg.h"
#include "libsys/csyssent.h"
#include "win32/console.h"
#include "win32/msgbox.h"

// ---- CSysOStream ----

bool CSysOStream::write(const char* text) {
  if (text == nullptr) return true;
  for (; *text != '\0'; ++text) put(*text);
  return true;
}

bool CSysOStream::query() { return false; }

bool CSysOStream::flush() { return true; }

String CSysOStream::name() const { return String(); }

// ---- CSysLineBuffer ----

bool CSysLineBuffer::add(char c) {
  buf[fill++] = c;
  buf[fill] = '\0';
  return fill == LineSize || c == '\n';
}

String CSysLineBuffer::take() {
  String text(buf);
  fill = 0;
  buf[0] = '\0';
  return text;
}

// ---- the sinks ----
// The buffer starts over before the line is shown, so a sink that is written to while it
// shows a line (a report about the line's own text, say) starts a new line cleanly.

bool COut::put(char c) {
  if (lineBuf.add(c)) writeLine(lineBuf.take());
  return true;
}

void COut::writeLine(const String& line) {
  if (line.isEmpty() || line == "\n") return;
  // The line is finished text: a "%" in it is shown, not taken for a directive.
  String text(line);
  text.replaceAll("%", "%%");
  ShowInfoBox(CSysSentence(text));
}

void CBuf::writeLine(const String& line) {
  if (line.isEmpty()) return;
  MessageBoxA(nullptr, line.c_str(), "Zentik", MB_TASKMODAL | MB_ICONERROR);
}

namespace {

// The console code page of a German Windows console.
constexpr UINT OemGermanCodePage = 850;

HANDLE consoleOf(std::uint32_t channel) {
  switch (channel) {
    case 1:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
      return GetStdHandle(STD_ERROR_HANDLE);
    default:
      return nullptr;
  }
}

}  // namespace

CMsgOStream::CMsgOStream(std::uint32_t channel) : console(consoleOf(channel)) {}

bool CMsgOStream::put(char c) {
  if (lineBuf.add(c)) writeLine(lineBuf.take());
  return true;
}

void CMsgOStream::writeLine(const String& line) {
  if (console == nullptr) return;
  String text(line);
  if (GetConsoleOutputCP() == OemGermanCodePage) text.makeOemUmlauts();
  WriteConsoleA(console, text.c_str(), text.length(), nullptr, nullptr);
}

// ---- CSysOStreamRedirect ----

CSysOStreamRedirect::~CSysOStreamRedirect() { releaseOwned(); }

CSysOStream* CSysOStreamRedirect::ensureTarget() {
  if (dest == nullptr && (channel == 1 || channel == 2)) {
    dest = new CMsgOStream(channel);
    owned = 1;
  }
  return dest;
}

void CSysOStreamRedirect::releaseOwned() {
  if (owned != 0) delete dest;
  dest = nullptr;
  owned = 0;
}

bool CSysOStreamRedirect::write(const char* text) {
  CSysOStream* target = ensureTarget();
  return target != nullptr && target->write(text);
}

bool CSysOStreamRedirect::put(char c) {
  CSysOStream* target = ensureTarget();
  return target != nullptr && target->put(c);
}

bool CSysOStreamRedirect::query() {
  CSysOStream* target = ensureTarget();
  return target != nullptr && target->query();
}

bool CSysOStreamRedirect::flush() {
  CSysOStream* target = ensureTarget();
  return target != nullptr && target->flush();
}

String CSysOStreamRedirect::name() const { return dest != nullptr ? dest->name() : String(); }

void CSysOStreamRedirect::setTarget(CSysOStream* stream) {
  releaseOwned();
  dest = stream;
}

// ---- the global streams ----

namespace {

// Holds a global stream without ever destroying it: static destructors of any order may
// still write to it.
union LastingStream {
  constexpr explicit LastingStream(std::uint32_t channel) : stream(channel) {}
  ~LastingStream() {}
  CSysOStreamRedirect stream;
};

constinit LastingStream errorHolder(2);
constinit LastingStream hintHolder(1);
constinit LastingStream messageHolder(1);

}  // namespace

constinit CSysOStreamRedirect& errStream = errorHolder.stream;
constinit CSysOStreamRedirect& hintStream = hintHolder.stream;
constinit CSysOStreamRedirect& msgStream = messageHolder.stream;

// ---- insertion ----

CSysOStream& operator<<(CSysOStream& s, const char* text) {
  s.write(text);
  return s;
}

CSysOStream& operator<<(CSysOStream& s, const String& text) {
  s.write(text.c_str());
  return s;
}

CSysOStream& operator<<(CSysOStream& s, const CSysSentence& sentence) {
  String text;
  sentence.resolveForMessage(text);
  s.write(text.c_str());
  return s;
}

CSysOStream& operator<<(CSysOStream& s, std::int32_t value) {
  s.write(String::fromInt(value).c_str());
  return s;
}

CSysOStream& operator<<(CSysOStream& s, char c) {
  s.put(c);
  return s;
}

CSysOStream& operator<<(CSysOStream& s, CSysManipulator manipulator) { return manipulator(s); }

CSysOStream& endMsg(CSysOStream& s) {
  s.put('\n');
  return s;
}
