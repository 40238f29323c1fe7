#include "libwin/csyswindow.h"

bool CSysWindow::canClose(const CWinMessage&, bool&) { return true; }
void CSysWindow::setFocus() {}
void CSysWindow::restoreFocus() {}
void CSysWindow::rememberFocus() {}
bool CSysWindow::setParent(CSysWindow*) { return false; }
bool CSysWindow::setOwner(CSysWindowOwner*) { return false; }
CSysWindowOwner* CSysWindow::getOwner() const { return nullptr; }
