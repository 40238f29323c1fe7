// Dialog templates of any bytes: the reader stays inside the given size (AddressSanitizer
// watches) and a template it accepts reads the same from a larger buffer.
#include "layer/dialogtemplate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  DialogTemplate read;
  if (!readDialogTemplate(data, size, read)) return 0;
  std::vector<std::uint8_t> padded(data, data + size);
  padded.resize(size + 64, 0xAB);
  DialogTemplate again;
  if (!readDialogTemplate(padded.data(), padded.size(), again) || again.title != read.title ||
      again.items.size() != read.items.size()) {
    __builtin_trap();
  }
  return 0;
}
