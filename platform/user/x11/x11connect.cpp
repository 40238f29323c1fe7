#include "x11connect.h"

#include "x11display.h"

namespace {

X11Display*& connected() {
  static X11Display* backend = nullptr;  // lives until the process ends
  return backend;
}

}  // namespace

DisplayBackend* connectX11Display(std::string& problem) {
  if (connected() != nullptr) return connected();
  std::unique_ptr<X11Connection> connection = X11Connection::open(problem);
  if (connection == nullptr) return nullptr;
  connected() = new X11Display(std::move(connection));
  return connected();
}

bool closeX11Display() { return connected() == nullptr || connected()->close(); }
