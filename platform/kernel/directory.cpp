#include "win32/directory.h"

#include "layer/hostpath.h"
#include "layer/oserror.h"
#include "layer/winbuffer.h"
#include "win32/crtfile.h"
#include "win32/error.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  const std::optional<std::string> current = hostPath(".");
  if (!current) return 0;
  return copyOutOrSize(windowsPath(*current), buffer, bufferLength);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  const std::optional<std::string> host = hostPath(path != nullptr ? path : "");
  if (!host) return FALSE;
  if (chdir(host->c_str()) == 0) return TRUE;
  setLastErrorFromErrno();
  return FALSE;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES /*securityAttributes*/) {
  return CrtMkdir(path) == 0 ? TRUE : FALSE;
}
