// CSettingsView: the application class of zksettingsview. Start-up hands it the command
// line (the settings file's name) and then runs it: it reads the file into the settings
// store and opens the dialog on it, once, modally.
#pragma once

#include "libsys/csysstr.h"
#include "libwin/cwincmd.h"

class CSettingsView : public CWinCmd {
 public:
  // The whole command line names the file; quotes around it are dropped.
  bool ParseCommandLine(String commandLine) override;
  // Reads the file and shows the dialog; false when there was nothing to show (the user
  // has been told why).
  bool Run() override;

  const String& getFileName() const { return fileName; }

 private:
  String fileName;
};
