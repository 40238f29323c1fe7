// Character output streams and the three global message streams.
//
// Code writes text into a stream with operator<<; the message sinks collect the characters
// into lines and show each complete line (ended by a line feed, or 512 characters without
// one) in a message box. End a message with endMsg, which puts the line feed.
//
//     errStream << CSysSentence("Fehler") << ": " << message << endMsg;
//
// The global streams errStream, hintStream and msgStream are redirects. They are
// constant-initialised, so they exist before any constructor of the program runs and may
// be written to from static initialisation on, and they are never destroyed, so static
// destructors may write to them too. Until start-up points them at its sinks (setTarget),
// each makes a console sink on first use: the error stream writes to standard error, the
// other two to standard output.
//
// Streams and their line buffers belong to the GUI thread; nothing here is synchronised.
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"
#include "win32/types.h"

class CSysSentence;

class CSysOStream {
 public:
  constexpr CSysOStream() = default;
  virtual ~CSysOStream() = default;

  // Writes a NUL-terminated text (null writes nothing); answers true.
  virtual bool write(const char* text);
  // Writes one character; answers true when it was taken.
  virtual bool put(char c) = 0;
  // A yes/no question to the stream's reader; no stream of this system answers yes.
  virtual bool query();
  virtual bool flush();
  // The stream's name; empty unless a stream has one (a file stream: its path).
  virtual String name() const;

 protected:
  CSysOStream(const CSysOStream&) = default;
  CSysOStream& operator=(const CSysOStream&) = default;
};

// The line buffer of the sinks: 512 characters and a terminating NUL.
class CSysLineBuffer {
 public:
  static constexpr std::int32_t LineSize = 512;

  constexpr CSysLineBuffer() = default;

  // Adds c; true when the line is complete (c is a line feed, or the buffer is full). The
  // line is then taken with take().
  bool add(char c);
  // The collected characters as a String; the buffer starts over.
  String take();

 private:
  char buf[LineSize + 1] = {};
  std::int32_t fill = 0;
};

// The message sink: each line other than a lone line feed goes to ShowInfoBox with the
// default title.
class COut : public CSysOStream {
 public:
  constexpr COut() = default;

  bool put(char c) override;
  // Shows one complete line (line feed included, or 512 characters).
  virtual void writeLine(const String& line);

 private:
  CSysLineBuffer lineBuf;
};

// The error sink: each line, a lone line feed included, is shown in an error box titled
// "Zentik".
class CBuf : public COut {
 public:
  constexpr CBuf() = default;

  void writeLine(const String& line) override;
};

// The console sink: lines go to standard output (channel 1) or standard error (channel 2)
// in the character set of the terminal. Where the console takes code page 850 (a Windows
// console) the German letters are converted to it (String::makeOemUmlauts); where the
// platform's console converts code page 1252 itself (UTF-8 terminals and the like) the
// line goes out unchanged. Nothing is written for another channel.
class CMsgOStream : public CSysOStream {
 public:
  explicit CMsgOStream(std::uint32_t channel);

  bool put(char c) override;
  void writeLine(const String& line);

 private:
  CSysLineBuffer lineBuf;
  HANDLE console;
};

// Forwards everything to a target stream. Without a target, the first write, put, query or
// flush makes a console sink on the redirect's channel (1 standard output, 2 standard
// error) and owns it; for another channel nothing is made and the operation answers false.
class CSysOStreamRedirect : public CSysOStream {
 public:
  constexpr explicit CSysOStreamRedirect(std::uint32_t consoleNumber) : channel(consoleNumber) {}
  CSysOStreamRedirect(const CSysOStreamRedirect&) = delete;
  CSysOStreamRedirect& operator=(const CSysOStreamRedirect&) = delete;
  // Releases an owned target.
  ~CSysOStreamRedirect() override;

  bool write(const char* text) override;
  bool put(char c) override;
  bool query() override;
  bool flush() override;
  // The target's name; empty without a target (none is made for it).
  String name() const override;

  // Releases an owned target and forwards to stream from now on (not owned; null leaves
  // the redirect without target). The caller keeps stream alive while it is the target.
  void setTarget(CSysOStream* stream);
  CSysOStream* target() const { return dest; }
  std::uint32_t consoleChannel() const { return channel; }

 private:
  // The target, made on the console channel when there is none; null for another channel.
  CSysOStream* ensureTarget();
  void releaseOwned();

  CSysOStream* dest = nullptr;
  std::uint32_t channel;
  std::uint32_t owned = 0;
};

// The global streams (see the header comment).
extern CSysOStreamRedirect& errStream;   // channel 2; start-up: the error sink
extern CSysOStreamRedirect& hintStream;  // channel 1; start-up: the error sink
extern CSysOStreamRedirect& msgStream;   // channel 1; start-up: the message sink

// Stream insertion. Each writes and answers the stream, so insertions chain.
using CSysManipulator = CSysOStream& (*)(CSysOStream&);

CSysOStream& operator<<(CSysOStream& s, const char* text);
CSysOStream& operator<<(CSysOStream& s, const String& text);
// Resolved for message output (translated when a table is installed), then written.
CSysOStream& operator<<(CSysOStream& s, const CSysSentence& sentence);
// Decimal, with "-" for negative numbers.
CSysOStream& operator<<(CSysOStream& s, std::int32_t value);
CSysOStream& operator<<(CSysOStream& s, char c);
CSysOStream& operator<<(CSysOStream& s, CSysManipulator manipulator);

// The end of a message: puts one line feed, which completes the line and makes the sink
// show it.
CSysOStream& endMsg(CSysOStream& s);
