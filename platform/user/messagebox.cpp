#include "layer/dialogmanager.h"
#include "layer/displaybackend.h"
#include "layer/gdiobjects.h"
#include "layer/textlayout.h"
#include "layer/windowfocus.h"
#include "layer/windowmsgbox.h"
#include "layer/windowtable.h"
#include "win32/controls.h"
#include "win32/msgbox.h"

#include <algorithm>

namespace {

// The box's layout in pixels.
constexpr int Margin = 12;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;
constexpr int ButtonGap = 6;
constexpr int IconGap = 12;
constexpr DWORD IconStyle = 0x3;  // SS_ICON

struct Button {
  int id;
  const char* caption;
};

std::vector<Button> buttonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abbrechen"}, {IDRETRY, "&Wiederholen"}, {IDIGNORE, "&Ignorieren"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Ja"}, {IDNO, "&Nein"}, {IDCANCEL, "Abbrechen"}};
    case MB_YESNO:
      return {{IDYES, "&Ja"}, {IDNO, "&Nein"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Wiederholen"}, {IDCANCEL, "Abbrechen"}};
    case MB_CANCELTRYCONTINUE:
      return {{IDCANCEL, "Abbrechen"}, {IDTRYAGAIN, "&Wiederholen"}, {IDCONTINUE, "&Weiter"}};
    default:
      return {{IDOK, "OK"}};
  }
}

struct Box {
  std::string text;
  UINT type = 0;
  std::vector<Button> buttons;
};

// Lines wider than this wrap, so a long text makes a taller box rather than a wide one.
constexpr int MaxTextWidth = 440;

// The text's size as its STATIC shows it; a final line break adds no empty line.
SIZE textExtent(const std::string& text) {
  const HFONT font = guiFont();
  std::vector<std::string> lines = layoutLines(font, text, MaxTextWidth);
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  int width = 0;
  for (const std::string& line : lines) width = std::max(width, textWidth(font, line));
  return SIZE{width, static_cast<LONG>(lines.size()) * fontMetrics(font).tmHeight};
}

// The system icon the box shows, by the name its STATIC draws.
const char* iconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return "IDI_ERROR";
    case MB_ICONQUESTION:
      return "IDI_QUESTION";
    case MB_ICONEXCLAMATION:
      return "IDI_WARNING";
    default:
      return "IDI_INFORMATION";
  }
}

HWND addChild(HWND box, const char* className, const char* text, DWORD style, int id, RECT rect) {
  return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                         rect.right - rect.left, rect.bottom - rect.top, box,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

// Lays the box out, centred on its owner or the screen; answers the default button.
HWND buildBox(HWND window, const Box& box) {
  const bool icon = (box.type & MB_ICONMASK) != 0;
  const int iconSize = display().systemMetric(SM_CXICON);
  const SIZE text = textExtent(box.text);
  const int textLeft = Margin + (icon ? iconSize + IconGap : 0);
  // A text lower than the icon stands centred beside it.
  const int textTop =
      icon ? Margin + std::max(0, (iconSize - static_cast<int>(text.cy)) / 2) : Margin;
  if (icon) {
    addChild(window, "STATIC", iconOf(box.type), IconStyle, MessageBoxIconId,
             RECT{Margin, Margin, Margin + iconSize, Margin + iconSize});
  }
  addChild(window, "STATIC", box.text.c_str(), SS_NOPREFIX, MessageBoxTextId,
           RECT{textLeft, textTop, textLeft + text.cx, textTop + text.cy});
  const int count = static_cast<int>(box.buttons.size());
  const int rowWidth = count * ButtonWidth + (count - 1) * ButtonGap;
  const int clientWidth = std::max(textLeft + static_cast<int>(text.cx), rowWidth) + Margin;
  const int rowTop = std::max<int>(textTop + text.cy, icon ? Margin + iconSize : 0) + Margin;
  const std::size_t defaultIndex =
      std::min<std::size_t>((box.type & MB_DEFMASK) >> 8, box.buttons.size() - 1);
  HWND defaultButton = nullptr;
  int x = (clientWidth - rowWidth) / 2;
  for (std::size_t i = 0; i < box.buttons.size(); ++i) {
    const DWORD style = WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                        (i == 0 ? WS_GROUP : 0);
    const HWND button = addChild(window, "BUTTON", box.buttons[i].caption, style, box.buttons[i].id,
                                 RECT{x, rowTop, x + ButtonWidth, rowTop + ButtonHeight});
    if (i == defaultIndex) defaultButton = button;
    x += ButtonWidth + ButtonGap;
  }
  RECT outer{};
  RECT client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  const int width = clientWidth + (outer.right - outer.left) - client.right;
  const int height = rowTop + ButtonHeight + Margin + (outer.bottom - outer.top) - client.bottom;
  RECT area{0, 0, display().systemMetric(SM_CXSCREEN), display().systemMetric(SM_CYSCREEN)};
  if (HWND owner = GetParent(window)) GetWindowRect(owner, &area);
  MoveWindow(window, area.left + (area.right - area.left - width) / 2,
             area.top + (area.bottom - area.top - height) / 2, width, height, FALSE);
  return defaultButton;
}

bool hasButton(const Box& box, int id) {
  return std::any_of(box.buttons.begin(), box.buttons.end(),
                     [id](const Button& button) { return button.id == id; });
}

// Cancel (Escape, the close box) answers Cancel where there is one, OK where OK is alone.
void command(HWND window, const Box& box, int id) {
  if (id == IDCANCEL && !hasButton(box, IDCANCEL)) {
    if (box.buttons.size() == 1 && box.buttons.front().id == IDOK) EndDialog(window, IDOK);
    return;
  }
  if (hasButton(box, id)) EndDialog(window, id);
}

LRESULT boxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const Box* box = reinterpret_cast<const Box*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      box = reinterpret_cast<const Box*>(lParam);
      SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
      const HWND defaultButton = buildBox(window, *box);
      if (defaultButton == GetDlgItem(window, box->buttons.front().id)) return TRUE;
      SetFocus(defaultButton);
      return FALSE;
    }
    case WM_COMMAND:
      if (box != nullptr) command(window, *box, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

// The windows a box disables while it is up, and the focus it gives back afterwards.
class Modality {
 public:
  Modality(HWND owner, UINT type) : active_(GetActiveWindow()), focus_(GetFocus()) {
    std::vector<HWND> windows;
    if (owner != nullptr && (type & MB_MODEMASK) != MB_TASKMODAL) {
      windows.push_back(topLevelOf(owner));
    } else {
      windows = topLevelWindows();
    }
    for (HWND window : windows) {
      if (IsWindowEnabled(window)) {
        disabled_.push_back(window);
        EnableWindow(window, FALSE);
      }
    }
  }
  ~Modality() {
    for (HWND window : disabled_) {
      if (IsWindow(window)) EnableWindow(window, TRUE);
    }
    if (IsWindow(focus_) && IsWindowEnabled(focus_)) {
      SetFocus(focus_);
    } else if (IsWindow(active_) && IsWindowEnabled(active_) && IsWindowVisible(active_)) {
      activateWindow(active_, WA_ACTIVE);
    }
  }
  Modality(const Modality&) = delete;
  Modality& operator=(const Modality&) = delete;

 private:
  HWND active_;
  HWND focus_;
  std::vector<HWND> disabled_;
};

std::vector<HWND>& openBoxes() {
  static std::vector<HWND> boxes;
  return boxes;
}

int showBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  Box box{text, type, buttonsOf(type)};
  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
  dialog.title = caption;
  const bool owned = owner != nullptr && IsWindow(owner) && (type & MB_MODEMASK) != MB_TASKMODAL;
  INT_PTR answer = -1;
  {
    Modality modality(owned ? owner : nullptr, type);
    const HWND window = createDialog(dialog, nullptr, owned ? topLevelOf(owner) : nullptr,
                                     boxProcedure, reinterpret_cast<LPARAM>(&box), true);
    if (window != nullptr) {
      openBoxes().push_back(window);
      answer = runModalDialog(window);
      std::erase(openBoxes(), window);
    }
  }
  return answer > 0 ? static_cast<int>(answer) : closedBoxAnswer(type);
}

}  // namespace

WindowMessageBoxes::WindowMessageBoxes() : previous_(setMessageBoxBackend(this)) {}

WindowMessageBoxes::~WindowMessageBoxes() { setMessageBoxBackend(previous_); }

int WindowMessageBoxes::show(HWND owner, const std::string& text, const std::string& caption,
                             UINT type) {
  const int answer = showBox(owner, text, caption, type);
  records_.push_back({owner, text, caption, type, answer});
  return answer;
}

bool isMessageBoxWindow(HWND window) {
  return window != nullptr &&
         std::find(openBoxes().begin(), openBoxes().end(), window) != openBoxes().end();
}

void useWindowMessageBoxes() {
  static WindowMessageBoxes* boxes = new WindowMessageBoxes;  // for the rest of the process
  setMessageBoxBackend(boxes);
}
