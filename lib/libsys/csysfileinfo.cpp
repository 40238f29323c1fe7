#include "libsys/csysfileinfo.h"

#include "libsys/csysfile.h"
#include "libsys/csyspath.h"
#include "libsys/csystime.h"

namespace {

const char* const DefaultTitle =
    "- - - Info \xFC"
    "ber: - - -";
const char* const SizeLine =
    "Gr\xF6\xDF"
    "e:\t%s Bytes";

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
  lines.append(CSysSentence("Datei:\t%s (%s)", nullptr, fileNamePart(path), parentDir(path)));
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
