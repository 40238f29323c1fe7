#include "win32/msgbox.h"

#include "layer/msgboxbackend.h"
#include "win32/console.h"
#include "win32/error.h"

namespace {

// Writes "caption: text" as one line; the line breaks of the text (CR, LF or CR LF) become
// line feeds, and those at its end are dropped.
class ConsoleBackend final : public MessageBoxBackend {
 public:
  int show(HWND /*owner*/, const std::string& text, const std::string& caption,
           UINT type) override {
    std::string line = caption + ": ";
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      line += text[i] == '\r' ? '\n' : text[i];
    }
    while (line.back() == '\n') line.pop_back();
    line += '\n';
    WriteConsoleA(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                  nullptr, nullptr);
    return closedBoxAnswer(type);
  }
};

// Boxes may be shown during static initialisation, so the console backend is made on
// first use and "none installed" means the console.
MessageBoxBackend* installed = nullptr;

MessageBoxBackend& backend() {
  static ConsoleBackend console;
  return installed != nullptr ? *installed : console;
}

}  // namespace

MessageBoxBackend* setMessageBoxBackend(MessageBoxBackend* backend) {
  MessageBoxBackend* previous = installed;
  installed = backend;
  return previous;
}

int closedBoxAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      return IDOK;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_YESNO:
      return IDNO;
    default:
      return IDCANCEL;
  }
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if ((type & MB_TYPEMASK) > MB_CANCELTRYCONTINUE) {
    SetLastError(ERROR_INVALID_MSGBOX_STYLE);
    return 0;
  }
  return backend().show(owner, text != nullptr ? text : "", caption != nullptr ? caption : "Error",
                        type);
}
