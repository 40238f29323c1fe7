#include "layer/controlclasses.h"
#include "layer/dialogmanager.h"
#include "layer/windowtable.h"
#include "win32/commctrl.h"
#include "win32/error.h"
#include "win32/gdi.h"

#include <map>

namespace {

std::string lowerAscii(const char* name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

using ClassTable = std::map<std::string, std::shared_ptr<const ClassRecord>>;

void addSystemClass(ClassTable& classes, const char* name, UINT style, WNDPROC procedure) {
  auto record = std::make_shared<ClassRecord>();
  record->name = name;
  record->style = style;
  record->procedure = procedure;
  record->system = true;
  classes.emplace(lowerAscii(name), std::move(record));
}

// The control classes exist from the start, whatever InitCommonControlsEx is asked for.
ClassTable& classTable() {
  static ClassTable* classes = [] {
    auto* table = new ClassTable;  // outlives every static destructor
    addSystemClass(*table, "STATIC", 0, staticProcedure);
    addSystemClass(*table, "BUTTON", CS_DBLCLKS, buttonProcedure);
    addSystemClass(*table, STATUSCLASSNAMEA, CS_DBLCLKS, statusBarProcedure);
    addSystemClass(*table, DialogClassName, CS_DBLCLKS, dialogClassProcedure);
    return table;
  }();
  return *classes;
}

}  // namespace

std::shared_ptr<const ClassRecord> findClass(const char* name) {
  if (name == nullptr || IS_INTRESOURCE(name)) return nullptr;
  const auto found = classTable().find(lowerAscii(name));
  return found == classTable().end() ? nullptr : found->second;
}

void forgetProgramClasses() {
  std::erase_if(classTable(), [](const auto& entry) { return !entry.second->system; });
}

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
      windowClass->lpszClassName == nullptr || IS_INTRESOURCE(windowClass->lpszClassName) ||
      *windowClass->lpszClassName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (findClass(windowClass->lpszClassName) != nullptr) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  static ATOM nextAtom = 0xC000;
  auto record = std::make_shared<ClassRecord>();
  record->name = windowClass->lpszClassName;
  record->style = windowClass->style;
  record->procedure = windowClass->lpfnWndProc;
  record->instance = windowClass->hInstance;
  record->icon = windowClass->hIcon;
  record->cursor = windowClass->hCursor;
  record->background = windowClass->hbrBackground;
  classTable().emplace(lowerAscii(windowClass->lpszClassName), std::move(record));
  return nextAtom++;
}

BOOL GetClassInfoA(HINSTANCE /*instance*/, LPCSTR className, WNDCLASSA* info) {
  std::shared_ptr<const ClassRecord> record = findClass(className);
  if (record == nullptr || info == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *info = WNDCLASSA{};
  info->style = record->style;
  info->lpfnWndProc = record->procedure;
  info->hInstance = record->instance;
  info->hIcon = record->icon;
  info->hCursor = record->cursor;
  info->hbrBackground = record->background;
  info->lpszClassName = className;
  return TRUE;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  return init != nullptr && init->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}
