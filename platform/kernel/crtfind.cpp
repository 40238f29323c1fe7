#include "win32/crtfind.h"

#include "layer/cp1252.h"
#include "layer/fileinfo.h"
#include "layer/handles.h"
#include "layer/hostpath.h"
#include "win32/error.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class Listing : public KernelObject {
 public:
  std::vector<CrtFindData> entries;
  std::size_t next = 0;
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Both texts upper case. "*" matches any run, "?" one character.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starAt = std::string_view::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool nameMatches(const std::string& pattern, const std::string& name) {
  if (wildcardMatch(pattern, name)) return true;
  const bool dotStar = pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0;
  return dotStar && wildcardMatch(std::string_view(pattern).substr(0, pattern.size() - 2), name);
}

std::optional<CrtFindData> entryData(const std::string& dir, const char* hostName,
                                     const std::string& name) {
  if (name.size() >= sizeof(CrtFindData::name)) return std::nullopt;
  const std::string path = dir + "/" + hostName;
  struct stat status;
  if (stat(path.c_str(), &status) != 0 && lstat(path.c_str(), &status) != 0) return std::nullopt;
  CrtFindData data{};
  data.attrib = crtAttributes(status, name);
  data.timeCreate = status.st_ctim.tv_sec;
  data.timeAccess = status.st_atim.tv_sec;
  data.timeWrite = status.st_mtim.tv_sec;
  data.size = S_ISDIR(status.st_mode) ? 0 : status.st_size;
  std::memcpy(data.name, name.c_str(), name.size() + 1);
  return data;
}

// False when the directory cannot be listed.
bool readEntries(const std::string& dir, const std::string& pattern,
                 std::vector<CrtFindData>& entries) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(dir.c_str()), closedir);
  if (!listing) return false;
  const std::string wanted = cp1252UpperCase(pattern);
  while (const dirent* entry = readdir(listing.get())) {
    const std::string name = cp1252FromUtf8(entry->d_name);
    if (!nameMatches(wanted, cp1252UpperCase(name))) continue;
    if (std::optional<CrtFindData> data = entryData(dir, entry->d_name, name)) {
      entries.push_back(*data);
    }
  }
  std::sort(entries.begin(), entries.end(), [](const CrtFindData& a, const CrtFindData& b) {
    const std::string upperA = cp1252UpperCase(a.name);
    const std::string upperB = cp1252UpperCase(b.name);
    return upperA != upperB ? upperA < upperB : std::strcmp(a.name, b.name) < 0;
  });
  return true;
}

}  // namespace

std::intptr_t CrtFindFirst(const char* pattern, CrtFindData* data) {
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    errno = EINVAL;
    return -1;
  }
  const std::string_view text = pattern != nullptr ? pattern : "";
  std::size_t split = text.size();
  while (split > 0 && !isSeparator(text[split - 1])) --split;
  if (split == 0 && text.size() >= 2 && text[1] == ':') split = 2;
  const std::string_view dirPart = text.substr(0, split);
  const std::string filePattern(text.substr(split));
  const std::optional<std::string> dir = hostPath(dirPart.empty() ? "." : dirPart);
  if (!dir) return -1;
  auto listing = std::make_unique<Listing>();
  if (!readEntries(*dir, filePattern, listing->entries)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    errno = ENOENT;
    return -1;
  }
  if (filePattern.empty() || listing->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    errno = ENOENT;
    return -1;
  }
  *data = listing->entries[0];
  listing->next = 1;
  return reinterpret_cast<std::intptr_t>(enterHandle(std::move(listing)));
}

int CrtFindNext(std::intptr_t handle, CrtFindData* data) {
  auto* listing = findHandleOf<Listing>(reinterpret_cast<HANDLE>(handle));
  if (listing == nullptr || data == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    errno = EINVAL;
    return -1;
  }
  if (listing->next >= listing->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    errno = ENOENT;
    return -1;
  }
  *data = listing->entries[listing->next++];
  return 0;
}

int CrtFindClose(std::intptr_t handle) {
  if (findHandleOf<Listing>(reinterpret_cast<HANDLE>(handle)) == nullptr ||
      !removeHandle(reinterpret_cast<HANDLE>(handle))) {
    SetLastError(ERROR_INVALID_HANDLE);
    errno = EINVAL;
    return -1;
  }
  return 0;
}
