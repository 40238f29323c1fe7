#include "libsys/csyspath.h"

#include "win32/directory.h"
#include "win32/env.h"

#include <cstdint>
#include <vector>

namespace {

bool endsWith(const String& text, char c) {
  return !text.isEmpty() && text[text.length() - 1] == c;
}

void appendPart(String& path, const String& part) {
  if (!path.isEmpty() && !endsWith(path, '\\')) path += '\\';
  path += part;
}

// Position just behind the directory part: behind the last backslash, or behind ":" in
// position 1; 0 when the path has neither.
std::uint32_t fileNameStart(const String& path) {
  for (std::uint32_t i = path.length(); i > 0; --i) {
    const char c = path[i - 1];
    if (c == '\\' || (c == ':' && i - 1 == 1)) return i;
  }
  return 0;
}

// Position of the "." that starts the extension; INONE when there is none.
std::uint32_t extensionDot(const String& path) {
  std::uint32_t dot = INONE;
  for (std::uint32_t i = 0; i < path.length(); ++i) {
    if (path[i] == '\\') dot = INONE;
    if (path[i] == '.' && i > 0) dot = i;
  }
  return dot;
}

// A text the layer copies into a caller's buffer: asked with 2000 characters of room,
// asked again with the room it says it needs. Empty when the call answers 0.
template <class Call>
String layerText(Call call) {
  std::uint32_t room = 2000;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::vector<char> buffer(room, '\0');
    const std::uint32_t answer = call(buffer.data(), room);
    if (answer == 0) return String();
    if (answer < room) return String(buffer.data());
    room = answer;
  }
  return String();
}

}  // namespace

String makePath(const String& dir, const String& name, const String& sub1, const String& sub2) {
  String path(dir);
  appendPart(path, name);
  if (!sub1.isEmpty()) path += STR_BACKSLASH + sub1;
  if (!sub2.isEmpty()) path += STR_BACKSLASH + sub2;
  return path;
}

void makePath(String& result, const String& dir, const String& name, const String& sub1,
              const String& sub2) {
  result = makePath(dir, name, sub1, sub2);
}

String parentDir(const String& path) {
  for (std::uint32_t i = path.length(); i > 0; --i) {
    if (path[i - 1] == '\\') return path.left(i - 1);
  }
  return String();
}

void splitPath(const String& path, String& dir, String& file) {
  const std::uint32_t start = fileNameStart(path);
  String fileText = path.right(path.length() - start);
  dir = path.left(start);
  file = fileText;
}

String fileNamePart(const String& path) { return path.right(path.length() - fileNameStart(path)); }

String getExtension(const String& path) {
  const std::uint32_t dot = extensionDot(path);
  if (dot == INONE) return String();
  String extension = path.right(path.length() - dot - 1);
  extension.makeUpper();
  return extension;
}

bool setExtension(String& path, const String& extension) {
  if (path.isEmpty()) return false;
  const std::uint32_t dot = extensionDot(path);
  if (dot != INONE) path = path.left(dot);
  if (!extension.isEmpty()) path += STR_POINT + extension;
  return true;
}

String withTrailingBackslash(const String& path) {
  String result(path);
  if (!path.isEmpty() && !endsWith(path, '\\')) result += '\\';
  return result;
}

bool hasDirectory(const String& path) {
  return path.countChar('\\') > 0 || (path.length() >= 3 && path[1] == ':');
}

String currentDir() {
  return layerText(
      [](char* buffer, std::uint32_t size) { return GetCurrentDirectoryA(size, buffer); });
}

String tempDir() {
  String dir = layerText([](char* buffer, std::uint32_t size) {
    return GetEnvironmentVariableA("TEMP", buffer, size);
  });
  if (dir.isEmpty()) dir = "c:\\tmp";
  // A drive root keeps its backslash: "c:" alone would be the drive's current directory.
  const bool driveRoot = dir.length() == 3 && dir[1] == ':';
  if (endsWith(dir, '\\') && !driveRoot) dir = dir.left(dir.length() - 1);
  return dir;
}
