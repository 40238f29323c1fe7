#include "layer/displaybackend.h"
#include "layer/displaymodule.h"
#include "layer/windowmsgbox.h"
#include "win32/zentik.h"

#include <cstdlib>
#include <string>

namespace {

struct Connection {
  bool missed = false;
  std::string problem;
};

Connection& connection() {
  static Connection* state = new Connection;  // read by exit paths after static destructors
  return *state;
}

// The clipboard's text outlives the program, as on Windows.
void closeAtExit() { closeDisplayModule(); }

}  // namespace

void noteMissingDisplay() { connection().missed = true; }

BOOL ConnectDisplay() {
  static bool connected = false;
  if (connected) return TRUE;
  std::string problem;
  if (connectDisplayModule(problem)) {
    connected = true;
    connection().problem.clear();
    useWindowMessageBoxes();
    std::atexit(closeAtExit);
    return TRUE;
  }
  // Nothing is installed: the window system goes on without a screen (see display()).
  connection().problem = problem;
  return FALSE;
}

BOOL DisplayWasMissing() { return connection().missed ? TRUE : FALSE; }

LPCSTR DisplayProblem() { return connection().problem.c_str(); }
