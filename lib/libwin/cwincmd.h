// CWinCmd: the framework's application base class.
//
// A program has exactly one application object, a global of a class derived from CWinCmd,
// built during static initialisation. Its construction readies the framework for output:
// the error and hint streams lead to the error sink (error boxes), the message stream to
// the message sink (information boxes), the window manager exists and the
// allocation-failure handler is installed. Start-up (cwinstartup.h) finds the object
// through the application object pointer and runs it.
#pragma once

#include "libsys/csysostream.h"
#include "libsys/csysstr.h"
#include "libsys/csysstrarr.h"
#include "libwin/cwindowmng.h"
#include "win32/types.h"

class CWinCmd {
 public:
  // The sinks, the window manager and a string list, kept in one allocation owned by the
  // application object.
  struct OutputBlock {
    CBuf errorSink;
    COut messageSink;
    CWindowMng windowMng;
    StringArray strings;
  };

  CWinCmd();
  CWinCmd(const CWinCmd&) = delete;
  CWinCmd& operator=(const CWinCmd&) = delete;
  // Streams still leading to this object's sinks are left without target (they fall back
  // to the console), and the application object pointer is cleared when it names this
  // object, so nothing is left pointing into a destroyed object.
  virtual ~CWinCmd();

  // The application's whole work. Start-up does not use the result.
  virtual bool Run() = 0;
  // Called just before the program ends through a fatal error; nothing by default.
  virtual void EmergencyExit();
  // Sees the whole command line (never an empty one); false ends the program at once,
  // with exit code 0. Accepts everything by default.
  virtual bool ParseCommandLine(String commandLine);

  OutputBlock& output() { return *block; }
  HINSTANCE getInstance() const { return instance; }
  const String& getCommandLine() const { return commandLine; }
  const String& getProgramPath() const { return programPath; }

 private:
  friend int startUp(HINSTANCE instance, const char* commandLine);

  OutputBlock* block;
  HINSTANCE instance = nullptr;
  String commandLine;
  String programPath;
};

// The application object pointer: the object whose constructor ran last and that still
// lives; null when there is none.
CWinCmd* getApplication();
