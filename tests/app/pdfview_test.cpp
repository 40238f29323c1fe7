// The PDF viewer bridge: its reading of DDE command texts, the words that start each
// desktop viewer, and how a help request's commands become one viewer start.
#include "platform/pdfview/pdfviewcommand.h"
#include "platform/pdfview/pdfviewsession.h"
#include "platform/pdfview/pdfviewviewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += "<" + word + ">";
  return text;
}

TEST(PdfViewCommands, ReadsTheViewerCommandForm) {
  struct Case {
    std::string text;
    const char* read;  // null: refused
  } cases[] = {
      {std::string("[DocOpen(c:\\Doku\\a.pdf)]") + '\0', "DocOpen<c:\\Doku\\a.pdf>"},
      {"[DocGoToNameDest(c:\\a.pdf,Kap5F2)]", "DocGoToNameDest<c:\\a.pdf><Kap5F2>"},
      {"[Open(\"c:\\a (1), b.pdf\",0,1,0)]", "Open<c:\\a (1), b.pdf><0><1><0>"},
      {" [DocClose(x)] [AppExit()] ", "DocClose<x>AppExit"},
      {"[AppExit]", "AppExit"},
      {"", nullptr},
      {"[DocOpen(c:\\a.pdf]", nullptr},
      {"[DocOpen(\"c:\\a.pdf)]", nullptr},
      {"[DocOpen(a)] trailing", nullptr},
      {"[(a)]", nullptr},
  };
  for (const Case& c : cases) {
    std::vector<PdfViewCommand> commands;
    const bool read = parsePdfViewCommands(c.text, commands);
    EXPECT_EQ(read, c.read != nullptr) << c.text;
    if (!read) continue;
    std::string text;
    for (const PdfViewCommand& command : commands) text += command.name + joined(command.arguments);
    EXPECT_EQ(text, c.read) << c.text;
  }
}

TEST(PdfViewViewers, EachViewerGetsTheDestinationItsWay) {
  struct Case {
    std::vector<std::string> command;
    const char* destination;
    const char* words;
  } cases[] = {
      {{"evince", "%U"}, "Kap5F2", "<evince><--named-dest=Kap5F2></d/a b.pdf>"},
      {{"/usr/bin/atril", "%U"}, "", "</usr/bin/atril></d/a b.pdf>"},
      {{"okular", "--icon", "%i", "%U"}, "Kap5F2", "<okular><--icon></d/a b.pdf#Kap5F2>"},
      {{"firefox", "%u"}, "Kap5F2", "<firefox><file:///d/a%20b.pdf#nameddest=Kap5F2>"},
      {{"mupdf"}, "Kap5F2", "<mupdf></d/a b.pdf>"},
      {{"qpdfview", "--unique", "%F", "%F"}, "Kap5F2", "<qpdfview><--unique></d/a b.pdf>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(joined(pdfViewerWords(c.command, "/d/a b.pdf", c.destination)), c.words)
        << c.command[0];
  }
}

TEST(PdfViewSessions, AnOpenedDocumentWaitsForItsGoTo) {
  std::vector<std::string> shown;
  PdfViewSession session([&](const std::string& document, const std::string& destination) {
    shown.push_back(document + "#" + destination);
    return true;
  });
  // A help request with a destination: one start, at the destination.
  EXPECT_FALSE(session.execute("[DocClose(c:\\a.pdf)]"));
  EXPECT_TRUE(session.execute("[DocOpen(c:\\a.pdf)]"));
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(session.execute("[DocGoToNameDest(c:\\a.pdf,Kap5F2)]"));
  session.flush();
  // Without one: the document alone when the conversation ends.
  EXPECT_TRUE(session.execute("[DocOpen(c:\\b.pdf)]"));
  session.flush();
  // Another document opened first shows the waiting one; a close cancels it.
  EXPECT_TRUE(session.execute("[DocOpen(c:\\c.pdf)][DocOpen(c:\\d.pdf)][DocClose(c:\\d.pdf)]"));
  session.flush();
  EXPECT_FALSE(session.execute("[FileOpen(\"c:\\e.pdf\")]"));
  EXPECT_EQ(shown, (std::vector<std::string>{"c:\\a.pdf#Kap5F2", "c:\\b.pdf#", "c:\\c.pdf#"}));
}

}  // namespace
