#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer/msgboxrecorder.h"
#include "libsys/csysmsg.h"
#include "libsys/csysostream.h"
#include "msgtestsupport.h"
#include "win32/msgbox.h"

namespace {

struct Box {
  std::string text;
  std::string caption;
  UINT type;
  bool operator==(const Box&) const = default;
};

void PrintTo(const Box& b, std::ostream* os) {
  *os << "{\"" << b.text << "\", \"" << b.caption << "\", 0x" << std::hex << b.type << "}";
}

// The streams pointed at the sinks as start-up points them, and the boxes recorded.
class MessageTest : public ::testing::Test {
 protected:
  std::vector<Box> shown() const {
    std::vector<Box> result;
    for (const MessageBoxRecord& r : boxes.records()) result.push_back({r.text, r.caption, r.type});
    return result;
  }

  MessageBoxRecorder boxes;
  CBuf errorSink;
  COut messageSink;
  StreamTargets targets{&errorSink, &errorSink, &messageSink};
};

TEST_F(MessageTest, BoxesOfTheMessageOperations) {
  EXPECT_FALSE(ShowError(CSysSentence("beim Auslesen der Maschinenkennung.")));
  EXPECT_FALSE(ShowError(CSysSentence("Zeile 1\nZeile 2 %s", nullptr, "(x)")));
  EXPECT_FALSE(ShowHint(
      CSysSentence("Die Maschinenkennung %s wurde erfolgreich in die Zwischenablage kopiert.",
                   nullptr, "0011AABBCCDD-123")));
  EXPECT_FALSE(ShowErrorWithDetail(CSysSentence("Datei %s", nullptr, "a.cfg"), "fehlt"));
  EXPECT_FALSE(ReportError("Datei %s fehlt in %s", "a.cfg", "c:\\tmp"));
  EXPECT_FALSE(ShowInfoBox(CSysSentence("Info")));
  EXPECT_FALSE(ShowInfoBox(CSysSentence("Info %s", nullptr, "2"), CSysSentence("Titel")));
  msgStream << "Meldung" << endMsg << endMsg;
  errStream << endMsg;
  EXPECT_EQ(shown(), (std::vector<Box>{
                         {"Fehler: beim Auslesen der Maschinenkennung.\n", "Zentik", 0x2010},
                         {"Fehler: Zeile 1\rZeile 2 (x)\n", "Zentik", 0x2010},
                         {"Hinweis: Die Maschinenkennung 0011AABBCCDD-123 wurde erfolgreich in die "
                          "Zwischenablage kopiert.",
                          "Zentik", 0x2040},
                         {"Fehler: Datei a.cfg fehlt\n", "Zentik", 0x2010},
                         {"  Fehler: Datei a.cfg fehlt in c:\\tmp\n", "Zentik", 0x2010},
                         {"Info", "Zentik", 0x2040},
                         {"Info 2", "Titel", 0x2040},
                         {"Meldung\n", "Zentik", 0x2040},
                         {"\n", "Zentik", 0x2010},
                     }));
}

TEST_F(MessageTest, LongErrorIsSplitAt512Characters) {
  ShowError(CSysSentence(std::string(600, 'x').c_str()));
  ASSERT_EQ(boxes.records().size(), 2u);
  EXPECT_EQ(boxes.records()[0].text, "Fehler: " + std::string(504, 'x'));
  EXPECT_EQ(boxes.records()[1].text, std::string(96, 'x') + "\n");
}

TEST_F(MessageTest, AskYesNoCancelAnswers) {
  struct Case {
    int button;  // 0: the box is closed without a choice
    int expected;
  };
  for (const Case c : {Case{IDYES, 0}, Case{IDNO, 1}, Case{IDCANCEL, 2}, Case{0, 2}}) {
    if (c.button != 0) boxes.queueAnswer(c.button);
    EXPECT_EQ(AskYesNoCancel(CSysSentence("Speichern?")), c.expected) << "button " << c.button;
  }
  EXPECT_EQ(AskYesNoCancel(CSysSentence("Frage"), CSysSentence("Titel")), 2);
  ASSERT_EQ(boxes.records().size(), 5u);
  EXPECT_EQ(shown().front(), (Box{"Speichern?", "Zentik", 0x2023}));
  EXPECT_EQ(shown().back(), (Box{"Frage", "Titel", 0x2023}));
}

TEST(MessageReportTest, NoTranslationReportGoesToTheHintStream) {
  MessageBoxRecorder boxes;
  CBuf errorSink;
  StreamTargets targets(&errorSink, &errorSink, nullptr);
  CSysTranslationTable table;  // no missing-texts file: recording fails quietly
  table.entries().append("Fehler", "Error", 0);
  setTranslationTable(&table);
  ShowError(CSysSentence("Datei fehlt"));
  setTranslationTable(nullptr);
  std::vector<std::string> texts;
  for (const MessageBoxRecord& r : boxes.records()) texts.push_back(r.text);
  // The report ends the error line begun so far, then shows itself, on the shared sink.
  EXPECT_EQ(texts, (std::vector<std::string>{"Error: \n", "no translation: (\"Datei fehlt\")\n",
                                             "Datei fehlt\n"}));
}

TEST(MessageReportTest, ReportOnAStreamThatResolvesItsLinesEnds) {
  MessageBoxRecorder boxes;
  COut messageSink;
  StreamTargets targets(nullptr, &messageSink, &messageSink);
  CSysTranslationTable table;
  table.entries().append("anderes", "other", 0);
  setTranslationTable(&table);
  msgStream << "Zeile" << endMsg;
  setTranslationTable(nullptr);
  std::vector<std::string> texts;
  for (const MessageBoxRecord& r : boxes.records()) texts.push_back(r.text);
  // The report's own lines are not reported again.
  EXPECT_EQ(texts, (std::vector<std::string>{"no translation: (\"Zeile\n", "\")\n", "Zeile\n"}));
}

}  // namespace
