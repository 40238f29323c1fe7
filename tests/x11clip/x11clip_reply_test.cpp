/*
 * Checks the X11 clipboard reply logic without an X server, using made-up atom numbers. The tests
 * cover the bytes and type each target yields, the TARGETS and TIMESTAMP lists, the
 * CP1252-to-Latin-1 mapping, when a SelectionRequest is served or refused (including wraparound of
 * the 32-bit server time), and how MULTIPLE pair lists are parsed and converted pair by pair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "x11clipreply.h"

namespace {

// Values 100 to 102 lie above the 1 to 12 that testAtoms hands out, so they never collide with a
// known atom.
constexpr unsigned long Primary = 100;
constexpr unsigned long Unknown = 101;
constexpr unsigned long Prop = 102;

ClipboardAtoms testAtoms() {
  ClipboardAtoms atoms;
  unsigned long next = 1;
  // Numbers the fields 1 to 12 in this order and leaves 0 unassigned, so the tests can use 0 as
  // "no atom".
  for (unsigned long* atom : {&atoms.clipboard, &atoms.targets, &atoms.timestamp, &atoms.multiple,
                              &atoms.utf8String, &atoms.textPlainUtf8, &atoms.string, &atoms.text,
                              &atoms.incr, &atoms.integer, &atoms.atom, &atoms.atomPair}) {
    *atom = next++;
  }
  return atoms;
}

const ClipboardAtoms atoms = testAtoms();

// The CP1252 input holds ü, ß and 0x80, the euro sign. UTF8_STRING, TEXT and
// text/plain;charset=utf-8 all get it as UTF-8, with TEXT typed as UTF8_STRING. STRING gets
// Latin-1, which has no euro sign, so that byte becomes '?'.
TEST(ClipboardReply, EachTextTargetGivesItsEncodingAndType) {
  const ClipboardContent content = clipboardContent(
      "Gr\xFC\xDF"
      "e \x80\n",
      5000);
  struct Case {
    unsigned long target;
    unsigned long type;
    std::string bytes;
  };
  const std::string utf8 =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC\n";
  for (const Case& c :
       {Case{atoms.utf8String, atoms.utf8String, utf8}, Case{atoms.text, atoms.utf8String, utf8},
        Case{atoms.textPlainUtf8, atoms.textPlainUtf8, utf8},
        Case{atoms.string, atoms.string,
             "Gr\xFC\xDF"
             "e ?\n"}}) {
    const std::optional<PropertyValue> value = convertClipboard(atoms, content, c.target);
    ASSERT_TRUE(value) << c.target;
    EXPECT_EQ(value->type, c.type) << c.target;
    EXPECT_EQ(value->format, 8) << c.target;
    EXPECT_EQ(value->bytes, c.bytes) << c.target;
  }
}

TEST(ClipboardReply, TargetsAndTimestampAreAtomAndIntegerItems) {
  const ClipboardContent content = clipboardContent("x", 5000);
  const std::optional<PropertyValue> targets = convertClipboard(atoms, content, atoms.targets);
  ASSERT_TRUE(targets);
  EXPECT_EQ(targets->type, atoms.atom);
  EXPECT_EQ(targets->format, 32);
  // The items are copied as long so they compare directly with the atoms cast below.
  const std::vector<long> listed(targets->items.begin(), targets->items.end());
  for (const unsigned long target :
       {atoms.targets, atoms.timestamp, atoms.multiple, atoms.utf8String, atoms.textPlainUtf8,
        atoms.string, atoms.text}) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), static_cast<long>(target)), listed.end())
        << target;
    // Everything listed converts, except MULTIPLE, which is no conversion of its own.
    if (target != atoms.multiple) {
      EXPECT_TRUE(convertClipboard(atoms, content, target));
    }
  }
  const std::optional<PropertyValue> stamp = convertClipboard(atoms, content, atoms.timestamp);
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->type, atoms.integer);
  EXPECT_EQ(stamp->items, std::vector<long>{5000});

  // Zero, an unknown atom, MULTIPLE and INCR are all refused when asked for directly.
  for (const unsigned long refused : {0UL, Unknown, atoms.multiple, atoms.incr}) {
    EXPECT_FALSE(convertClipboard(atoms, content, refused)) << refused;
  }
}

TEST(ClipboardReply, Latin1KeepsEveryCharacterItHas) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string latin1 = latin1FromCp1252(std::string(1, static_cast<char>(byte)));
    // Bytes 0x80 to 0x9F are the CP1252 extras with no Latin-1 character, so each becomes '?'; for
    // example, 0x7F and 0xA0 map to themselves while 0x80 maps to "?".
    const bool inLatin1 = byte < 0x80 || byte >= 0xA0;
    EXPECT_EQ(latin1, inLatin1 ? std::string(1, static_cast<char>(byte)) : "?") << byte;
  }
}

TEST(ClipboardReply, RequestsAreServedOnlyWhenValid) {
  constexpr unsigned long Owned = 5000;
  struct Case {
    const char* what;
    bool owns;
    SelectionRequestFields request;
    RequestKind kind;
    unsigned long property;
  };
  // A served request replies into its own property, or into the target atom when the property is
  // 0. A refusal reports property 0. Time 0 is accepted, but a time earlier than Owned is refused.
  const Case cases[] = {
      {"plain request",
       true,
       {atoms.clipboard, atoms.string, Prop, Owned + 1},
       RequestKind::Single,
       Prop},
      {"CurrentTime", true, {atoms.clipboard, atoms.string, Prop, 0}, RequestKind::Single, Prop},
      {"obsolete requestor without property",
       true,
       {atoms.clipboard, atoms.string, 0, 0},
       RequestKind::Single,
       atoms.string},
      {"MULTIPLE", true, {atoms.clipboard, atoms.multiple, Prop, 0}, RequestKind::Multiple, Prop},
      {"MULTIPLE without its pair list",
       true,
       {atoms.clipboard, atoms.multiple, 0, 0},
       RequestKind::Refuse,
       0},
      {"not the owner", false, {atoms.clipboard, atoms.string, Prop, 0}, RequestKind::Refuse, 0},
      {"another selection", true, {Primary, atoms.string, Prop, 0}, RequestKind::Refuse, 0},
      {"no target", true, {atoms.clipboard, 0, Prop, 0}, RequestKind::Refuse, 0},
      {"stamped before ownership",
       true,
       {atoms.clipboard, atoms.string, Prop, Owned - 1},
       RequestKind::Refuse,
       0},
  };
  for (const Case& c : cases) {
    const RequestPlan plan = planRequest(atoms, c.owns, Owned, c.request);
    EXPECT_EQ(plan.kind, c.kind) << c.what;
    EXPECT_EQ(plan.property, c.property) << c.what;
  }
}

// Times compare modulo 2^32: 0x10 counts as 0x20 after 0xFFFFFFF0 and is served, while 0xFFFFFFF0
// counts as earlier than 0x10 and is refused.
TEST(ClipboardReply, ServerTimeWrapsAround) {
  const SelectionRequestFields afterWrap{atoms.clipboard, atoms.string, Prop, 0x10};
  EXPECT_EQ(planRequest(atoms, true, 0xFFFFFFF0UL, afterWrap).kind, RequestKind::Single);
  const SelectionRequestFields beforeWrap{atoms.clipboard, atoms.string, Prop, 0xFFFFFFF0UL};
  EXPECT_EQ(planRequest(atoms, true, 0x10, beforeWrap).kind, RequestKind::Refuse);
}

TEST(ClipboardReply, MultipleConvertsEachValidPair) {
  const long items[] = {static_cast<long>(atoms.utf8String), 201,
                        static_cast<long>(Unknown),          202,
                        static_cast<long>(atoms.string),     0,
                        static_cast<long>(atoms.multiple),   203,
                        static_cast<long>(atoms.string),     204,
                        static_cast<long>(atoms.text)};  // odd item: no pair
  // The 11 items form 5 pairs, and the trailing odd item is dropped. The third argument caps the
  // number of pairs, so 2 keeps only the first two.
  const std::vector<AtomPair> pairs = atomPairs(items, std::size(items), 64);
  ASSERT_EQ(pairs.size(), 5u);
  EXPECT_EQ(atomPairItems(pairs), std::vector<long>(items, items + 10));
  EXPECT_EQ(atomPairs(items, std::size(items), 2).size(), 2u);

  // CP1252 0xE4 becomes C3 A4 for UTF8_STRING but stays E4 for STRING. Pairs with an unknown
  // target, a zero property or a nested MULTIPLE each yield nothing, yet each keeps its slot.
  const auto values = convertMultiple(atoms, clipboardContent("\xE4", 1), pairs);
  ASSERT_EQ(values.size(), pairs.size());
  EXPECT_EQ(values[0]->bytes, "\xC3\xA4");
  EXPECT_FALSE(values[1]) << "unknown target";
  EXPECT_FALSE(values[2]) << "no property";
  EXPECT_FALSE(values[3]) << "MULTIPLE inside MULTIPLE";
  EXPECT_EQ(values[4]->bytes, "\xE4");
}

}  // namespace
