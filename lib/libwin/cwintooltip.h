// CWinTooltip: the framework's tooltip element. The window layer offers no tooltip control
// class, so a tooltip gets no control window; it frames the other elements and stays out
// of the father's fitting.
#pragma once

#include "libwin/cwinbaseele.h"

class CWinTooltip : public CWinBaseEle {
 public:
  CWinTooltip() = default;

  // Takes the identifier; false, because there is no control to create.
  bool create(CWinWindowFather* newFather, std::uint32_t newId) override;
  bool isFrameElement() const override;
};
