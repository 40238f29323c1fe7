#include "layer/waitsources.h"

#include <algorithm>

namespace {

std::vector<WaitSource*>& sources() {
  static std::vector<WaitSource*> served;
  return served;
}

}  // namespace

void addWaitSource(WaitSource* source) {
  if (source != nullptr &&
      std::find(sources().begin(), sources().end(), source) == sources().end()) {
    sources().push_back(source);
  }
}

void removeWaitSource(WaitSource* source) { std::erase(sources(), source); }

WaitRound::WaitRound(std::vector<pollfd>& waits, int& timeout) {
  // A copy: a source may take itself out while it prepares.
  for (WaitSource* source : std::vector<WaitSource*>(sources())) {
    const std::size_t first = waits.size();
    source->prepare(waits, timeout);
    shares_.push_back({source, first, waits.size() - first});
  }
}

// A source removed meanwhile is not handed anything.
bool WaitRound::dispatch(const std::vector<pollfd>& waits) {
  bool work = false;
  for (const Share& share : shares_) {
    if (std::find(sources().begin(), sources().end(), share.source) == sources().end()) continue;
    const pollfd* ready = share.count > 0 ? &waits[share.first] : nullptr;
    work = share.source->dispatch(ready, share.count) || work;
  }
  return work;
}
