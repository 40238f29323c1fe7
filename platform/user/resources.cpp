/*
 * Keeps a process-wide table of named images standing in for resources: the program registers
 * bitmaps and icons by name, and LoadIconA, LoadCursorA and LoadBitmapA look them up there. Names
 * are compared with ASCII letters uppercased, and integer IDs become "#" and the number. Larger
 * bitmap drawings and icon images may be given as makers that run on the first request and are
 * then filtered to well-formed images and sorted smallest first. Each icon or cursor gets one
 * handle on first load, recorded so iconName can map the handle back to the name.
 */
#include "layer/resources.h"

#include "layer/forcedfailures.h"
#include "layer/gdiobjects.h"
#include "layer/windowtable.h"
#include "win32/error.h"
#include "win32/gdi.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

namespace {

// One named bitmap or icon; icon tells the two apart, and each maker is cleared once it has run.
struct Resource {
  std::string name;
  BitmapImage bitmap;
  std::vector<ImagePixels> largerBitmaps;  // the bitmap drawn larger, smallest first
  std::function<std::vector<ImagePixels>()> makeLargerBitmaps;  // until they are first asked for
  std::vector<ImagePixels> iconImages;     // smallest first
  bool icon = false;
  void* shared = nullptr;  // the one handle of an icon or cursor, made on first load
  std::function<std::vector<ImagePixels>()> makeIconImages;  // until they are first asked for
};

// Only a to z change; other bytes, including those above ASCII, are compared as they are.
std::string upperAscii(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string keyOf(LPCSTR name) {
  // A string name is its uppercase form; an integer ID 5 becomes "#5", so the string "#5" and the
  // ID 5 find the same entry.
  if (!IS_INTRESOURCE(name)) return upperAscii(name);
  // Appended, not prepended to a temporary: g++ 12 at -O3 takes the insertion at the front
  // for an overlapping copy (-Wrestrict), which it is not.
  std::string key = "#";
  return key.append(std::to_string(reinterpret_cast<ULONG_PTR>(name)));
}

using Resources = std::map<std::string, Resource>;

// program holds what the program registered; the system tables hold only the entries made in
// table(); iconNames maps each shared handle to its resource's name.
struct ResourceTable {
  Resources program;
  Resources systemIcons;
  Resources systemCursors;
  std::map<const void*, std::string> iconNames;
};

ResourceTable& table() {
  // Made on the first call from any function here and never deleted.
  static ResourceTable* resources = [] {
    auto* made = new ResourceTable;  // outlives every static destructor
    // The numbers of IDI_APPLICATION and IDC_ARROW, not those variables: the program's images
    // are entered by a static initialiser that may run before they are initialised.
    constexpr WORD StandardId = 32512;
    // Both system entries are marked as icons and carry no images; LoadCursorA checks the same
    // flag.
    made->systemIcons.emplace(keyOf(MAKEINTRESOURCEA(StandardId)),
                              Resource{"IDI_APPLICATION", {}, {}, {}, {}, true, nullptr, {}});
    made->systemCursors.emplace(keyOf(MAKEINTRESOURCEA(StandardId)),
                                Resource{"IDC_ARROW", {}, {}, {}, {}, true, nullptr, {}});
    return made;
  }();
  return *resources;
}

// The resource of that name: the program's for an instance, the system's without one.
Resource* findResource(HINSTANCE instance, LPCSTR name, Resources& system) {
  // A null name finds nothing, whichever table is asked.
  if (name == nullptr) return nullptr;
  Resources& resources = instance != nullptr ? table().program : system;
  auto found = resources.find(keyOf(name));
  if (found == resources.end()) return nullptr;
  // A name listed as missing in the forced failures, compared without ASCII case, makes the
  // resource look absent, though it stays in the table.
  for (const std::string& missing : forcedFailures().missingResources) {
    if (upperAscii(missing) == upperAscii(found->second.name)) return nullptr;
  }
  return &found->second;
}

// The first load makes the handle value and records its name; every later load of the same
// resource returns the same value.
void* sharedHandle(Resource& resource) {
  if (resource.shared == nullptr) {
    resource.shared = reinterpret_cast<void*>(newUserHandleValue());
    table().iconNames.emplace(resource.shared, resource.name);
  }
  return resource.shared;
}

// Multiplied in size_t so large dimensions such as 50000 by 50000 do not overflow int.
std::size_t pixelCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// Positive dimensions and exactly one ARGB value per pixel.
bool wellFormed(const ImagePixels& image) {
  return image.width > 0 && image.height > 0 &&
         image.argb.size() == pixelCount(image.width, image.height);
}

// Opaque grey for placeholder images.
constexpr std::uint32_t PlainGrey = 0xFFC0C0C0;

ImagePixels plainImage(int width, int height) {
  // A non-positive size gives an empty image, which wellFormed rejects, so the add functions drop
  // it.
  if (width <= 0 || height <= 0) return {};
  return ImagePixels{width, height,
                     std::vector<std::uint32_t>(pixelCount(width, height), PlainGrey)};
}

// Orders by area; the stable sorts that use it keep the given order among images of equal area.
bool bySize(const ImagePixels& a, const ImagePixels& b) {
  return pixelCount(a.width, a.height) < pixelCount(b.width, b.height);
}

// The well-formed images of an icon group, smallest first.
std::vector<ImagePixels> usableIconImages(std::vector<ImagePixels> images) {
  std::erase_if(images, [](const ImagePixels& image) { return !wellFormed(image); });
  std::stable_sort(images.begin(), images.end(), bySize);
  return images;
}

// Looks only in the program's table, with the name uppercased; an entry of the other kind counts
// as absent.
Resource* programResource(const std::string& name, bool icon) {
  auto found = table().program.find(upperAscii(name));
  if (found == table().program.end() || found->second.icon != icon) return nullptr;
  return &found->second;
}

// Sets alpha to 0xFF, for 24-bit bitmaps whose pixels carry no alpha.
void madeOpaque(ImagePixels& image) {
  for (std::uint32_t& pixel : image.argb) pixel |= 0xFF000000;
}

// The larger drawings of a bitmap, made on the first call: those well formed and larger
// than the bitmap both ways, smallest first, opaque where the bitmap is.
const std::vector<ImagePixels>& largerBitmapsOf(Resource& resource) {
  if (resource.makeLargerBitmaps) {
    // The maker is taken out before it runs, so it runs only once and the filtered result is kept
    // in largerBitmaps.
    std::vector<ImagePixels> larger = std::exchange(resource.makeLargerBitmaps, nullptr)();
    const ImagePixels& bitmap = *resource.bitmap.pixels;
    // A drawing not larger both ways is dropped: beside a 16 by 16 bitmap a 32 by 16 drawing goes.
    std::erase_if(larger, [&bitmap](const ImagePixels& drawing) {
      return !wellFormed(drawing) || drawing.width <= bitmap.width ||
             drawing.height <= bitmap.height;
    });
    if (resource.bitmap.bitsPerPixel == 24) std::for_each(larger.begin(), larger.end(), madeOpaque);
    std::stable_sort(larger.begin(), larger.end(), bySize);
    resource.largerBitmaps = std::move(larger);
  }
  return resource.largerBitmaps;
}

}  // namespace

void addBitmapResource(const std::string& name, ImagePixels pixels, int bitsPerPixel) {
  std::vector<ImagePixels> drawings;
  // One drawing only: the bitmap with no larger drawings.
  drawings.push_back(std::move(pixels));
  addBitmapResource(name, std::move(drawings), bitsPerPixel);
}

void addBitmapResource(const std::string& name, std::vector<ImagePixels> drawings,
                       int bitsPerPixel) {
  // The first drawing is the bitmap; the rest are handed out unchanged by a maker, to be filtered
  // and sorted on first use. An empty list registers nothing.
  if (drawings.empty()) return;
  ImagePixels bitmap = std::move(drawings.front());
  drawings.erase(drawings.begin());
  addBitmapResource(name, std::move(bitmap), bitsPerPixel,
                    [larger = std::move(drawings)]() mutable { return std::move(larger); });
}

void addBitmapResource(const std::string& name, ImagePixels bitmap, int bitsPerPixel,
                       std::function<std::vector<ImagePixels>()> makeLarger) {
  // A malformed bitmap registers nothing and leaves any earlier entry of the name in place.
  if (!wellFormed(bitmap)) return;
  if (bitsPerPixel == 24) madeOpaque(bitmap);
  BitmapImage image{name, bitmap.width, bitmap.height, bitsPerPixel,
                    std::make_shared<const ImagePixels>(std::move(bitmap))};
  // Replaces any earlier entry under the same key, whatever its kind.
  table().program[keyOf(name.c_str())] =
      Resource{name, std::move(image), {}, std::move(makeLarger), {}, false, nullptr, {}};
}

void addIconResource(const std::string& name, std::vector<ImagePixels> images) {
  // Only usable images count; if none are left nothing is registered.
  images = usableIconImages(std::move(images));
  if (images.empty()) return;
  table().program[keyOf(name.c_str())] =
      Resource{name, {}, {}, {}, std::move(images), true, nullptr, {}};
}

void addDeferredIconResource(const std::string& name,
                             std::function<std::vector<ImagePixels>()> make) {
  // The images are filtered only when first asked for, so this entry is registered even if they
  // later turn out unusable.
  table().program[keyOf(name.c_str())] =
      Resource{name, {}, {}, {}, {}, true, nullptr, std::move(make)};
}

void addBitmapResource(const std::string& name, int width, int height, int bitsPerPixel) {
  // A grey placeholder; a non-positive size registers nothing.
  addBitmapResource(name, plainImage(width, height), bitsPerPixel);
}

void addIconResource(const std::string& name, const std::vector<int>& sizes) {
  std::vector<ImagePixels> images;
  // One grey square per size.
  for (int size : sizes) images.push_back(plainImage(size, size));
  addIconResource(name, std::move(images));
}

const ImagePixels* bitmapPixels(const std::string& name) {
  const Resource* resource = programResource(name, false);
  // Null for an unknown name or an icon.
  return resource == nullptr ? nullptr : resource->bitmap.pixels.get();
}

std::vector<const ImagePixels*> bitmapImages(const std::string& name) {
  std::vector<const ImagePixels*> images;
  if (Resource* resource = programResource(name, false)) {
    images.push_back(resource->bitmap.pixels.get());
    // The base bitmap first, then the larger drawings, which may run the maker.
    for (const ImagePixels& image : largerBitmapsOf(*resource)) images.push_back(&image);
  }
  return images;
}

const ImagePixels* bitmapDrawing(const std::string& name, int width) {
  Resource* resource = programResource(name, false);
  if (resource == nullptr) return nullptr;
  const ImagePixels* drawing = resource->bitmap.pixels.get();
  // The base bitmap when it is wide enough; otherwise the first larger drawing, in area order,
  // that is, or the last one when none is: with drawings of 24 and 32 pixels square, width 28
  // gives 32 and width 40 also gives 32.
  if (drawing->width >= width) return drawing;
  for (const ImagePixels& larger : largerBitmapsOf(*resource)) {
    drawing = &larger;
    if (drawing->width >= width) break;
  }
  return drawing;
}

std::vector<const ImagePixels*> iconImages(const std::string& name) {
  std::vector<const ImagePixels*> images;
  Resource* resource = programResource(name, true);
  if (resource == nullptr) return images;
  // Runs the deferred maker once and keeps its usable images.
  if (resource->makeIconImages) {
    resource->iconImages = usableIconImages(std::exchange(resource->makeIconImages, nullptr)());
  }
  for (const ImagePixels& image : resource->iconImages) images.push_back(&image);
  return images;
}

std::string iconName(const void* icon) {
  auto found = table().iconNames.find(icon);
  // An unknown handle gives an empty name.
  return found == table().iconNames.end() ? std::string() : found->second;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  // With an instance only the program's icons are searched, without one only the system's; a found
  // bitmap is rejected like a missing name.
  Resource* resource = findResource(instance, name, table().systemIcons);
  if (resource == nullptr || !resource->icon) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HICON>(sharedHandle(*resource));
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // Cursors use the same icon flag and the same shared handle, so loading one program name as icon
  // and as cursor gives the same value.
  Resource* resource = findResource(instance, name, table().systemCursors);
  if (resource == nullptr || !resource->icon) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HCURSOR>(sharedHandle(*resource));
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  // Without an instance there is nothing to find: no system bitmaps exist.
  Resource* resource =
      instance != nullptr ? findResource(instance, name, table().program) : nullptr;
  if (resource == nullptr || resource->icon) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Each call enters a new GDI object carrying the resource's BitmapImage.
  GdiObject bitmap;
  bitmap.kind = GdiObject::Kind::Bitmap;
  bitmap.bitmap = resource->bitmap;
  return static_cast<HBITMAP>(enterGdiObject(std::move(bitmap)));
}
