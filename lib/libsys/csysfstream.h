// Text file streams.
//
// CSysIFStream reads a file byte by byte in binary mode; its line reading drops every
// carriage return, so files written on either platform read the same. CSysOFStream writes
// in text mode: each line feed reaches the file as CR LF, the form that the stored files
// of this system have.
#pragma once

#include <cstdint>
#include <cstdio>

#include "libsys/csysostream.h"
#include "libsys/csysstr.h"

// An input stream of characters.
class CSysIStream {
 public:
  virtual ~CSysIStream() = default;

  // Reads one character into c; false (c unchanged) at the end of the input or on an
  // error, which puts the stream into the failed state.
  virtual bool get(char& c) = 0;
  // Reads one line into line (emptied first): carriage returns are skipped, a line feed
  // ends the line and is not stored, and the line has no length limit. True when a line
  // was read: a line feed was met or at least one character came before the end.
  virtual bool getLine(String& line);
  // Puts c back, so that the next get reads it; false when that is not possible.
  virtual bool putBack(char c) = 0;
  // The last read met the end or an error (or there is nothing open to read).
  virtual bool failed() const = 0;
};

// An input stream that can tell and change its position.
class ISysIStreamSeeking {
 public:
  virtual ~ISysIStreamSeeking() = default;

  // Byte offset of the next character to read; -1 in the failed state.
  virtual std::int64_t position() const = 0;
  // Clears the failed state and moves to the byte offset; false when that is not possible.
  virtual bool seek(std::int64_t offset) = 0;
};

class CSysIFStream : public CSysIStream, public ISysIStreamSeeking {
 public:
  CSysIFStream() = default;
  CSysIFStream(const CSysIFStream&) = delete;
  CSysIFStream& operator=(const CSysIFStream&) = delete;
  ~CSysIFStream() override;

  // Opens the file for reading (closing one open before). With create set, a missing file
  // is first made empty. True when the file is open.
  bool open(const String& path, bool create = false);
  bool isOpen() const { return file != nullptr; }
  void close();

  bool get(char& c) override;
  bool putBack(char c) override;
  bool failed() const override;
  std::int64_t position() const override;
  bool seek(std::int64_t offset) override;

 private:
  std::FILE* file = nullptr;
  bool fail = false;
};

class CSysOFStream : public CSysOStream {
 public:
  CSysOFStream() = default;
  CSysOFStream(const CSysOFStream&) = delete;
  CSysOFStream& operator=(const CSysOFStream&) = delete;
  // Closes the file; use close() where a failed write must be noticed.
  ~CSysOFStream() override;

  // Creates the file, or empties an existing one, for writing (closing one open before).
  bool open(const String& path);
  // Opens the file for writing at its end, creating it when missing.
  bool openAppend(const String& path);
  bool isOpen() const { return file != nullptr; }
  // Closes the file. False when any write since opening failed (the disk was full, ...) or
  // nothing was open: then the file may lack text that was written to the stream.
  bool close();

  // Each answers false when nothing is open or the file refused the text.
  bool write(const char* text) override;
  bool put(char c) override;
  bool flush() override;
  // The path the stream was opened with.
  String name() const override;

  // The text, padded at its end with blanks to width characters when width is not 0, and a
  // line feed.
  bool writeLine(const String& text, std::uint32_t width = 0);
  // The same without the line feed.
  bool writeText(const String& text, std::uint32_t width = 0);

 private:
  bool openWith(const String& path, const char* mode);
  bool written(bool ok);

  String fileName;
  std::FILE* file = nullptr;
  bool writeFailed = false;
};
