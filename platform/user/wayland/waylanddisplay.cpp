#include "waylanddisplay.h"

#include "layer/displaymodule.h"
#include "layer/gdiobjects.h"
#include "layer/headlessfonts.h"
#include "layer/signalpipe.h"
#include "layer/systemmetrics.h"
#include "layer/waitsources.h"
#include "libdecor.h"
#include "win32/message.h"
#include "win32/window.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// A signal closes at most this many windows in turn, so a window that refuses to close
// cannot keep the loop closing for ever.
constexpr int ClosesPerSignal = 8;
// How long a program without a window waits to be given the keyboard for the clipboard.
constexpr auto FocusPatience = std::chrono::seconds(3);

// The desktop entry's name (zkgetmachid.desktop): the program's file name in lower case.
std::string appId() {
  char path[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string name = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "zk";
  name = name.substr(name.find_last_of('/') + 1);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// The device pixel an edge at layer coordinate x lands on (halves round up).
LONG deviceEdge(LONG x, double scale) { return static_cast<LONG>(std::floor(x * scale + 0.5)); }

RECT deviceRect(const RECT& layer, double scale) {
  return RECT{deviceEdge(layer.left, scale), deviceEdge(layer.top, scale),
              deviceEdge(layer.right, scale), deviceEdge(layer.bottom, scale)};
}

// libdecor could not make frames here: windows go without them.
void decorFailed(libdecor* /*context*/, libdecor_error /*error*/, const char* /*message*/) {}

[[noreturn]] void connectionLost() {
  static const char message[] = "Die Verbindung zur Wayland-Anzeige ist abgebrochen.\n";
  const ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  (void)ignored;
  _exit(1);
}

}  // namespace

WaylandDisplay::WaylandDisplay(std::unique_ptr<WaylandConnection> connection,
                               FontMatchCache fontMatches)
    : connection_(std::move(connection)), fonts_(std::move(fontMatches)), painter_(fonts_) {
  input_ = std::make_unique<WaylandInput>(*connection_, queued_,
                                          [this](wl_surface* surface) { return targetOf(surface); });
  clipboard_ = std::make_unique<WaylandClipboard>(*connection_);
  wl_display_roundtrip(connection_->display());  // the seat's devices and keymap
  if (connection_->decorations() == nullptr) {
    static libdecor_interface decorInterface = {decorFailed};
    decor_ = libdecor_new(connection_->display(), &decorInterface);
  }
  connection_->onOutputChanged([this] {
    for (auto& [hwnd, window] : windows_) window->outputChanged();
  });
  measuredScale_ = connection_->largestScale();
  fonts_.measureAt(measuredScale_);
  signalPipe_ = closeSignalPipe();
}

WaylandDisplay::~WaylandDisplay() {
  if (closed_) {
    // The connection belongs to the keeper now (or is gone): nothing may speak on it.
    (void)input_.release();
    (void)clipboard_.release();
    for (auto& [hwnd, window] : windows_) (void)window.release();
  }
}

// The compositor's frame lies outside the surface: the window has none of its own.
int WaylandDisplay::systemMetric(int index) {
  DisplayMetricInputs inputs{
      .screenWidth = 1920, .screenHeight = 1080, .guiTextHeight = [this] {
        return static_cast<int>(fonts_.metrics(fontSpec(guiFont())).tmHeight);
      }};
  if (!connection_->outputs().empty()) {
    const WaylandOutput& output = *connection_->outputs().front();
    if (output.width > 0) inputs.screenWidth = output.width / output.scale;
    if (output.height > 0) inputs.screenHeight = output.height / output.scale;
  }
  return displaySystemMetric(index, inputs);
}

TEXTMETRICA WaylandDisplay::textMetrics(const FontSpec& font) {
  return closed_ ? headlessTextMetrics(font) : fonts_.metrics(font);
}

int WaylandDisplay::textWidth(const FontSpec& font, std::string_view text) {
  return closed_ ? headlessTextWidth(font, text) : fonts_.width(font, text);
}

WaylandWindow* WaylandDisplay::windowOf(HWND hwnd) const {
  auto found = windows_.find(hwnd);
  return found == windows_.end() ? nullptr : found->second.get();
}

WaylandInput::Target WaylandDisplay::targetOf(wl_surface* surface) const {
  for (const auto& [hwnd, window] : windows_) {
    if (window->surface() == surface) return {hwnd, POINT{window->content().left, window->content().top}};
  }
  return {};
}

void WaylandDisplay::destroy(HWND hwnd) {
  auto found = windows_.find(hwnd);
  if (found == windows_.end()) return;
  input_->forget(found->second->surface());
  windows_.erase(found);
}

// Hiding unmaps by letting the surface go; showing again makes a new one, which the layer
// paints whole.
void WaylandDisplay::windowChanged(HWND hwnd, const SurfaceDescription& description) {
  if (closed_) return;
  if (!description.exists || !description.visible) {
    destroy(hwnd);
    return;
  }
  WaylandWindow* window = windowOf(hwnd);
  if (window == nullptr) {
    WaylandWindow::Events events;
    events.closeRequested = [this](HWND closing) {
      InputEvent close;
      close.kind = InputEvent::Kind::Close;
      close.window = closing;
      queued_.push_back(close);
    };
    events.rescaled = [this] { rescaled(); };
    auto created = std::make_unique<WaylandWindow>(
        *connection_, hwnd, appId(), windowOf(description.over), std::move(events), decor_);
    window = (windows_[hwnd] = std::move(created)).get();
    repaintAll_ = true;  // a window shown again has a blank canvas, children and all
  }
  window->describe(description);
}

void WaylandDisplay::draw(const DrawCall& call) {
  if (closed_) return;
  WaylandWindow* window = windowOf(call.surface);
  if (window == nullptr || window->canvas().pixels == nullptr) return;
  RasterTarget target;
  target.buffer = window->canvas();
  target.scale = window->scale();
  target.originX = static_cast<int>(call.origin.x);
  target.originY = static_cast<int>(call.origin.y);
  for (const RECT& part : call.clip) {
    target.clip.push_back(deviceRect(part, target.scale));
    window->damage(target.clip.back());
  }
  painter_.paint(target, call);
}

// Text is measured at the scale it is drawn at: the largest of the shown windows'.
void WaylandDisplay::rescaled() {
  double largest = 1;
  for (const auto& [hwnd, window] : windows_) largest = std::max(largest, window->scale());
  if (largest != measuredScale_) {
    measuredScale_ = largest;
    fonts_.measureAt(largest);
  }
  repaintAll_ = true;
}

// The font answers are kept for the next start once a frame is out.
bool WaylandDisplay::presentAll() {
  bool shown = true;
  for (auto& [hwnd, window] : windows_) shown = window->present() && shown;
  fonts_.saveMatches();
  return shown;
}

std::uint32_t WaylandDisplay::serialFromOwnWindow() {
  if (input_->focus() != nullptr) return input_->lastSerial();
  // A client is given the keyboard only for a surface of its own: a small window shows for
  // as long as the compositor takes to focus it.
  WaylandWindow window(*connection_, nullptr, appId(), nullptr, {});
  SurfaceDescription description;
  description.content = RECT{0, 0, 1, 1};
  description.title = "Zentik";
  window.describe(description);
  const auto deadline = std::chrono::steady_clock::now() + FocusPatience;
  while (input_->focus() != window.surface() && std::chrono::steady_clock::now() < deadline) {
    window.present();
    wl_display_flush(connection_->display());
    pollfd wait{connection_->fd(), POLLIN, 0};
    if (poll(&wait, 1, 100) > 0 && wl_display_dispatch(connection_->display()) < 0) break;
    wl_display_dispatch_pending(connection_->display());
  }
  const std::uint32_t serial = input_->focus() == window.surface() ? input_->lastSerial() : 0;
  input_->forget(window.surface());
  return serial;
}

bool WaylandDisplay::clipboardTaken(HWND owner, const std::string& text) {
  if (closed_) return false;
  if (owner != nullptr || input_->focus() != nullptr) {
    return clipboard_->take(text, input_->lastSerial());
  }
  // Without a window of its own the program asks data-control, else shows one for a moment.
  if (clipboard_->takesWithoutSerial() && clipboard_->take(text, 0)) return true;
  const std::uint32_t serial = serialFromOwnWindow();
  return serial != 0 && clipboard_->take(text, serial);
}

bool WaylandDisplay::close() {
  if (closed_) return true;
  windows_.clear();
  input_.reset();
  // The frames' context goes before the keeper inherits the connection. What the frames'
  // fonts (pango through libdecor's plugin) keep in fontconfig stays until the process ends.
  if (decor_ != nullptr) libdecor_unref(decor_);
  decor_ = nullptr;
  wl_display_roundtrip(connection_->display());
  const bool kept = clipboard_->persist();
  closed_ = true;
  // The keeper has its own copy of the connection; this process lets go of it quietly.
  connection_->abandon();
  return kept;
}

// False when the compositor went away.
bool WaylandDisplay::waitForEvents() {
  wl_display* display = connection_->display();
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) return false;
  }
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    return false;
  }
  std::vector<pollfd> waits{{connection_->fd(), POLLIN, 0}};
  if (signalPipe_ >= 0) waits.push_back({signalPipe_, POLLIN, 0});
  int timeout = input_->msUntilRepeat();
  WaitRound others(waits, timeout);
  if (poll(waits.data(), waits.size(), timeout) < 0) {
    for (pollfd& wait : waits) wait.revents = 0;
  }
  if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    if (wl_display_read_events(display) < 0) return false;
  } else {
    wl_display_cancel_read(display);
  }
  if (signalPipe_ >= 0 && (waits[1].revents & POLLIN) != 0 && takeCloseSignals(signalPipe_)) {
    closesLeft_ = ClosesPerSignal;
  }
  // What the other sources did (an assistive tool's press) is in the layer's queues.
  othersActed_ = others.dispatch(waits);
  input_->repeatDue();
  return wl_display_dispatch_pending(display) >= 0;
}

InputPoll WaylandDisplay::nextInput(InputEvent& event) {
  if (closed_) return InputPoll::None;
  for (;;) {
    if (!queued_.empty()) {
      event = std::move(queued_.front());
      queued_.pop_front();
      return InputPoll::Event;
    }
    if (repaintAll_) {
      repaintAll_ = false;
      repaintEveryWindow();
      return InputPoll::Progress;
    }
    if (closesLeft_ > 0) {
      --closesLeft_;
      event = InputEvent{};
      event.kind = InputEvent::Kind::Close;
      return InputPoll::Event;
    }
    presentAll();
    if (!waitForEvents()) connectionLost();
    if (othersActed_) {
      othersActed_ = false;
      return InputPoll::Progress;
    }
  }
}
