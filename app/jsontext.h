// JSON text for the command-line tools' machine-readable output. A document made of these
// pieces is ASCII: every character outside it is written as a \u escape, so its bytes are
// the same under every locale and pass the console's character set conversion unchanged,
// and any JSON reader reads the characters back.
#pragma once

#include "libsys/csysstr.h"

#include <cstdint>

// A string literal, quotes included, of bytes from outside that should be UTF-8 (an
// interface name): each valid UTF-8 sequence gives its character, each byte that belongs
// to no valid sequence gives U+FFFD. Quotes, backslashes and control characters are
// escaped, so any bytes at all give a valid literal.
String jsonStringFromUtf8(const char* bytes, std::uint32_t length);

// A string literal of code page 1252 text (the program's own texts and what it shows).
String jsonStringFromAnsi(const String& text);

String jsonNumber(std::int64_t value);
String jsonBool(bool value);
String jsonNull();

// An object built field by field, in the order added; value is JSON text from the operations
// above or another object or array.
class JsonObject {
 public:
  JsonObject& add(const char* key, const String& value);
  String text() const { return "{" + fields_ + "}"; }

 private:
  String fields_;
};

class JsonArray {
 public:
  JsonArray& add(const String& value);
  String text() const { return "[" + items_ + "]"; }

 private:
  String items_;
};
