#include "layer/waitsources.h"

#include <algorithm>

// One sleep's share of the wait sources. Kept apart from the list itself, so that a display
// module, which brings its own copy of this code, serves the list of the layer that loaded it.

WaitRound::WaitRound(std::vector<pollfd>& waits, int& timeout) {
  // A copy: a source may take itself out while it prepares.
  for (WaitSource* source : std::vector<WaitSource*>(waitSourceList())) {
    const std::size_t first = waits.size();
    source->prepare(waits, timeout);
    shares_.push_back({source, first, waits.size() - first});
  }
}

// A source removed meanwhile is not handed anything.
bool WaitRound::dispatch(const std::vector<pollfd>& waits) {
  bool work = false;
  for (const Share& share : shares_) {
    if (std::find(waitSourceList().begin(), waitSourceList().end(), share.source) == waitSourceList().end()) continue;
    const pollfd* ready = share.count > 0 ? &waits[share.first] : nullptr;
    work = share.source->dispatch(ready, share.count) || work;
  }
  return work;
}
