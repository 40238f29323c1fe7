#include "layer/accessibleexport.h"
#include "layer/displaybackend.h"
#include "layer/displayconnect.h"
#include "layer/displaymodule.h"
#include "layer/windowmsgbox.h"
#include "win32/zentik.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct Connection {
  bool missed = false;
  std::string problem;
};

Connection& connection() {
  static Connection* state = new Connection;  // read by exit paths after static destructors
  return *state;
}

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The clipboard's text outlives the program, as on Windows.
void closeAtExit() { closeChosenDisplay(); }

}  // namespace

bool connectChosenDisplay(std::string& problem) {
  const char* forced = std::getenv("ZENTIK_DISPLAY");
  const std::string_view choice = forced != nullptr ? forced : "";
  if (choice == "wayland" || choice == "x11") return connectDisplayModule(choice, problem);
  if (!choice.empty()) {
    problem = "ZENTIK_DISPLAY kennt nur \"wayland\" und \"x11\".";
    return false;
  }
  std::string waylandProblem;
  if (named("WAYLAND_DISPLAY") && connectDisplayModule("wayland", waylandProblem)) return true;
  if (connectDisplayModule("x11", problem)) return true;
  // Without an X display the compositor's answer says more than the missing DISPLAY.
  if (named("WAYLAND_DISPLAY") && !named("DISPLAY")) problem = waylandProblem;
  return false;
}

bool closeChosenDisplay() { return closeDisplayModule(); }

void noteMissingDisplay() { connection().missed = true; }

BOOL ConnectDisplay() {
  static bool connected = false;
  if (connected) return TRUE;
  std::string problem;
  if (connectChosenDisplay(problem)) {
    connected = true;
    connection().problem.clear();
    useWindowMessageBoxes();
    startAccessibilityExport();
    std::atexit(closeAtExit);
    return TRUE;
  }
  // Nothing is installed: the window system goes on without a screen (see display()).
  connection().problem = problem;
  return FALSE;
}

BOOL DisplayWasMissing() { return connection().missed ? TRUE : FALSE; }

LPCSTR DisplayProblem() { return connection().problem.c_str(); }
