#include "libsys/csysinst.h"

#include "libsys/csysostream.h"
#include "libsys/csyspath.h"
#include "libsys/csyssent.h"
#include "win32/error.h"
#include "win32/handle.h"
#include "win32/mapping.h"
#include "win32/msgbox.h"

namespace {

// The guard needs a name only; the size is what every copy asks for.
constexpr DWORD MappingSize = 32;

void setHandle(HANDLE* mappingHandle, HANDLE handle) {
  if (mappingHandle != nullptr) *mappingHandle = handle;
}

}  // namespace

String instanceMappingName(const String& programPath) {
  String name = fileNamePart(programPath);
  name.trimLeft(".");
  std::uint32_t dot = 0;
  if (name.find(".", 0, &dot)) name = name.left(dot);
  name.makeUpper();
  return name;
}

InstanceCheck runSingleInstanceCheck(const String& programPath, HANDLE* mappingHandle) {
  const String name = instanceMappingName(programPath);
  const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0,
                                            MappingSize, name.c_str());
  setHandle(mappingHandle, mapping);
  if (mapping == nullptr) {
    MessageBoxA(nullptr, "Error creating mapping", "Test", 0);
    return InstanceCheck::Failed;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mapping);
    setHandle(mappingHandle, nullptr);
    errStream << CSysSentence("Programm l\xE4uft schon") << endMsg;
    return InstanceCheck::OtherRunning;
  }
  return InstanceCheck::First;
}

bool checkSingleInstance(const String& programPath, HANDLE* mappingHandle) {
  return runSingleInstanceCheck(programPath, mappingHandle) != InstanceCheck::First;
}
