#include "layer/fileinfo.h"

#include "win32/crtfile.h"

unsigned crtAttributes(const struct stat& status, std::string_view name) {
  unsigned attrib = CRT_A_NORMAL;
  if (S_ISDIR(status.st_mode)) attrib |= CRT_A_SUBDIR;
  if ((status.st_mode & S_IWUSR) == 0) attrib |= CRT_A_RDONLY;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attrib |= CRT_A_HIDDEN;
  return attrib;
}
