#include "layer/resources.h"
#include "layer/gdiobjects.h"
#include "res/programimages.h"
#include "win32/error.h"
#include "win32/gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const HINSTANCE Program = reinterpret_cast<HINSTANCE>(0x400000);

struct BitmapSize {
  const char* name;
  int width;
  int height;
  int bitsPerPixel;
};

// What the dialog and its status bar rely on.
constexpr BitmapSize ProgramBitmaps[] = {
    {"DIALOGSTATUSZK", 95, 17, 32},      {"DIALOGSTATUSPERMON", 17, 17, 24},
    {"DIALOGSTATUSPERMOFF", 17, 17, 24}, {"DIALOGSTATUSOK", 17, 17, 24},
    {"DIALOGSTATUSINFO", 17, 17, 24},
};
const std::vector<int> IconSizes{16, 24, 32, 48, 128, 256};

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::vector<int> widthsOf(const std::vector<const ImagePixels*>& images) {
  std::vector<int> widths;
  for (const ImagePixels* image : images) widths.push_back(image->width);
  return widths;
}

// Linking the images is all a program does: they are there before main, whatever other
// code entered under their names since (only sizes are checked here for that reason).
TEST(ProgramImages, AreThereFromTheStart) {
  for (const BitmapSize& bitmap : ProgramBitmaps) {
    const ImagePixels* pixels = bitmapPixels(bitmap.name);
    ASSERT_NE(pixels, nullptr) << bitmap.name;
    EXPECT_EQ(pixels->width, bitmap.width) << bitmap.name;
  }
  EXPECT_EQ(widthsOf(iconImages("DIALOGICON")), IconSizes);
}

class ProgramImagesTest : public ::testing::Test {
 protected:
  // Other tests enter plain images under the program's names; start from the real ones.
  void SetUp() override { enterProgramImages(); }
};

TEST_F(ProgramImagesTest, BitmapsAreFoundByNameInAnyCaseWithTheirSizes) {
  for (const BitmapSize& expected : ProgramBitmaps) {
    SCOPED_TRACE(expected.name);
    const ImagePixels* pixels = bitmapPixels(lowerCase(expected.name));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, expected.width);
    EXPECT_EQ(pixels->height, expected.height);
    EXPECT_EQ(pixels->argb.size(), static_cast<std::size_t>(expected.width * expected.height));

    HBITMAP handle = LoadBitmapA(Program, lowerCase(expected.name).c_str());
    ASSERT_NE(handle, nullptr);
    const GdiObject* object = findGdiObject(handle);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->bitmap.width, expected.width);
    EXPECT_EQ(object->bitmap.height, expected.height);
    EXPECT_EQ(object->bitmap.bitsPerPixel, expected.bitsPerPixel);
    EXPECT_EQ(object->bitmap.pixels.get(), pixels);
    EXPECT_TRUE(DeleteObject(handle));
  }
}

// Screens of higher resolution get each bitmap drawn at two and three times its size, while
// a program still loads the bitmap at its own size.
TEST_F(ProgramImagesTest, BitmapsAreAlsoDrawnAtTwiceAndThriceTheirSize) {
  for (const BitmapSize& expected : ProgramBitmaps) {
    SCOPED_TRACE(expected.name);
    const std::vector<const ImagePixels*> drawings = bitmapImages(expected.name);
    ASSERT_EQ(drawings.size(), 3u);
    EXPECT_EQ(drawings[0], bitmapPixels(expected.name));
    for (int factor = 1; factor <= 3; ++factor) {
      const ImagePixels& drawing = *drawings[static_cast<std::size_t>(factor - 1)];
      EXPECT_EQ(drawing.width, expected.width * factor);
      EXPECT_EQ(drawing.height, expected.height * factor);
      EXPECT_EQ(drawing.argb.size(), static_cast<std::size_t>(drawing.width * drawing.height));
    }
  }
  EXPECT_TRUE(bitmapImages("DIALOGICON").empty());
}

TEST_F(ProgramImagesTest, TheIconGroupHoldsEverySizeSmallestFirst) {
  const std::vector<const ImagePixels*> images = iconImages("DialogIcon");
  EXPECT_EQ(widthsOf(images), IconSizes);
  for (const ImagePixels* image : images) {
    EXPECT_EQ(image->height, image->width);
    EXPECT_EQ(image->argb.size(), static_cast<std::size_t>(image->width * image->height));
  }
  EXPECT_NE(LoadIconA(Program, "dialogicon"), nullptr);
  // An icon is no bitmap and a bitmap no icon.
  EXPECT_EQ(LoadBitmapA(Program, "DIALOGICON"), nullptr);
  EXPECT_EQ(bitmapPixels("DIALOGICON"), nullptr);
  EXPECT_EQ(LoadIconA(Program, "DIALOGSTATUSZK"), nullptr);
  EXPECT_TRUE(iconImages("DIALOGSTATUSZK").empty());
}

// Pixels as drawn by scripts/draw-images: the byte order, the alpha of 32-bit images and the
// opaque alpha of 24-bit ones all show here.
TEST_F(ProgramImagesTest, PixelsAreTheDrawnOnes) {
  const struct {
    const char* name;
    int iconSize;  // 0: a bitmap
    int x, y;
    std::uint32_t argb;
  } cases[] = {
      {"DIALOGICON", 16, 0, 0, 0x00000000},  // outside the board: transparent
      {"DIALOGICON", 16, 7, 8, 0xFF253240},  // the chip
      {"DIALOGICON", 256, 0, 0, 0x00000000},
      {"DIALOGICON", 256, 104, 156, 0xFF253240},  // the chip
      {"DIALOGICON", 256, 90, 110, 0xFFE8A31C},   // a leg of the chip
      {"DIALOGSTATUSZK", 0, 0, 0, 0x00F0F0F0},    // transparent, in the bar's colour
      {"DIALOGSTATUSZK", 0, 39, 4, 0xFF2B3A4A},   // the name's first letter
      {"DIALOGSTATUSPERMON", 0, 0, 0, 0xFFF0F0F0},
      {"DIALOGSTATUSPERMON", 0, 5, 14, 0xFF2F6FC4},  // the closed lock's body
      {"DIALOGSTATUSPERMOFF", 0, 5, 14, 0xFF98A4B0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.iconSize) + " at " +
                 std::to_string(c.x) + "," + std::to_string(c.y));
    const ImagePixels* image = nullptr;
    if (c.iconSize == 0) {
      image = bitmapPixels(c.name);
    } else {
      for (const ImagePixels* candidate : iconImages(c.name)) {
        if (candidate->width == c.iconSize) image = candidate;
      }
    }
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->argb[static_cast<std::size_t>(c.y * image->width + c.x)], c.argb);
  }
}

TEST_F(ProgramImagesTest, AMissingNameAnswersNothing) {
  EXPECT_EQ(bitmapPixels("DIALOGSTATUSNONE"), nullptr);
  EXPECT_TRUE(iconImages("DIALOGSTATUSNONE").empty());
  SetLastError(0);
  EXPECT_EQ(LoadBitmapA(Program, "DIALOGSTATUSNONE"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(LoadIconA(Program, "DIALOGSTATUSNONE"), nullptr);
}

// Entering images, with names of their own so the program's stay untouched.
TEST(ImageEntry, MalformedPixelsEnterNothingAndTwentyFourBitImagesAreOpaque) {
  addBitmapResource("ZKTESTSHORT", ImagePixels{2, 2, {1, 2, 3}}, 32);
  EXPECT_EQ(bitmapPixels("ZKTESTSHORT"), nullptr);
  addBitmapResource("ZKTESTEMPTY", ImagePixels{0, 0, {}}, 32);
  EXPECT_EQ(bitmapPixels("ZKTESTEMPTY"), nullptr);

  addIconResource("ZKTESTICON", {ImagePixels{2, 2, {0, 0, 0, 0}}, ImagePixels{3, 3, {0}},
                                 ImagePixels{1, 1, {0x80112233}}});
  EXPECT_EQ(widthsOf(iconImages("ZKTESTICON")), (std::vector<int>{1, 2}));
  addIconResource("ZKTESTNOICON", {ImagePixels{3, 3, {0}}});
  EXPECT_TRUE(iconImages("ZKTESTNOICON").empty());
  EXPECT_EQ(LoadIconA(Program, "ZKTESTNOICON"), nullptr);

  addBitmapResource("ZKTEST24", ImagePixels{2, 1, {0x00102030, 0x7F405060}}, 24);
  ASSERT_NE(bitmapPixels("ZKTEST24"), nullptr);
  EXPECT_EQ(bitmapPixels("ZKTEST24")->argb, (std::vector<std::uint32_t>{0xFF102030, 0xFF405060}));
  addBitmapResource("ZKTEST32", ImagePixels{1, 1, {0x7F405060}}, 32);
  EXPECT_EQ(bitmapPixels("ZKTEST32")->argb, (std::vector<std::uint32_t>{0x7F405060}));
}

// A screen of ordinary resolution draws the bitmap itself: its larger drawings are made
// only for a wider drawing, once, and the one chosen is the smallest wide enough.
TEST(ImageEntry, LargerDrawingsAreMadeOnlyWhenAWiderDrawingIsAskedFor) {
  int made = 0;
  addBitmapResource("ZKTESTLATER", ImagePixels{2, 1, {0x00010203, 0x00010203}}, 24, [&made] {
    ++made;
    return std::vector<ImagePixels>{ImagePixels{6, 3, std::vector<std::uint32_t>(18, 3)},
                                    ImagePixels{4, 2, std::vector<std::uint32_t>(8, 2)}};
  });
  const struct {
    int width;
    int expectedWidth;
    int expectedMade;
  } cases[] = {{1, 2, 0}, {2, 2, 0}, {3, 4, 1}, {4, 4, 1}, {5, 6, 1}, {9, 6, 1}};
  for (const auto& c : cases) {
    const ImagePixels* drawing = bitmapDrawing("zkTestLater", c.width);
    ASSERT_NE(drawing, nullptr) << c.width;
    EXPECT_EQ(drawing->width, c.expectedWidth) << c.width;
    EXPECT_EQ(made, c.expectedMade) << c.width;
  }
  EXPECT_EQ(bitmapDrawing("zkTestLater", 4)->argb[0], 0xFF000002u) << "opaque as the bitmap";
  EXPECT_EQ(bitmapDrawing("ZKTESTNONE", 4), nullptr);
}

TEST(ImageEntry, LargerDrawingsStayBesideTheBitmapThatProgramsLoad) {
  const ImagePixels bitmap{1, 1, {0x00010203}};
  const ImagePixels twice{2, 2, {0x00040506, 0, 0, 0}};
  const ImagePixels thrice{3, 3, std::vector<std::uint32_t>(9, 0x7F070809)};
  const ImagePixels malformed{4, 4, {1}};
  const ImagePixels narrower{1, 2, {1, 2}};
  addBitmapResource("ZKTESTDRAWINGS", {bitmap, thrice, malformed, narrower, twice}, 24);
  const std::vector<const ImagePixels*> drawings = bitmapImages("zkTestDrawings");
  EXPECT_EQ(widthsOf(drawings), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(drawings.size(), 3u);
  EXPECT_EQ(drawings[1]->argb[0], 0xFF040506u) << "a 24-bit bitmap is opaque at every size";
  EXPECT_EQ(drawings[2]->argb[0], 0xFF070809u);

  HBITMAP handle = LoadBitmapA(Program, "ZKTESTDRAWINGS");
  ASSERT_NE(handle, nullptr);
  const GdiObject* object = findGdiObject(handle);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->bitmap.width, 1);
  EXPECT_EQ(object->bitmap.pixels.get(), drawings[0]);
  EXPECT_TRUE(DeleteObject(handle));

  addBitmapResource("ZKTESTNODRAWINGS", {malformed, twice}, 32);
  EXPECT_TRUE(bitmapImages("ZKTESTNODRAWINGS").empty()) << "without the bitmap nothing enters";
  EXPECT_EQ(bitmapPixels("ZKTESTNODRAWINGS"), nullptr);
}

// A bitmap handle keeps the pixels it was loaded with when its name is entered again, as a
// display may still draw it.
TEST(ImageEntry, ALoadedBitmapKeepsItsPixelsWhenTheNameIsEnteredAgain) {
  addBitmapResource("ZKTESTAGAIN", ImagePixels{1, 1, {0xFF010203}}, 32);
  HBITMAP handle = LoadBitmapA(Program, "ZKTESTAGAIN");
  ASSERT_NE(handle, nullptr);
  addBitmapResource("ZKTESTAGAIN", ImagePixels{2, 1, {0xFF040506, 0xFF070809}}, 32);

  const GdiObject* object = findGdiObject(handle);
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->bitmap.pixels, nullptr);
  EXPECT_EQ(object->bitmap.pixels->argb, (std::vector<std::uint32_t>{0xFF010203}));
  EXPECT_EQ(bitmapPixels("ZKTESTAGAIN")->width, 2);
  EXPECT_TRUE(DeleteObject(handle));
}

TEST(ImageEntry, SizeOnlyImagesArePlainOpaqueGrey) {
  addBitmapResource("ZKTESTPLAIN", 3, 2, 32);
  const ImagePixels* plain = bitmapPixels("ZKTESTPLAIN");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->argb, std::vector<std::uint32_t>(6, 0xFFC0C0C0));
  addIconResource("ZKTESTPLAINICON", std::vector<int>{32, 16});
  const std::vector<const ImagePixels*> icons = iconImages("ZKTESTPLAINICON");
  EXPECT_EQ(widthsOf(icons), (std::vector<int>{16, 32}));
  EXPECT_EQ(icons.at(0)->argb, std::vector<std::uint32_t>(256, 0xFFC0C0C0));
}

}  // namespace
