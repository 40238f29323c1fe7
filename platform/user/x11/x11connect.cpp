#include "x11connect.h"

#include "x11display.h"

namespace {

X11Display*& connected() {
  static X11Display* backend = nullptr;  // lives until the process ends
  return backend;
}

}  // namespace

bool connectX11Display(std::string& problem) {
  if (connected() != nullptr) return true;
  std::unique_ptr<X11Connection> connection = X11Connection::open(problem);
  if (connection == nullptr) return false;
  auto* backend = new X11Display(std::move(connection));
  if (!installDisplayBackend(backend)) {
    delete backend;
    problem = "Die Anzeige war schon vergeben.";
    return false;
  }
  connected() = backend;
  return true;
}

bool closeX11Display() { return connected() == nullptr || connected()->close(); }
