#include <memory>
#include <string>
#include <vector>

#include "controltestsupport.h"
#include "libwin/cwinmenubar.h"
#include "win32/menu.h"

namespace {

// A bar with "&Datei" (new, a separator, end), the plain "&OK" and a help entry "&?"
// either as a pop-up with one item or as a plain item.
struct MenuTree {
  explicit MenuTree(bool helpAsPopup) {
    file.add(bar, CSysSentence("&Datei"));
    fresh.add(file, CSysSentence("&Neu"));
    separator.add(file, CSysSentence(""));
    end.add(file, CSysSentence("&Ende"));
    ok.add(bar, CSysSentence("&OK"));
    if (helpAsPopup) {
      helpMenu.add(bar, CSysSentence("&?"));
      info.add(helpMenu, CSysSentence("&Info"));
    } else {
      helpItem.add(bar, CSysSentence("&?"));
    }
  }

  CWinMenuBarWithItems bar;
  CWinMenuPopUp file;
  CWinMenuItem fresh;
  CWinMenuItem separator;
  CWinMenuItem end;
  CWinMenuItem ok;
  CWinMenuPopUp helpMenu;
  CWinMenuItem info;
  CWinMenuItem helpItem;
};

using MenuTest = ControlTest;

TEST_F(MenuTest, IdentifiersFollowTheTreeAndTheHelpEntryGoesToTheRightEnd) {
  struct Case {
    bool helpAsPopup;
    const char* help;
  };
  const Case cases[] = {
      {true, "    \"&?\" popup right\n      \"&Info\" id=177\n"},
      {false, "    \"&?\" id=176 right\n"},
  };
  for (const Case& c : cases) {
    RecordingFather owner;
    ASSERT_NE(owner.open(), nullptr);
    MenuTree tree(c.helpAsPopup);
    ASSERT_TRUE(tree.bar.attachTo(&owner));

    // The bar itself takes 170, then each pop-up before its items.
    EXPECT_EQ(tree.bar.getId(), 170u);
    const std::string fileAndOk =
        "  menu:\n"
        "    \"&Datei\" popup\n"
        "      \"&Neu\" id=172\n"
        "      separator\n"
        "      \"&Ende\" id=174\n"
        "    \"&OK\" id=175\n";
    EXPECT_EQ(contentDump(owner.getHwnd()), fileAndOk + c.help);
  }
}

TEST_F(MenuTest, ItemsAddedToALiveMenuGetTheirIdentifiersWhenAdded) {
  openFather();
  MenuTree tree(false);
  ASSERT_TRUE(tree.bar.attachTo(&father));
  CWinMenuItem save;
  CWinMenuPopUp view;
  CWinMenuItem zoom;
  zoom.add(view, CSysSentence("&Gro\xDF"));
  ASSERT_TRUE(save.add(tree.file, CSysSentence("&Speichern"), CSysSentence("sichert")));
  ASSERT_TRUE(view.add(tree.bar, CSysSentence("&Ansicht"), 1));

  EXPECT_EQ(save.getId(), 177u);
  EXPECT_STREQ(save.getStatusText().c_str(), "sichert");
  EXPECT_EQ(contentDump(father.getHwnd()),
            "  menu:\n"
            "    \"&Datei\" popup\n"
            "      \"&Neu\" id=172\n"
            "      separator\n"
            "      \"&Ende\" id=174\n"
            "      \"&Speichern\" id=177\n"
            "    \"&Ansicht\" popup\n"
            "      \"&Gro\xDF\" id=179\n"
            "    \"&OK\" id=175\n"
            "    \"&?\" id=176 right\n");
}

TEST_F(MenuTest, TheHundredAndFirstItemIsDroppedAndAnsweredFalse) {
  openFather();
  CWinMenuBarWithItems bar;
  CWinMenuPopUp popup;
  popup.add(bar, CSysSentence("&Liste"));
  std::vector<std::unique_ptr<CWinMenuItem>> items;
  for (int i = 0; i < 101; ++i) {
    items.push_back(std::make_unique<CWinMenuItem>());
    const bool added = items.back()->add(popup, CSysSentence(String::fromInt(i)));
    EXPECT_EQ(added, i < 100) << i;
  }
  EXPECT_EQ(popup.getCount(), 100);
  EXPECT_EQ(items.back()->getParent(), nullptr);
  ASSERT_TRUE(bar.attachTo(&father));
  EXPECT_EQ(items.back()->getId(), 0u) << "a dropped item is not numbered";
  EXPECT_EQ(items[99]->getId(), 271u);
}

TEST_F(MenuTest, ChoosingAnItemReachesOnCommandWithItsIdentifier) {
  const HWND window = openFather();
  ShowWindow(window, SW_SHOW);
  MenuTree tree(true);
  ASSERT_TRUE(tree.bar.attachTo(&father));

  headlessDisplay()->chooseMenu({"&Datei", "&Ende"});
  headlessDisplay()->chooseMenu({"&?", "&Info"});
  headlessDisplay()->chooseMenu({"&OK"});
  runScript();
  EXPECT_EQ(father.commands,
            (std::vector<std::uint32_t>{tree.end.getId(), tree.info.getId(), tree.ok.getId()}));
  EXPECT_TRUE(headlessDisplay()->exhaustions().empty());
}

TEST_F(MenuTest, ADisabledItemIsGreyedUntilEnabled) {
  const HWND window = openFather();
  ShowWindow(window, SW_SHOW);
  MenuTree tree(false);
  tree.ok.disable();
  ASSERT_TRUE(tree.bar.attachTo(&father));
  EXPECT_NE(contentDump(window).find("\"&OK\" id=175 grayed\n"), std::string::npos);

  headlessDisplay()->chooseMenu({"&OK"});
  runScript();
  EXPECT_TRUE(father.commands.empty()) << "a greyed item cannot be chosen";

  tree.ok.enable();
  EXPECT_NE(contentDump(window).find("\"&OK\" id=175\n"), std::string::npos);
  EXPECT_FALSE(tree.ok.isDisabled());
}

TEST_F(MenuTest, RemovedMenusLeaveTheWindow) {
  const HWND window = openFather();
  MenuTree tree(true);
  ASSERT_TRUE(tree.bar.attachTo(&father));

  EXPECT_TRUE(tree.helpMenu.remove());
  EXPECT_EQ(tree.helpMenu.getMenu(), nullptr);
  EXPECT_EQ(tree.helpMenu.getCount(), 0);
  EXPECT_TRUE(tree.fresh.remove());
  EXPECT_EQ(tree.fresh.getId(), 0u);
  EXPECT_EQ(contentDump(window),
            "  menu:\n"
            "    \"&Datei\" popup\n"
            "      separator\n"
            "      \"&Ende\" id=174\n"
            "    \"&OK\" id=175\n");

  // The bar goes while the window lives on: the window forgets it, and destroying the
  // window afterwards touches it no more.
  EXPECT_TRUE(tree.bar.remove());
  EXPECT_FALSE(tree.bar.isAttached());
  EXPECT_EQ(GetMenu(window), nullptr);
  EXPECT_EQ(contentDump(window), "");
  EXPECT_TRUE(DestroyWindow(window));
}

TEST_F(MenuTest, ABarIsAttachedOnlyToAnOpenWindowAndOnlyOnce) {
  MenuTree tree(false);
  EXPECT_FALSE(tree.bar.attachTo(&father)) << "no window yet";
  EXPECT_EQ(tree.bar.getMenu(), nullptr);
  openFather();
  ASSERT_TRUE(tree.bar.attachTo(&father));
  const HMENU built = tree.bar.getMenu();
  EXPECT_FALSE(tree.bar.attachTo(&father));
  EXPECT_EQ(GetMenu(father.getHwnd()), built);
}

}  // namespace
