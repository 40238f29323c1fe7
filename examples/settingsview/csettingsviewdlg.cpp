#include "csettingsviewdlg.h"

#include "libsys/csysmsg.h"
#include "libsys/csyssent.h"
#include "libsys/csysstrarr.h"
#include "libwin/csyspoint.h"
#include "libwin/cwinclipboard.h"

namespace {

// Layout cells of a text: as wide as the text has characters, one line high.
const CSysPoint TextCells(0, 1);

// "Abschnitte: A, B, C", or the note that there are none.
String sectionsText(CCfgDba& store) {
  StringPairArray sections;
  store.getSectionNames(sections);
  if (sections.count() == 0) return "Keine Abschnitte";
  String text = "Abschnitte: ";
  for (std::uint32_t i = 0; i < sections.count(); ++i) {
    if (i > 0) text += ", ";
    text += sections.at(i).key;
  }
  return text;
}

}  // namespace

CSettingsViewDlg::CSettingsViewDlg(CCfgDba& store) {
  StringPairArray sections;
  store.getSectionNames(sections);
  for (std::uint32_t i = 0; i < sections.count() && key.isEmpty(); ++i) {
    StringArray keys;
    store.getSectionKeys(sections.at(i).key, keys);
    if (keys.count() == 0) continue;
    section = sections.at(i).key;
    key = keys.at(0);
    value = store.getValue(section, key);
  }
  // The elements are only described here; their windows are made when the dialog opens.
  fileText.setup(this, CSysSentence("Datei: %s", nullptr, store.getFileName()), true, TextCells,
                 CSysPoint::none());
  entryText.setup(this,
                  key.isEmpty() ? CSysSentence("Die Datei hat keinen Eintrag.")
                                : CSysSentence("[%s] %s = %s", nullptr, section, key, value),
                  true, TextCells, CSysPoint::none());
  copyButton.setup(this, CSysSentence("Wert &kopieren"), true, CSysPoint::none());
  setStatusText(sectionsText(store));
  setStorageMode(0);  // no storage location to show
}

bool CSettingsViewDlg::onCommand(std::uint32_t id) {
  if (copyButton.getId() != 0 && copyButton.getId() == id) copyValue();
  return CWinDialogOkCancel::onCommand(id);
}

// One box says how it went: the hint after the copy, or the error that stopped it.
void CSettingsViewDlg::copyValue() {
  if (key.isEmpty()) {
    ShowError(CSysSentence("beim Kopieren: die Datei hat keinen Wert."));
    return;
  }
  CWinClipBoard clipboard;
  if (!clipboard.open(getHwnd())) return;  // the clipboard has told the user
  if (!clipboard.write(value) || !clipboard.commit()) {
    clipboard.discard();
    ShowError(CSysSentence("beim Kopieren des Werts von %s in die Zwischenablage.", nullptr, key));
    return;
  }
  ShowHint(CSysSentence("Der Wert von %s wurde in die Zwischenablage kopiert.", nullptr, key));
}
