#include "layer/resources.h"

#include "layer/forcedfailures.h"
#include "layer/gdiobjects.h"
#include "layer/windowtable.h"
#include "win32/error.h"
#include "win32/gdi.h"

#include <map>

namespace {

struct Resource {
  std::string name;
  BitmapImage bitmap;
  std::vector<int> iconSizes;
  bool icon = false;
  void* shared = nullptr;  // the one handle of an icon or cursor, made on first load
};

std::string upperAscii(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string keyOf(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return upperAscii(name);
}

using Resources = std::map<std::string, Resource>;

struct ResourceTable {
  Resources program;
  Resources systemIcons;
  Resources systemCursors;
  std::map<const void*, std::string> iconNames;
};

ResourceTable& table() {
  static ResourceTable* resources = [] {
    auto* made = new ResourceTable;  // outlives every static destructor
    made->systemIcons.emplace(keyOf(IDI_APPLICATION),
                              Resource{"IDI_APPLICATION", {}, {32, 16}, true, nullptr});
    made->systemCursors.emplace(keyOf(IDC_ARROW), Resource{"IDC_ARROW", {}, {32}, true, nullptr});
    return made;
  }();
  return *resources;
}

// The resource of that name: the program's for an instance, the system's without one.
Resource* findResource(HINSTANCE instance, LPCSTR name, Resources& system) {
  if (name == nullptr) return nullptr;
  Resources& resources = instance != nullptr ? table().program : system;
  auto found = resources.find(keyOf(name));
  if (found == resources.end()) return nullptr;
  for (const std::string& missing : forcedFailures().missingResources) {
    if (upperAscii(missing) == upperAscii(found->second.name)) return nullptr;
  }
  return &found->second;
}

void* sharedHandle(Resource& resource) {
  if (resource.shared == nullptr) {
    resource.shared = reinterpret_cast<void*>(newUserHandleValue());
    table().iconNames.emplace(resource.shared, resource.name);
  }
  return resource.shared;
}

}  // namespace

void addBitmapResource(const std::string& name, int width, int height, int bitsPerPixel) {
  table().program[keyOf(name.c_str())] =
      Resource{name, BitmapImage{name, width, height, bitsPerPixel}, {}, false, nullptr};
}

void addIconResource(const std::string& name, const std::vector<int>& sizes) {
  table().program[keyOf(name.c_str())] = Resource{name, {}, sizes, true, nullptr};
}

std::string iconName(const void* icon) {
  auto found = table().iconNames.find(icon);
  return found == table().iconNames.end() ? std::string() : found->second;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  Resource* resource = findResource(instance, name, table().systemIcons);
  if (resource == nullptr || !resource->icon) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HICON>(sharedHandle(*resource));
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  Resource* resource = findResource(instance, name, table().systemCursors);
  if (resource == nullptr || !resource->icon) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HCURSOR>(sharedHandle(*resource));
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  Resource* resource =
      instance != nullptr ? findResource(instance, name, table().program) : nullptr;
  if (resource == nullptr || resource->icon) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  GdiObject bitmap;
  bitmap.kind = GdiObject::Kind::Bitmap;
  bitmap.bitmap = resource->bitmap;
  return static_cast<HBITMAP>(enterGdiObject(std::move(bitmap)));
}
