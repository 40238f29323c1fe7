#include "layer/headless.h"

#include "layer/gdiobjects.h"
#include "layer/windowtable.h"
#include "win32/commctrl.h"
#include "win32/message.h"
#include "win32/window.h"

namespace {

std::optional<POINT> centreOf(HWND window) {
  RECT rect{};
  if (window == nullptr || !GetWindowRect(window, &rect)) return std::nullopt;
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

template <class Match>
HWND childOfActive(Match match) {
  std::shared_ptr<WindowRecord> active = findWindow(GetActiveWindow());
  if (active == nullptr) return nullptr;
  for (HWND child : active->children) {
    std::shared_ptr<WindowRecord> record = findWindow(child);
    if (record != nullptr && match(*record)) return child;
  }
  return nullptr;
}

}  // namespace

Target Target::point(POINT screen) {
  Target target;
  target.find_ = [screen] { return std::optional<POINT>(screen); };
  return target;
}

Target Target::window(HWND window) {
  Target target;
  target.find_ = [window] { return centreOf(window); };
  return target;
}

Target Target::window(HWND window, POINT client) {
  Target target;
  target.find_ = [window, client]() -> std::optional<POINT> {
    POINT point = client;
    if (!ClientToScreen(window, &point)) return std::nullopt;
    return point;
  };
  return target;
}

Target Target::control(int id) {
  Target target;
  target.find_ = [id] {
    return centreOf(childOfActive(
        [id](const WindowRecord& record) { return record.id == static_cast<UINT_PTR>(id); }));
  };
  return target;
}

Target Target::caption(const std::string& text) {
  Target target;
  target.find_ = [text] {
    return centreOf(childOfActive([&text](const WindowRecord& record) {
      return record.text == text || withoutPrefix(record.text) == text;
    }));
  };
  return target;
}

Target Target::statusPart(int part) {
  Target target;
  target.find_ = [part]() -> std::optional<POINT> {
    const HWND bar = childOfActive([](const WindowRecord& record) {
      return record.windowClass == findClass(STATUSCLASSNAMEA);
    });
    RECT rect{};
    if (bar == nullptr || !SendMessageA(bar, SB_GETRECT, static_cast<WPARAM>(part),
                                        reinterpret_cast<LPARAM>(&rect))) {
      return std::nullopt;
    }
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(bar, &point);
    return point;
  };
  return target;
}

std::optional<POINT> Target::resolve() const { return find_ ? find_() : std::nullopt; }
