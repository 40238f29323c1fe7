// The clipboard owner on a real X server, asked by a requestor on a second connection in the
// same thread: what xclip cannot ask (obsolete and hostile requests, MULTIPLE, incremental
// transfers) and that none of it blocks or ends the owner. Run on a private server
// (tests/support/with-xvfb.sh); skipped without DISPLAY.
// Google Test first: Xlib's macros (None, Bool, ...) would break its headers.
#include <gtest/gtest.h>
// Then Xlib.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "x11clipboard.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string TextCp1252 =
    "Gr\xFC\xDF"
    "e \x80\n";
const std::string TextUtf8 =
    "Gr\xC3\xBC\xC3\x9F"
    "e \xE2\x82\xAC\n";

struct Reply {
  Atom property = None;  // from SelectionNotify; None when refused
  Atom type = None;
  int format = 0;
  std::string bytes;
  std::vector<long> items;
};

class ClipboardProtocol : public testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no DISPLAY";
    owner_ = XOpenDisplay(nullptr);
    requestor_ = XOpenDisplay(nullptr);
    ASSERT_NE(owner_, nullptr);
    ASSERT_NE(requestor_, nullptr);
    window_ = newWindow();
    clipboard_ = std::make_unique<X11Clipboard>(owner_);
    ASSERT_TRUE(clipboard_->take(TextCp1252));
  }

  void TearDown() override {
    clipboard_.reset();
    if (requestor_ != nullptr) XCloseDisplay(requestor_);
    if (owner_ != nullptr) XCloseDisplay(owner_);
  }

  Window newWindow() {
    const Window window =
        XCreateSimpleWindow(requestor_, DefaultRootWindow(requestor_), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(requestor_, window, PropertyChangeMask);
    return window;
  }

  Atom atom(const char* name) { return XInternAtom(requestor_, name, False); }

  // Hands the owner's events to the clipboard, as the program's loop does.
  void pumpOwner() {
    while (XPending(owner_) > 0) {
      XEvent event;
      XNextEvent(owner_, &event);
      clipboard_->handleEvent(event);
    }
  }

  // The requestor's next event that matches, serving the owner meanwhile.
  template <typename Match>
  std::optional<XEvent> await(Match match, Clock::duration patience = 3s) {
    const Clock::time_point deadline = Clock::now() + patience;
    while (Clock::now() < deadline) {
      pumpOwner();
      while (XPending(requestor_) > 0) {
        XEvent event;
        XNextEvent(requestor_, &event);
        if (match(event)) return event;
      }
      std::array fds{pollfd{ConnectionNumber(owner_), POLLIN, 0},
                     pollfd{ConnectionNumber(requestor_), POLLIN, 0}};
      poll(fds.data(), fds.size(), 10);
    }
    return std::nullopt;
  }

  Time serverTime() {
    static const unsigned char nothing = 0;
    XChangeProperty(requestor_, window_, atom("STAMP"), XA_INTEGER, 8, PropModeAppend, &nothing, 0);
    const auto event = await([&](const XEvent& e) {
      return e.type == PropertyNotify && e.xproperty.atom == atom("STAMP");
    });
    return event ? event->xproperty.time : CurrentTime;
  }

  Reply readProperty(Window window, Atom property) {
    Reply reply;
    reply.property = property;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(requestor_, window, property, 0, 1 << 22, True, AnyPropertyType,
                           &reply.type, &reply.format, &count, &left, &data) == Success &&
        data != nullptr) {
      if (reply.format == 8) reply.bytes.assign(reinterpret_cast<const char*>(data), count);
      if (reply.format == 32) {
        reply.items.assign(reinterpret_cast<const long*>(data),
                           reinterpret_cast<const long*>(data) + count);
      }
      XFree(data);
    }
    return reply;
  }

  // Asks for CLIPBOARD as target into property; the reply is read (and deleted) unless
  // refused. Nothing when no SelectionNotify arrives in time.
  std::optional<Reply> convert(Atom target, Atom property, Time time = CurrentTime,
                               Window window = None) {
    if (window == None) window = window_;
    XConvertSelection(requestor_, atom("CLIPBOARD"), target, property, window, time);
    const auto notify = await([&](const XEvent& e) {
      return e.type == SelectionNotify && e.xselection.requestor == window &&
             e.xselection.target == target;
    });
    if (!notify) return std::nullopt;
    if (notify->xselection.property == None) return Reply{};
    return readProperty(window, notify->xselection.property);
  }

  bool servesText() {
    const std::optional<Reply> reply = convert(atom("UTF8_STRING"), atom("P"));
    return reply && reply->bytes == TextUtf8 && clipboard_->owns();
  }

  Display* owner_ = nullptr;
  Display* requestor_ = nullptr;
  Window window_ = None;
  std::unique_ptr<X11Clipboard> clipboard_;
};

TEST_F(ClipboardProtocol, ServesTextAndRefusesWhatItCannot) {
  const std::optional<Reply> utf8 = convert(atom("UTF8_STRING"), atom("P"));
  ASSERT_TRUE(utf8);
  EXPECT_EQ(utf8->type, atom("UTF8_STRING"));
  EXPECT_EQ(utf8->bytes, TextUtf8);

  // Obsolete requestors name no property: the reply goes to the one named like the target.
  const std::optional<Reply> latin1 = convert(XA_STRING, None);
  ASSERT_TRUE(latin1);
  EXPECT_EQ(latin1->property, XA_STRING);
  EXPECT_EQ(latin1->bytes,
            "Gr\xFC\xDF"
            "e ?\n");

  const std::optional<Reply> stamp = convert(atom("TIMESTAMP"), atom("P"));
  ASSERT_TRUE(stamp);
  ASSERT_EQ(stamp->items.size(), 1u);
  EXPECT_NE(stamp->items[0], 0) << "ownership was taken with a real server time";

  for (const char* refused : {"image/png", "MULTIPLE"}) {
    const std::optional<Reply> reply = convert(atom(refused), None);
    ASSERT_TRUE(reply) << refused;
    EXPECT_EQ(reply->property, None) << refused;
  }
}

TEST_F(ClipboardProtocol, RequestsStampedBeforeOwnershipAreRefused) {
  const Time before = serverTime();
  std::this_thread::sleep_for(10ms);  // server time counts milliseconds
  ASSERT_TRUE(clipboard_->take(TextCp1252));
  const std::optional<Reply> old = convert(atom("UTF8_STRING"), atom("P"), before);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->property, None);
  const std::optional<Reply> current = convert(atom("UTF8_STRING"), atom("P"), serverTime());
  ASSERT_TRUE(current);
  EXPECT_EQ(current->bytes, TextUtf8);
}

TEST_F(ClipboardProtocol, MultipleConvertsEachPairAndMarksTheRefusedOnes) {
  const std::vector<long> pairs{
      static_cast<long>(atom("UTF8_STRING")), static_cast<long>(atom("P1")),
      static_cast<long>(atom("image/png")),   static_cast<long>(atom("P2")),
      static_cast<long>(XA_STRING),           static_cast<long>(atom("P3"))};
  XChangeProperty(requestor_, window_, atom("PAIRS"), atom("ATOM_PAIR"), 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(pairs.data()),
                  static_cast<int>(pairs.size()));
  const std::optional<Reply> reply = convert(atom("MULTIPLE"), atom("PAIRS"));
  ASSERT_TRUE(reply);
  ASSERT_EQ(reply->property, atom("PAIRS"));
  std::vector<long> answered = pairs;
  answered[3] = None;
  EXPECT_EQ(reply->items, answered);
  EXPECT_EQ(readProperty(window_, atom("P1")).bytes, TextUtf8);
  EXPECT_EQ(readProperty(window_, atom("P3")).bytes,
            "Gr\xFC\xDF"
            "e ?\n");
}

TEST_F(ClipboardProtocol, HostileRequestsNeitherBlockNorEndTheOwner) {
  const Window ownerWindow = XGetSelectionOwner(requestor_, atom("CLIPBOARD"));
  ASSERT_NE(ownerWindow, None);
  // Forged requests for windows that do not exist, and for a selection the owner has not.
  for (const auto& [requestor, selection] :
       {std::pair{Window{0x7FFFFF0}, atom("CLIPBOARD")}, std::pair{Window{None}, atom("CLIPBOARD")},
        std::pair{newWindow(), XA_PRIMARY}}) {
    XEvent forged{};
    forged.xselectionrequest.type = SelectionRequest;
    forged.xselectionrequest.owner = ownerWindow;
    forged.xselectionrequest.requestor = requestor;
    forged.xselectionrequest.selection = selection;
    forged.xselectionrequest.target = atom("UTF8_STRING");
    forged.xselectionrequest.property = atom("P");
    XSendEvent(requestor_, ownerWindow, False, NoEventMask, &forged);
  }
  // A requestor that is gone before the answer.
  const Window vanishing = newWindow();
  XConvertSelection(requestor_, atom("CLIPBOARD"), atom("UTF8_STRING"), atom("P"), vanishing,
                    CurrentTime);
  XDestroyWindow(requestor_, vanishing);
  XFlush(requestor_);
  // MULTIPLE whose pair list is no list, and one far too long.
  XChangeProperty(requestor_, window_, atom("GARBAGE"), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>("garbage"), 7);
  const std::optional<Reply> garbage = convert(atom("MULTIPLE"), atom("GARBAGE"));
  ASSERT_TRUE(garbage);
  EXPECT_EQ(garbage->property, None);
  const std::vector<long> many(4000, static_cast<long>(XA_STRING));
  XChangeProperty(requestor_, window_, atom("MANY"), atom("ATOM_PAIR"), 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(many.data()),
                  static_cast<int>(many.size()));
  const std::optional<Reply> tooMany = convert(atom("MULTIPLE"), atom("MANY"));
  ASSERT_TRUE(tooMany);
  EXPECT_EQ(tooMany->property, None);

  EXPECT_TRUE(servesText());
}

TEST_F(ClipboardProtocol, LargeTextsGoIncrementallyAndAStalledReaderBlocksNoOne) {
  std::string large;
  std::string largeUtf8;
  while (large.size() < 300000) {
    large += "Zeile \xE4\xF6\xFC\n";
    largeUtf8 += "Zeile \xC3\xA4\xC3\xB6\xC3\xBC\n";
  }
  ASSERT_TRUE(clipboard_->take(large));

  // This reader asks and then never takes a chunk.
  const Window stalled = newWindow();
  const std::optional<Reply> stalledStart =
      convert(atom("UTF8_STRING"), atom("P"), CurrentTime, stalled);
  ASSERT_TRUE(stalledStart);
  EXPECT_EQ(stalledStart->type, atom("INCR"));

  // This one reads the whole text meanwhile: it deleted the INCR property by reading it;
  // each chunk is read (and deleted) when it arrives, up to the empty one.
  const std::optional<Reply> start = convert(atom("UTF8_STRING"), atom("P"));
  ASSERT_TRUE(start);
  ASSERT_EQ(start->type, atom("INCR"));
  ASSERT_EQ(start->items.size(), 1u);
  EXPECT_EQ(static_cast<std::size_t>(start->items[0]), largeUtf8.size());
  std::string received;
  for (int chunks = 0; chunks < 1000; ++chunks) {
    const auto arrived = await([&](const XEvent& e) {
      return e.type == PropertyNotify && e.xproperty.window == window_ &&
             e.xproperty.atom == atom("P") && e.xproperty.state == PropertyNewValue;
    });
    ASSERT_TRUE(arrived) << "chunk " << chunks << " did not come";
    const Reply chunk = readProperty(window_, atom("P"));
    EXPECT_EQ(chunk.type, atom("UTF8_STRING"));
    if (chunk.bytes.empty()) break;
    received += chunk.bytes;
  }
  EXPECT_EQ(received, largeUtf8);

  XDestroyWindow(requestor_, stalled);
  ASSERT_TRUE(clipboard_->take(TextCp1252));
  EXPECT_TRUE(servesText());
}

TEST_F(ClipboardProtocol, AnotherOwnerEndsOwnership) {
  XSetSelectionOwner(requestor_, atom("CLIPBOARD"), window_, serverTime());
  XFlush(requestor_);
  const Clock::time_point deadline = Clock::now() + 3s;
  while (clipboard_->owns() && Clock::now() < deadline) {
    pumpOwner();
    pollfd fd{ConnectionNumber(owner_), POLLIN, 0};
    poll(&fd, 1, 10);
  }
  EXPECT_FALSE(clipboard_->owns());
}

}  // namespace
