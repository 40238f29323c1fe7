#include "libwin/cwininfobox.h"

#include "libsys/csysfileinfo.h"
#include "libsys/csyssent.h"
#include "win32/msgbox.h"

void showFileInfoBox(const String& path, const String& version, const String& title,
                     const StringPairArray& facts) {
  SentenceArray lines;
  fileInfoText(path, version, title, lines);
  String text;
  for (std::uint32_t i = 0; i < lines.count(); ++i) {
    String line;
    lines.at(i).resolveForMessage(line);
    text += line;
    text += '\n';
  }
  for (std::uint32_t i = 0; i < facts.count(); ++i) {
    text += '\n';
    text += facts.at(i).key;
    text += ":\t";
    text += facts.at(i).value;
  }
  MessageBoxA(nullptr, text.c_str(), "Zentik", MB_TASKMODAL | MB_ICONINFORMATION);
}
