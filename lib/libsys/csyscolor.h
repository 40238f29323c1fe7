// CSysColor: the colour passed with every line of an output device and used as the text
// colour of controls.
//
// A colour is either a predefined one, named by its index, or a direct colour of red,
// green and blue with a fourth component, the weight. A new colour is "not set": index
// INONE, black, weight 1.0; devices then use their own default. Its text form is what
// settings and scripts store:
//     ""               not set
//     "3"              predefined colour 3
//     "255,128,0,1.000" red, green, blue, weight
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"

// Objects that can be written to and read from a one-line text.
class ISysIntfStrFromTo {
 public:
  virtual String toText() const = 0;
  // Takes the value from text; answers whether the text could be used.
  virtual bool fromText(const String& text) = 0;

 protected:
  constexpr ISysIntfStrFromTo() = default;
  constexpr ISysIntfStrFromTo(const ISysIntfStrFromTo&) = default;
  constexpr ISysIntfStrFromTo& operator=(const ISysIntfStrFromTo&) = default;
  ~ISysIntfStrFromTo() = default;  // never deleted through the interface
};

class CSysColor final : public ISysIntfStrFromTo {
 public:
  // Not set.
  constexpr CSysColor() = default;
  constexpr explicit CSysColor(std::uint32_t index) : index_(index) {}
  constexpr CSysColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float weight = 1.0f)
      : red_(red), green_(green), blue_(blue), weight_(weight) {}

  // "" when not set; the index when there is one; else "red,green,blue,weight" with the
  // weight to three decimals. An index above 2147483647 is written as its negative 32-bit
  // form ("-5" for 4294967291), which fromText reads back to the same index.
  String toText() const override;
  // Always true. A text without "," is an index: the integer of its first blank-separated
  // word (the empty text gives INONE), with black and weight 1.0. Otherwise the words
  // between commas are red, green, blue (each kept to its low 8 bits) and the weight, and
  // the index is INONE. A weight of 0 (or too small for a float to tell from 0), and one
  // beyond the range of a float, becomes 1.0.
  bool fromText(const String& text) override;

  // Any of red, green, blue is not 0, or there is an index.
  bool isSet() const { return red_ != 0 || green_ != 0 || blue_ != 0 || index_ != INONE; }

  std::uint32_t index() const { return index_; }
  std::uint8_t red() const { return red_; }
  std::uint8_t green() const { return green_; }
  std::uint8_t blue() const { return blue_; }
  float weight() const { return weight_; }

 private:
  std::uint32_t index_ = INONE;
  std::uint8_t red_ = 0;
  std::uint8_t green_ = 0;
  std::uint8_t blue_ = 0;
  float weight_ = 1.0f;
};

// The colour of every line written without one: not set, so each device shows its own
// default. It exists before any constructor of the program runs.
extern const CSysColor DefaultColor;
