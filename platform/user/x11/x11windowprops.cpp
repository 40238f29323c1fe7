/*
 * Turns what the program knows about a top-level window into the X properties and hints a window
 * manager reads: class and process identity, the title in two encodings, the icon, placement and
 * size hints, and the window type with Motif hints. The icon path is the one with state:
 * netWmIconPieces walks the images once and hands out bounded pieces, and setIcon replaces the
 * property with the first piece and appends each later one.
 */
#include "x11windowprops.h"

#include "layer/codepage.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long MotifFunctions = 1L << 0;
// Flag bits of the first field; they tell the window manager to read the functions and decorations
// fields that follow.
constexpr long MotifDecorations = 1L << 1;
// Bit 0 of each mask, which Motif reads as "all", is never set here, so each mask lists exactly
// what is offered.
constexpr long FunctionResize = 1L << 1;
constexpr long FunctionMove = 1L << 2;
constexpr long FunctionMinimize = 1L << 3;
constexpr long FunctionMaximize = 1L << 4;
constexpr long FunctionClose = 1L << 5;
constexpr long DecorBorder = 1L << 1;
constexpr long DecorResizeHandle = 1L << 2;
constexpr long DecorTitle = 1L << 3;
constexpr long DecorMenu = 1L << 4;
constexpr long DecorMinimize = 1L << 5;
constexpr long DecorMaximize = 1L << 6;

// 16384 values are 128 KB here and 64 KB on the wire: the largest icon (256 pixels square)
// goes in a few pieces, and neither the program nor Xlib holds a copy of the whole group.
constexpr std::size_t IconPieceValues = 16384;

// With format 32 Xlib takes the data as an array of C long, so a vector of long is passed as is,
// even where long is 64 bits.
void setLongs(const X11Connection& connection, Window window, Atom property, Atom type,
              const std::vector<long>& values, int mode = PropModeReplace) {
  XChangeProperty(connection.display(), window, property, type, 32, mode,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

std::string hostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the buffer keeps its last byte zero, so a truncated name still
  // ends; on failure the machine property is skipped.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace

// Example: "/opt/App/MyTool" gives class "MyTool" and instance "mytool"; a path without a slash is
// used whole.
ProgramClass programClass(const std::string& programPath) {
  const std::size_t slash = programPath.find_last_of('/');
  ProgramClass program;
  program.className = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
  program.instance = program.className;
  for (char& c : program.instance) {
    // Only ASCII letters are lowered; other bytes stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return program;
}

std::string latin1FromCp1252(const std::string& text) {
  std::string latin1 = text;
  for (char& c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    // Code page 1252 puts printable characters at 0x80..0x9F where Latin-1 has control codes;
    // below and above that range the two agree.
    if (byte >= 0x80 && byte < 0xA0) c = '?';
  }
  return latin1;
}

void netWmIconPieces(const std::vector<const ImagePixels*>& images, std::size_t maxValues,
                     const std::function<void(const std::vector<long>&)>& put) {
  std::vector<long> piece;
  // Capped so that netWmIcon's unbounded maxValues does not reserve a huge buffer.
  piece.reserve(std::min<std::size_t>(maxValues, 4096));
  auto add = [&](long value) {
    piece.push_back(value);
    // A piece is handed out as soon as it holds maxValues values. Example: one 256 x 256 image is
    // 2 + 65536 values, so with 16384 per piece put sees four full pieces and then one of 2.
    if (piece.size() < maxValues) return;
    put(piece);
    piece.clear();
  };
  for (const ImagePixels* image : images) {
    // A null or empty image contributes nothing, not even its size, so the value never holds a
    // zero-sized entry.
    if (image == nullptr || image->width <= 0 || image->height <= 0) continue;
    add(image->width);
    add(image->height);
    for (std::uint32_t pixel : image->argb) add(static_cast<long>(pixel));
  }
  // If no value was added, put is never called.
  if (!piece.empty()) put(piece);
}

std::vector<long> netWmIcon(const std::vector<const ImagePixels*>& images) {
  std::vector<long> value;
  // With SIZE_MAX no piece fills, so put runs at most once, with the whole value; no usable image
  // gives an empty vector.
  netWmIconPieces(images, SIZE_MAX, [&value](const std::vector<long>& piece) { value = piece; });
  return value;
}

void setIdentity(const X11Connection& connection, Window window, const ProgramClass& program) {
  Display* display = connection.display();
  XClassHint hint{};
  std::string instance = program.instance;
  std::string className = program.className;
  // XClassHint takes non-const char pointers, so it points into local copies rather than the
  // caller's strings.
  hint.res_name = instance.data();
  hint.res_class = className.data();
  XSetClassHint(display, window, &hint);
  setLongs(connection, window, connection.atoms().netWmPid, XA_CARDINAL, {long{getpid()}});
  std::string host = hostName();
  if (!host.empty()) {
    XTextProperty machine{};
    machine.value = reinterpret_cast<unsigned char*>(host.data());
    machine.encoding = XA_STRING;
    machine.format = 8;
    machine.nitems = host.size();
    XSetWMClientMachine(display, window, &machine);
  }
  // WM_PROTOCOLS lists the client messages the program answers.
  Atom protocols[] = {connection.atoms().wmDeleteWindow, connection.atoms().netWmPing};
  XSetWMProtocols(display, window, protocols, 2);
}

void setTitle(const X11Connection& connection, Window window, const std::string& titleCp1252) {
  const std::string utf8 = utf8FromCp1252(titleCp1252);
  XChangeProperty(connection.display(), window, connection.atoms().netWmName,
                  connection.atoms().utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  // WM_NAME also carries the title for window managers that read only the older property.
  const std::string latin1 = latin1FromCp1252(titleCp1252);
  XChangeProperty(connection.display(), window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()),
                  static_cast<int>(latin1.size()));
}

void setIcon(const X11Connection& connection, Window window,
             const std::vector<const ImagePixels*>& images) {
  // The first piece replaces the old icon and every later one is appended; mode staying Replace
  // shows no piece was sent.
  int mode = PropModeReplace;
  netWmIconPieces(images, IconPieceValues, [&](const std::vector<long>& piece) {
    setLongs(connection, window, connection.atoms().netWmIcon, XA_CARDINAL, piece, mode);
    mode = PropModeAppend;
  });
  // No usable image: the old icon is removed rather than left in place.
  if (mode == PropModeReplace) {
    XDeleteProperty(connection.display(), window, connection.atoms().netWmIcon);
  }
}

void setPlacement(const X11Connection& connection, Window window, int x, int y, int width,
                  int height, bool resizable) {
  // Allocated by Xlib and freed with XFree; if allocation fails, no hints are set.
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) return;
  hints->flags = USPosition | PPosition | USSize | PSize | PWinGravity;
  hints->x = x;
  hints->y = y;
  hints->width = width;
  hints->height = height;
  // North-west gravity makes x and y the frame's top-left corner.
  hints->win_gravity = NorthWestGravity;
  if (!resizable) {
    // Equal minimum and maximum sizes pin the window to one size.
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
  }
  XSetWMNormalHints(connection.display(), window, hints);
  XFree(hints);
}

void setKind(const X11Connection& connection, Window window, const WindowKind& kind) {
  const X11Atoms& atoms = connection.atoms();
  setLongs(
      connection, window, atoms.netWmWindowType, XA_ATOM,
      {static_cast<long>(kind.dialog ? atoms.netWmWindowTypeDialog : atoms.netWmWindowTypeNormal)});
  if (kind.dialog) {
    // Replaces the whole _NET_WM_STATE with the modal state alone.
    setLongs(connection, window, atoms.netWmState, XA_ATOM,
             {static_cast<long>(atoms.netWmStateModal)});
  }
  if (kind.transientFor != None) {
    XSetTransientForHint(connection.display(), window, kind.transientFor);
  }
  // Every window can be moved and closed and has a border, title and window menu; minimise and
  // resize or maximise are added only when asked.
  long functions = FunctionMove | FunctionClose;
  long decorations = DecorBorder | DecorTitle | DecorMenu;
  if (kind.minimizeBox) {
    functions |= FunctionMinimize;
    decorations |= DecorMinimize;
  }
  if (kind.resizable) {
    functions |= FunctionResize | FunctionMaximize;
    decorations |= DecorResizeHandle | DecorMaximize;
  }
  // The hints property uses its own atom as its type and holds five longs; input mode and status
  // stay zero.
  setLongs(connection, window, atoms.motifWmHints, atoms.motifWmHints,
           {MotifFunctions | MotifDecorations, functions, decorations, 0, 0});
}
