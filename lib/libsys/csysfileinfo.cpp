#include "libsys/csysfileinfo.h"

#include "libsys/csysfile.h"
#include "libsys/csystime.h"
#include "win32/zentik.h"

#include <vector>

namespace {

const char* const DefaultTitle =
    "- - - Info \xFC"
    "ber: - - -";
const char* const SizeLine =
    "Gr\xF6\xDF"
    "e:\t%s Bytes";

// The path as the user of this system knows it: the layer's display form, which is not
// necessarily a Windows path.
String shownPath(const String& path) {
  const DWORD length = GetDisplayPathA(path.c_str(), nullptr, 0);
  std::vector<char> text(length + 1);
  GetDisplayPathA(path.c_str(), text.data(), length + 1);
  return String(text.data());
}

// The file's name and its folder as the user finds them: the shown path split at its last
// separator, "/" or "\" whichever the system shows. A file in the root keeps the root as
// its folder.
void shownNameAndFolder(const String& path, String& name, String& folder) {
  const String shown = shownPath(path);
  std::uint32_t cut = shown.length();
  while (cut > 0 && shown[cut - 1] != '/' && shown[cut - 1] != '\\') --cut;
  name = shown.right(shown.length() - cut);
  folder = cut == 0 ? String() : shown.left(cut == 1 ? 1 : cut - 1);
}

}  // namespace

String groupedNumber(std::uint64_t value) {
  char digits[32];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  String text;
  for (int i = count - 1; i >= 0; --i) {
    text += digits[i];
    if (i > 0 && i % 3 == 0) text += '.';
  }
  return text;
}

void fileInfoText(const String& path, const String& version, const String& title,
                  SentenceArray& lines) {
  lines.append(title.isEmpty() ? CSysSentence(DefaultTitle) : CSysSentence(title));
  String name;
  String folder;
  shownNameAndFolder(path, name, folder);
  lines.append(CSysSentence("Datei:\t%s (%s)", nullptr, name, folder));
  lines.append(CSysSentence("Vers.:\t%s", nullptr, version));
  const CSysFileInfo info(path);
  if (!info.exists()) {
    lines.append(CSysSentence(" !!! existiert nicht !!! "));
    return;
  }
  const CSysTime modified = CSysTime::fromFileTime(info.modifyTime());
  lines.append(
      CSysSentence("Datum:\t%s %s", nullptr, modified.date().text("."), modified.timeText(":")));
  lines.append(
      CSysSentence(SizeLine, nullptr, groupedNumber(static_cast<std::uint64_t>(info.size()))));
}
