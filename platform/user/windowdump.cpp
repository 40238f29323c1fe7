#include "layer/windowdump.h"

#include "layer/menutable.h"
#include "layer/windowfocus.h"
#include "layer/windowgeometry.h"
#include "layer/windowtable.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string hex8(DWORD value) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

std::string windowLine(const WindowRecord& record) {
  std::string line = record.windowClass->name + " " + quotedForDump(record.text);
  if (record.isChild()) line += " id=" + std::to_string(record.id);
  line += " style=" + hex8(record.style);
  const RECT& rect = record.rect;
  line += " at=" + std::to_string(rect.left) + "," + std::to_string(rect.top);
  line += " size=" + std::to_string(rect.right - rect.left) + "x" +
          std::to_string(rect.bottom - rect.top);
  if (!record.isChild()) {
    const SIZE client = clientSize(record);
    line += " client=" + std::to_string(client.cx) + "x" + std::to_string(client.cy);
  }
  if (!record.visible) line += " hidden";
  if (!record.enabled) line += " disabled";
  if (record.iconic) line += " iconic";
  if (GetFocus() == record.handle) line += " focus";
  if (GetActiveWindow() == record.handle) line += " active";
  return line;
}

void dumpInto(HWND window, const std::string& indent, std::string& text) {
  std::shared_ptr<WindowRecord> record = findWindow(window);
  if (record == nullptr) return;
  text += indent + windowLine(*record) + "\n";
  std::vector<std::string> lines;
  if (record->menu != nullptr) {
    lines.push_back("menu:");
    describeMenu(record->menu, "  ", lines);
  }
  if (record->extra != nullptr) {
    for (std::string& line : record->extra->describe()) lines.push_back(std::move(line));
  }
  for (const std::string& line : lines) text += indent + "  " + line + "\n";
  for (HWND child : record->children) dumpInto(child, indent + "  ", text);
}

}  // namespace

std::string quotedForDump(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string dumpWindow(HWND window) {
  std::string text;
  dumpInto(window, "", text);
  return text;
}

std::string dumpWindowTree() {
  std::vector<std::shared_ptr<WindowRecord>> windows;
  for (HWND window : topLevelWindows()) windows.push_back(findWindow(window));
  std::sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) {
    return reinterpret_cast<ULONG_PTR>(a->handle) < reinterpret_cast<ULONG_PTR>(b->handle);
  });
  std::string text;
  for (const auto& record : windows) dumpInto(record->handle, "", text);
  return text;
}
