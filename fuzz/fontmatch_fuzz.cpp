// The kept font answers as a user's cache folder may hold them after any damage: the text
// is read or refused, never more; what is read writes back to text that reads the same; and
// every kept answer, fontconfig's own text form, parses without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <fontconfig/fontconfig.h>

#include "layer/fontmatchcache.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<FontMatchRecord> record = parseFontMatchText(text);
  if (!record) return 0;
  const std::string written = fontMatchText(*record);
  require(!written.empty());
  const std::optional<FontMatchRecord> again = parseFontMatchText(written);
  require(again && again->stamp == record->stamp && again->answers == record->answers);
  for (const auto& [request, answer] : record->answers) {
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(answer.c_str()))) {
      FcPatternDestroy(pattern);
    }
  }
  return 0;
}
