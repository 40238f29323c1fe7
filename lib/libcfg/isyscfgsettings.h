// The abstract settings interface: sections of key/value entries, looked up and changed by
// name. CCfgDba (ccfgdba.h) answers it from a settings file.
//
// Names of sections and keys compare without regard to case. Lookups that find nothing
// answer "", 0 or false without a message; an edit that cannot be made tells the user
// through the error output and answers false.
#pragma once

#include <cstdint>

#include "libsys/csysstr.h"

class ISysCfgSettings {
 public:
  ISysCfgSettings() = default;
  ISysCfgSettings(const ISysCfgSettings&) = delete;
  ISysCfgSettings& operator=(const ISysCfgSettings&) = delete;
  virtual ~ISysCfgSettings();

  // The path of the settings behind this object.
  virtual const String& getFileName() const = 0;
  // Empties list, then appends one pair (name, "", 0) per section in order; a name given
  // twice comes twice. True, also when there is no section.
  virtual bool getSectionNames(StringPairArray& list) = 0;
  // Empties list, then appends the key of every line of the section in order (a line
  // without entry adds ""); answers the number appended, 0 when the section is missing.
  virtual std::uint32_t getSectionKeys(const String& section, StringArray& list) = 0;
  // The value of the first entry of the section with that key; "" when there is none.
  virtual String getValue(const String& section, const String& key) = 0;
  virtual String getInfoText() = 0;
  // A yes/no property of the settings; false unless a kind of settings says otherwise.
  virtual bool queryFlag();
  // Removes the first entry of the section with that key; false when there is none.
  virtual bool deleteKey(const String& section, const String& key) = 0;
  // Stores value under the key in the section, making either when missing. True when it
  // will read back as given.
  virtual bool setValue(const String& section, const String& key, const String& value) = 0;
};
