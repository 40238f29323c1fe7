#include "libwin/cwintooltip.h"

bool CWinTooltip::create(CWinWindowFather*, std::uint32_t newId) {
  id = newId;
  return false;
}

bool CWinTooltip::isFrameElement() const { return true; }
