#include "libsys/csysdir.h"

#include "libsys/csyspath.h"
#include "win32/crtfind.h"

namespace {

// One listing of dir + "*.*", closed when it goes.
class Listing {
 public:
  explicit Listing(const String& dir) : handle_(CrtFindFirst((dir + "*.*").c_str(), &data_)) {}
  ~Listing() {
    if (started()) CrtFindClose(handle_);
  }
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;

  bool started() const { return handle_ != -1; }
  const CrtFindData& entry() const { return data_; }
  bool isDirectory() const { return (data_.attrib & CRT_A_SUBDIR) != 0; }
  bool next() { return CrtFindNext(handle_, &data_) == 0; }

 private:
  CrtFindData data_{};
  std::intptr_t handle_;
};

}  // namespace

bool CSysDir::onFile(const String&) { return true; }
bool CSysDir::onEnterDir(const String&) { return true; }
bool CSysDir::onLeaveDir(const String&) { return true; }

bool CSysDir::walk(const String& dir, bool recursive) {
  const String base = withTrailingBackslash(dir);
  if (!walkFiles(base)) return false;
  return !recursive || walkSubdirs(base);
}

bool CSysDir::walkFiles(const String& dir) {
  Listing listing(dir);
  if (!listing.started()) return false;
  do {
    if (!listing.isDirectory() && !onFile(dir + listing.entry().name)) return false;
  } while (listing.next());
  return true;
}

bool CSysDir::walkSubdirs(const String& dir) {
  Listing listing(dir);
  if (!listing.started()) return false;
  do {
    if (!listing.isDirectory() || listing.entry().name[0] == '.') continue;
    const String path = dir + listing.entry().name;
    if (!onEnterDir(path)) continue;
    if (!walk(path, true)) return false;
    onLeaveDir(path);
  } while (listing.next());
  return true;
}
