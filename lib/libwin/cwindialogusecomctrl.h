// CWinDialogUseComCtrl: the base of every element that is a common control (the status
// bar). The common controls are initialised once, by the first such element made in the
// process; the count of living users is kept so that a later first user initialises them
// again.
#pragma once

#include <cstdint>

class CWinDialogUseComCtrl {
 public:
  CWinDialogUseComCtrl();
  ~CWinDialogUseComCtrl();
  CWinDialogUseComCtrl(const CWinDialogUseComCtrl&) = delete;
  CWinDialogUseComCtrl& operator=(const CWinDialogUseComCtrl&) = delete;

  // How many users live at the moment.
  static std::uint32_t useCount();
};
