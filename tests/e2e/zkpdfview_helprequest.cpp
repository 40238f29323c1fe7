// A help request as the help item of a dialog makes it: helprequest <PDF path> <destination>.
// Exit status 0 when the help was marked as shown.
#include "libwin/cwinhelp.h"
#include "libwin/cwinwindow.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  CWinWindow dialog;
  onHelp(dialog, argv[1], argv[2]);
  return dialog.isHelpShown() ? 0 : 1;
}
