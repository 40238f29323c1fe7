// The whole program on the headless display: the application object, start-up and the
// machine-ID dialog, each run in a process of its own (start-up keeps its single-instance
// guard until the process ends), with injected machine facts and a scripted user.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../libsys/regtestsupport.h"
#include "../platform/childprocess.h"
#include "app/cgetmachiddlg.h"
#include "app/cmain.h"
#include "fake_machine_facts.h"
#include "layer/accessible.h"
#include "layer/forcedfailures.h"
#include "layer/headless.h"
#include "layer/resources.h"
#include "layer/windowmsgbox.h"
#include "libwin/cwinstartup.h"
#include "scopedenv.h"
#include "win32/clipboard.h"
#include "win32/globalmem.h"
#include "win32/keys.h"
#include "win32/module.h"
#include "win32/window.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// What one run of the program showed: its boxes, what the clipboard held at the end,
// window dumps taken by the script, and start-up's exit code.
struct ProgramRun {
  // The boxes the recorder collected while start-up ran. decode rebuilds each one from its type,
  // caption and text only.
  std::vector<MessageBoxRecord> boxes;
  std::optional<std::string> clipboard;  // at the end; none when empty
  bool clipboardSet = false;             // the program set it during the run
  // Filled by script steps such as dumpWhenIdle. The steps capture this vector by reference, so it
  // has to outlive startUp.
  std::vector<std::string> dumps;
  // Stays -99 after decode when the child's report lacks the double record end, so a report
  // without its box section never passes as exit code 0.
  int exitCode = -99;
  std::string errors;  // standard error of the run
};

// The script of a run: what the user does, set up on the headless display before start.
using Script = std::function<void(HeadlessDisplay& screen, std::vector<std::string>& dumps)>;

// Both separators go into the report unescaped. encode and decode therefore work only while no box
// text, caption, clipboard text or dump contains either byte.
constexpr char RecordEnd = '\x1E';
constexpr char FieldEnd = '\x1F';

// Lays out a head record: the exit code, a field end, a set flag, a has-clipboard flag and the
// clipboard text. Then come one record per box (type, caption, text), an extra record end, and
// every dump followed by a record end. For example, exit 0 with the clipboard untouched but
// holding "x", no boxes and no dumps gives "0" FS "01x" RS RS.
std::string encode(const ProgramRun& run) {
  std::string out = std::to_string(run.exitCode) + FieldEnd;
  out += run.clipboardSet ? "1" : "0";
  out += run.clipboard ? "1" + *run.clipboard : "0";
  out += RecordEnd;
  for (const MessageBoxRecord& box : run.boxes) {
    out += std::to_string(box.type) + FieldEnd + box.caption + FieldEnd + box.text + RecordEnd;
  }
  // This empty record makes the first pair of record ends mark where the boxes stop: right after
  // the head when there are none, after the last box otherwise.
  out += RecordEnd;
  for (const std::string& dump : run.dumps) out += dump + RecordEnd;
  return out;
}

// Always returns at least one part. Text without the separator comes back whole, and a trailing
// separator yields a trailing empty part, which decode drops.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (std::string::size_type end; (end = text.find(separator, start)) != std::string::npos;
       start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

ProgramRun decode(const std::string& report) {
  ProgramRun run;
  // The first pair of record ends closes the box section. A report without that pair, an empty one
  // included, leaves run at its defaults.
  const std::string::size_type boxesEnd = report.find(std::string(2, RecordEnd));
  if (boxesEnd == std::string::npos) return run;
  // Keeping the first record end of the pair makes split end in an empty part, which the loop
  // below skips through its i + 1 bound.
  std::vector<std::string> records = split(report.substr(0, boxesEnd + 1), RecordEnd);
  const std::vector<std::string> head = split(records[0], FieldEnd);
  run.exitCode = std::stoi(head[0]);
  // head[1] holds the set flag, the has-clipboard flag and then the clipboard text, so it needs at
  // least two characters before the flags can be read.
  if (head.size() > 1 && head[1].size() >= 2) {
    run.clipboardSet = head[1][0] == '1';
    if (head[1][1] == '1') run.clipboard = head[1].substr(2);
  }
  for (std::size_t i = 1; i + 1 < records.size(); ++i) {
    const std::vector<std::string> fields = split(records[i], FieldEnd);
    // Only three-field records become boxes; fields[1] is the caption and fields[2] the text, as
    // encode wrote them.
    if (fields.size() == 3) {
      run.boxes.push_back(
          {nullptr, fields[2], fields[1], static_cast<UINT>(std::stoul(fields[0])), 0});
    }
  }
  // Every dump ends in a record end, so split leaves one empty last part to drop. With no dumps,
  // the single empty part is dropped and dumps stays empty.
  std::vector<std::string> dumps = split(report.substr(boxesEnd + 2), RecordEnd);
  dumps.pop_back();
  run.dumps = dumps;
  return run;
}

// The clipboard's text as the display holds it for other programs; none when empty.
std::optional<std::string> clipboardNow() {
  const std::string text = headlessDisplay()->clipboardText();
  if (text.empty()) return std::nullopt;
  return text;
}

// Puts text on the clipboard as another program would, through the Win32 calls the headless
// display serves. The size counts the terminating NUL that CF_TEXT text carries, and after
// SetClipboardData the clipboard owns the block.
void putOnClipboard(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  OpenClipboard(nullptr);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

class ProgramTest : public PrivateRuntimeTest {
 protected:
  // Starts the program in a child process as the platform's entry would, with these
  // machine facts, the clipboard holding sentinel (when given) and the script's user.
  ProgramRun runProgram(const std::function<void(FakeMachineFacts&)>& facts, const Script& script,
                        const std::optional<std::string>& sentinel = std::nullopt) {
    // The child builds its report with runHere and hands it back as a string; inChild is given 30
    // seconds for the whole run.
    const ChildOutcome child =
        inChild([&] { return runHere(facts, script, sentinel); }, std::chrono::seconds(30));
    // A child that ended abnormally or with a non-zero status fails the test here, printing its
    // status and standard error. decode still runs afterwards.
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0)
        << child.status << child.errors;
    ProgramRun run = decode(child.report);
    run.errors = child.errors;
    return run;
  }

  // eth0 with address 02:00:5E:10:0A:FF and a drive of 8 sectors per cluster and 15000000 clusters
  // give the ID 25E1AFF-120000000. That is the address bytes in hex without leading zeros, then 8
  // × 15000000. Returning facts lets a case add to them, as the unreadable-adapter case does.
  static FakeMachineFacts& usualMachine(FakeMachineFacts& facts) {
    facts.list = {makeAdapter("eth0", 2, true, {0x02, 0x00, 0x5E, 0x10, 0x0A, 0xFF})};
    facts.setVolume(8, 15000000);
    return facts;
  }

 private:
  static std::string runHere(const std::function<void(FakeMachineFacts&)>& setFacts,
                             const Script& script, const std::optional<std::string>& sentinel) {
    // Starts from an empty window system, then registers the bitmap and icon the dialog loads. The
    // bitmap's 95 x 17 is the size the status-bar blit is checked against.
    resetWindowSystem();
    addBitmapResource("DIALOGSTATUSZK", 95, 17, 32);
    addIconResource("DIALOGICON", {16, 32});
    FakeMachineFacts facts;
    setFacts(facts);
    // The sentinel goes on before the transfer count is taken, so its own transfer is not counted
    // as the program setting the clipboard.
    if (sentinel) putOnClipboard(*sentinel);
    const std::size_t transfersBefore = headlessDisplay()->clipboardTransfers().size();
    ProgramRun run;
    {
      // The recorder and the application live only in this block. Boxes are read before they go,
      // and the clipboard is read after, so anything done at teardown is seen too.
      WindowMessageBoxes boxes;
      CMain application;
      // The script only queues steps on the display, and they play while startUp's loops wait for
      // input. That is why the script is set up before startUp.
      script(*headlessDisplay(), run.dumps);
      // Started as the platform's entry would start it, with this program's module and an empty
      // command line.
      run.exitCode = startUp(GetModuleHandleA(nullptr), "");
      run.boxes = boxes.records();
    }
    // Compares transfer counts rather than contents, so putting the same text back still counts as
    // setting it.
    run.clipboardSet = headlessDisplay()->clipboardTransfers().size() != transfersBefore;
    run.clipboard = clipboardNow();
    return encode(run);
  }
};

// A script step that keeps the window tree as it is at that moment, followed by the
// bitmaps drawn so far.
void dumpWhenIdle(HeadlessDisplay& screen, std::vector<std::string>& dumps) {
  // The callback runs later, while startUp waits. It captures dumps by reference, which is why
  // runHere keeps run alive until startUp returns.
  screen.whenIdle([&dumps] {
    std::string dump = dumpWindowTree();
    for (const DrawCall& call : headlessDisplay()->drawing()) {
      // Only blits are kept, each written as name, top-left and size: a rectangle from 454,3 to
      // 549,20 becomes "blit DIALOGSTATUSZK 454,3 95x17".
      if (call.kind != DrawCall::Kind::Blit) continue;
      dump += "blit " + call.what + " " + std::to_string(call.rect.left) + "," +
              std::to_string(call.rect.top) + " " +
              std::to_string(call.rect.right - call.rect.left) + "x" +
              std::to_string(call.rect.bottom - call.rect.top) + "\n";
    }
    dumps.push_back(dump);
  });
}

// The type values that the program's information and error boxes are compared against.
constexpr UINT InfoBox = 0x2040;
constexpr UINT ErrorBox = 0x2010;
// The hint for the usual machine, carrying its ID 25E1AFF-120000000.
const char* const CopiedHint =
    "Hinweis: Die Maschinenkennung 25E1AFF-120000000 wurde erfolgreich in die Zwischenablage "
    "kopiert.";

// The 480 x 192 box goes at ((width - 480) / 2, (height - 192) / 2) with integer division and
// never below 0. For example, 1023 x 767 gives 543 / 2 = 271 and 575 / 2 = 287, and 320 x 200
// gives 0 and 4.
TEST(DialogPosition, CentresA480By192BoxAsTheDialogAlwaysWasPlaced) {
  const struct {
    int width, height, left, top;
  } cases[] = {
      {1920, 1080, 720, 444}, {1024, 768, 272, 288}, {1280, 1024, 400, 416},
      {1366, 768, 443, 288},  {1023, 767, 271, 287}, {3840, 2160, 1680, 984},
      {800, 600, 160, 204},   {488, 196, 3, 1},      {480, 192, 0, 0},
      {479, 191, 0, 0},       {320, 200, 0, 4},  // never left of the screen
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialogPosition(c.width, c.height), CSysPoint(c.left, c.top))
        << c.width << " x " << c.height;
  }
  // A zero in either dimension is enough to give an invalid point, as 1920 x 0 shows.
  EXPECT_FALSE(dialogPosition(0, 0).isValid()) << "no screen size: default placement";
  EXPECT_FALSE(dialogPosition(1920, 0).isValid());
}

TEST_F(ProgramTest, OpensTheDialogWithItsTextsButtonMenuAndStatusBar) {
  const ProgramRun run = runProgram([](FakeMachineFacts& f) { usualMachine(f); },
                                    [](HeadlessDisplay& screen, std::vector<std::string>& dumps) {
                                      dumpWhenIdle(screen, dumps);
                                    });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.boxes.empty());
  EXPECT_FALSE(run.clipboardSet) << "opening and closing leave the clipboard alone";
  // Only dumpWhenIdle's single step was queued, so exactly one dump is expected.
  ASSERT_EQ(run.dumps.size(), 1u);
  const std::string& tree = run.dumps[0];
  // The metrics model: 8 pt cells of 8 x 13, text boxes 13 + trunc(13 * 0.7) = 22 high; a
  // fixed frame of 3, caption 23 and menu bar 20 above the client area, a status bar of 24.
  // Width 3 + 70 cells = 563, height 46 + 7 * 13 + 9 + 24 = 170, at (720, 444).
  EXPECT_THAT(tree, HasSubstr("#32770 \"Maschinenkennung auslesen\" style=0x14CA0041 at=720,444 "
                              "size=563x170 client=557x121 active"));
  EXPECT_THAT(tree, HasSubstr("STATIC \"Kopiert Ihre Maschinenkennung in die Zwischenablage.\" "
                              "id=10 style=0x54000200 at=8,13 size=416x22"));
  EXPECT_THAT(tree, HasSubstr("STATIC \"F\xFCgen Sie diese bitte in das Anforderungsformular "
                              "(Testversion) ein.\" id=11 style=0x54000200 at=8,39 size=544x22"));
  EXPECT_THAT(tree, HasSubstr("BUTTON \"Maschinenkennung auslesen\" id=12 style=0x54010000 "
                              "at=8,65 size=160x22"));
  EXPECT_THAT(tree, HasSubstr("focus"));
  EXPECT_THAT(tree, HasSubstr("menu:\n    \"&OK\" id=171\n"));
  // The bar spans the client area at its bottom; its parts end at 19, 19 + q, 19 + 2q and
  // 119 + 2q for q = (563 - 131) / 2 = 216, with a gap of 2 between parts.
  EXPECT_THAT(tree, HasSubstr("msctls_statusbar32 \"\" id=13 style=0x54800800 at=0,97 size=557x24\n"
                              "    part 0 0..19 \"\"\n"
                              "    part 1 21..235 \"Z&K\"\n"
                              "    part 2 237..451 \" \"\n"
                              "    part 3 453..551 ownerdraw\n"));
  // The mark at the top-left of part 3 (y 2, less the 1-pixel edge), cut to its 95 x 17.
  EXPECT_THAT(tree, HasSubstr("blit DIALOGSTATUSZK 454,3 95x17"));
  // Texts that must not show anywhere in the tree, whether as menu entries or as captions.
  for (const char* never : {"&?", "&Darstellung", "&Zeige", "ZK-Dialog", "CFG-Ordner"}) {
    EXPECT_THAT(tree, Not(HasSubstr(never))) << never;
  }
}

TEST_F(ProgramTest, EachWayOfPressingTheButtonCopiesTheIdAndSaysSo) {
  const struct {
    const char* name;
    std::function<void(HeadlessDisplay&)> press;
  } ways[] = {
      {"click", [](HeadlessDisplay& s) { s.click(Target::control(12)); }},
      {"Enter", [](HeadlessDisplay& s) { s.key(VK_RETURN); }},
      {"Space", [](HeadlessDisplay& s) { s.key(VK_SPACE, {}, ' '); }},
  };
  // Each way runs a program of its own. It presses, closes the hint with Enter, presses again and
  // closes it, then dumps the tree, and Escape ends the dialog.
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    const ProgramRun run =
        runProgram([](FakeMachineFacts& f) { usualMachine(f); },
                   [&way](HeadlessDisplay& screen, std::vector<std::string>& dumps) {
                     way.press(screen);
                     screen.key(VK_RETURN);  // closes the hint
                     way.press(screen);
                     screen.key(VK_RETURN);
                     dumpWhenIdle(screen, dumps);
                     screen.key(VK_ESCAPE);
                   });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.boxes.size(), 2u) << "pressed twice, told twice";
    for (const MessageBoxRecord& box : run.boxes) {
      EXPECT_EQ(box.text, CopiedHint);
      EXPECT_EQ(box.caption, "Zentik");
      EXPECT_EQ(box.type, InfoBox);
    }
    // The clipboard ends up holding the ID with a line feed after it.
    EXPECT_EQ(run.clipboard, "25E1AFF-120000000\n");
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_THAT(run.dumps[0], HasSubstr("\"Maschinenkennung auslesen\" id=12 style=0x54010000 "
                                        "at=8,65 size=160x22 focus"))
        << "the focus is back on the button after the boxes";
  }
}

TEST_F(ProgramTest, AFailedCopyIsToldOnceAndLeavesTheClipboardAsItWas) {
  const struct {
    const char* name;
    std::function<void(FakeMachineFacts&)> facts;
    std::function<void(ForcedFailures&)> failure;
    std::string text;
  } cases[] = {
      {"no ID", [](FakeMachineFacts&) {}, [](ForcedFailures&) {},
       "Fehler: beim Auslesen der Maschinenkennung.\n"},
      {"unreadable first adapter",
       [](FakeMachineFacts& f) {
         // Adds a readable eth1 behind eth0 while eth0's address cannot be read; the program then
         // reports no ID instead of using eth1.
         usualMachine(f).list.push_back(makeAdapter("eth1", 3, true, {2, 0, 0, 0, 0, 3}));
         f.unreadable = {UnreadableAdapter{"eth0", ADAPTER_PART_ADDRESS, ERROR_ACCESS_DENIED}};
       },
       [](ForcedFailures&) {}, "Fehler: beim Auslesen der Maschinenkennung.\n"},
      {"clipboard refused", [](FakeMachineFacts& f) { usualMachine(f); },
       [](ForcedFailures& f) { f.openClipboard = true; },
       "Fehler: beim Kopieren der Maschinenkennung 25E1AFF-120000000 in die Zwischenablage.\n"},
      {"display refuses the text", [](FakeMachineFacts& f) { usualMachine(f); },
       [](ForcedFailures& f) { f.displayClipboard = true; },
       "Fehler: beim Kopieren der Maschinenkennung 25E1AFF-120000000 in die Zwischenablage.\n"},
      {"no clipboard memory", [](FakeMachineFacts& f) { usualMachine(f); },
       [](ForcedFailures& f) { f.globalAlloc = true; },
       "Fehler: nicht gen\xFCgend Arbeitspeicher \n"},
  };
  // Each case starts with "vorher" on the clipboard. The failure is armed on the first idle step,
  // Enter presses the button, Enter closes the error box, the failures are cleared, and Escape
  // ends the dialog.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = runProgram(
        c.facts,
        [&c](HeadlessDisplay& screen, std::vector<std::string>&) {
          // Armed only once the dialog waits for input, so start-up itself runs without the forced
          // failure.
          screen.whenIdle([&c] { c.failure(forcedFailures()); });
          screen.key(VK_RETURN);
          screen.key(VK_RETURN);
          // Cleared before Escape, so closing the dialog runs without the forced failure.
          screen.whenIdle([] { forcedFailures() = ForcedFailures{}; });
          screen.key(VK_ESCAPE);
        },
        "vorher");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, c.text);
    EXPECT_EQ(run.boxes[0].caption, "Zentik");
    EXPECT_EQ(run.boxes[0].type, ErrorBox);
    // A failure at any step, from reading the ID to the display taking the text, leaves no
    // transfer and keeps the sentinel in place.
    EXPECT_FALSE(run.clipboardSet);
    EXPECT_EQ(run.clipboard, "vorher");
  }
}

TEST_F(ProgramTest, EveryWayOutEndsWithExitCodeZero) {
  const struct {
    const char* name;
    std::function<void(HeadlessDisplay&)> leave;
  } ways[] = {
      {"menu OK", [](HeadlessDisplay& s) { s.chooseMenu({"&OK"}); }},
      {"Escape", [](HeadlessDisplay& s) { s.key(VK_ESCAPE); }},
      {"close box", [](HeadlessDisplay& s) { s.closeBox(); }},
      {"Alt+F4",
       [](HeadlessDisplay& s) {
         s.key(VK_F4, Modifiers{false, false, true});
       }},
      {"after a copy",
       [](HeadlessDisplay& s) {
         s.key(VK_RETURN);
         s.key(VK_RETURN);
         s.key(VK_ESCAPE);
       }},
  };
  // Each way ends the dialog in its own child. The idle step queued after it turns any loop that
  // is still waiting into a dump.
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    const ProgramRun run =
        runProgram([](FakeMachineFacts& f) { usualMachine(f); },
                   [&way](HeadlessDisplay& screen, std::vector<std::string>& dumps) {
                     way.leave(screen);
                     // Runs only while a loop still waits for the user.
                     screen.whenIdle([&dumps] { dumps.push_back("still open"); });
                   });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.dumps.empty()) << "the dialog ended by the user's hand, not for lack of input";
    EXPECT_THAT(run.errors, Not(HasSubstr("can't close"))) << run.errors;
  }
}

TEST_F(ProgramTest, StatusBarPartsExplainThemselvesOnARightClick) {
  const ProgramRun run = runProgram([](FakeMachineFacts& f) { usualMachine(f); },
                                    [](HeadlessDisplay& screen, std::vector<std::string>&) {
                                      // Part 1 explains itself, and Enter closes that box. Part 2
                                      // gives nothing on a right-click or a double-click. Part 3
                                      // shows the file box, which Enter closes, and Escape then
                                      // ends the dialog.
                                      screen.click(Target::statusPart(1), Mouse::Right);
                                      screen.key(VK_RETURN);
                                      screen.click(Target::statusPart(2), Mouse::Right);
                                      screen.doubleClick(Target::statusPart(2));
                                      screen.click(Target::statusPart(3), Mouse::Right);
                                      screen.key(VK_RETURN);
                                      screen.key(VK_ESCAPE);
                                    });
  ASSERT_EQ(run.boxes.size(), 2u) << "part 2 shows nothing with storage mode 0";
  EXPECT_EQ(run.boxes[0].text, "Zeigt den aktuellen Status der Funktion an:\nZ&K");
  EXPECT_EQ(run.boxes[0].caption, "Zentik");
  EXPECT_EQ(run.boxes[0].type, InfoBox);
  // The program's own file: this test program.
  EXPECT_THAT(run.boxes[1].text, StartsWith("Info \xFC"
                                            "ber Zentik:\nDatei:\ttest_app ("));
  EXPECT_THAT(run.boxes[1].text, HasSubstr("\nGr\xF6\xDF"
                                           "e:\t"));
  EXPECT_EQ(run.boxes[1].type, InfoBox);
  EXPECT_FALSE(run.clipboardSet);
}

// What a screen reader is told: the tree in reading order, one line per node (role, name,
// whether its extents are its window's), and its first push button.
struct AccessibleView {
  // Indented lines from viewNode, two spaces per level.
  std::string lines;
  // The first push button met in reading order, kept for doAccessibleAction.
  std::optional<AccessibleId> button;
};

// Walks the tree depth first: the node's own line, then its children one level deeper. A node that
// describeAccessible cannot describe is skipped along with everything below it.
void viewNode(const AccessibleId& id, int depth, AccessibleView& view) {
  const std::optional<AccessibleNode> node = describeAccessible(id);
  if (!node) return;
  // Indexed by the role's enum value, so the table has to follow the enum's order.
  static const char* const roles[] = {"frame",     "dialog", "alert",   "button",   "label", "icon",
                                      "statusbar", "part",   "menubar", "menuitem", "panel"};
  RECT window{};
  // Gets "at its window" only for a window node whose reported extents match its window rectangle
  // byte for byte; parts of a window never get it.
  const bool onWindow = id.part == AccessibleId::Part::Window &&
                        GetWindowRect(id.window, &window) &&
                        std::memcmp(&window, &node->extents, sizeof window) == 0;
  view.lines += std::string(2 * depth, ' ') + roles[static_cast<int>(node->role)] + " \"" +
                node->name + "\"" + (onWindow ? " at its window" : "") + "\n";
  if (node->role == AccessibleRole::PushButton && !view.button) view.button = id;
  for (const AccessibleId& child : node->children) viewNode(child, depth + 1, view);
}

// Views every top-level window from depth 0, so a box open over the dialog appears as a tree of
// its own.
AccessibleView accessibleView() {
  AccessibleView view;
  for (const AccessibleId& window : accessibleTopLevels()) viewNode(window, 0, view);
  return view;
}

TEST_F(ProgramTest, ScreenReadersReadTheDialogAndPressItsButtons) {
  const ProgramRun run = runProgram(
      [](FakeMachineFacts& f) { usualMachine(f); },
      [](HeadlessDisplay& screen, std::vector<std::string>& dumps) {
        // Each reading step adds two dumps: the tree, and whether a first button was found and its
        // action 0 succeeded.
        auto readAndPress = [&dumps] {
          const AccessibleView view = accessibleView();
          dumps.push_back(view.lines);
          dumps.push_back(view.button && doAccessibleAction(*view.button, 0) ? "pressed" : "not");
        };
        screen.whenIdle(readAndPress);  // the dialog: its button copies
        screen.whenIdle(readAndPress);  // the hint box in front: its OK closes it
        screen.whenIdle([&dumps] { dumps.push_back(accessibleView().lines); });
        screen.key(VK_ESCAPE);
      });
  // Two rounds of reading and pressing give four dumps, and the last reading makes five.
  ASSERT_EQ(run.dumps.size(), 5u);
  const std::string& dialog = run.dumps[0];
  EXPECT_THAT(dialog, StartsWith("dialog \"Maschinenkennung auslesen\" at its window\n"
                                 "  menubar \"\"\n"
                                 "    menuitem \"OK\"\n"));
  EXPECT_THAT(dialog, HasSubstr("  label \"Kopiert Ihre Maschinenkennung in die Zwischenablage.\" "
                                "at its window\n"));
  EXPECT_THAT(dialog, HasSubstr("  button \"Maschinenkennung auslesen\" at its window\n"));
  EXPECT_THAT(dialog, HasSubstr("  statusbar \"\" at its window\n    part "));
  EXPECT_EQ(run.dumps[1], "pressed");
  EXPECT_THAT(run.dumps[2], StartsWith("alert \"Zentik\" at its window\n"));
  EXPECT_THAT(run.dumps[2],
              HasSubstr(std::string("  label \"") + CopiedHint + "\" at its window\n"));
  EXPECT_THAT(run.dumps[2], HasSubstr("  button \"OK\" at its window\n"));
  EXPECT_EQ(run.dumps[3], "pressed");
  EXPECT_THAT(run.dumps[4], StartsWith("dialog \"Maschinenkennung auslesen\""));
  EXPECT_THAT(run.dumps[4], Not(HasSubstr("alert"))) << "OK closed the box";
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].text, CopiedHint);
  // The copy came from the accessible press alone, since the script sends no key or click to the
  // button.
  EXPECT_TRUE(run.clipboardSet);
  EXPECT_EQ(run.exitCode, 0) << "Escape still ends the program";
}

}  // namespace
