// Font texts: parsing into the record, printing back, and what counts as well formed.
#include "reports/brz_font_text.h"

#include <gtest/gtest.h>

namespace {

// The record is filled by position, and printing gives back the very text that was read, so parse
// and print have to agree on the order of the fields.
TEST(BrzFontTextTest, ParsesEachNumberIntoItsField) {
  brz_font_record font;
  ASSERT_TRUE(BrzFontText::parse("-11,0,0,0,400,0,0,0,204,3,2,1,34,Arial", &font));
  EXPECT_EQ(font.height, -11);
  EXPECT_EQ(font.weight, 400);
  EXPECT_EQ(font.char_set, 204);
  EXPECT_EQ(font.out_precision, 3);
  EXPECT_EQ(font.clip_precision, 2);
  EXPECT_EQ(font.quality, 1);
  EXPECT_EQ(font.pitch_and_family, 34);
  EXPECT_STREQ(font.face, "Arial");
  EXPECT_EQ(BrzFontText::print(font), "-11,0,0,0,400,0,0,0,204,3,2,1,34,Arial");
  // A text may stop early. Here -9,7 sets height and width, and the weight reads 700, the default,
  // not the 400 left by the parse above: each parse starts from the defaults.
  ASSERT_TRUE(BrzFontText::parse("-9,7", &font));
  EXPECT_EQ(font.width, 7);
  EXPECT_EQ(font.weight, 700);
}

TEST(BrzFontTextTest, EmptyTextGivesTheCourierDefaults) {
  brz_font_record font;
  EXPECT_TRUE(BrzFontText::parse("", &font));
  EXPECT_EQ(BrzFontText::print(font), "-13,0,0,0,700,0,0,0,0,3,2,1,34,Courier");
  EXPECT_TRUE(BrzFontText::parse(nullptr, &font));
  EXPECT_STREQ(font.face, "Courier");
}

TEST(BrzFontTextTest, MalformedTextsAreReported) {
  brz_font_record font;
  for (const char* text : {"abc", "-11,x,0", "-11,0,0,0,400,300", "1,2,3,4,5,6,7,8,9,10,11,12,13,F,extra",
                           "-11,0,0,0,400,0,0,0,204,3,2,1,34,AFaceNameMuchLongerThanThirtyOneChars"}) {
    EXPECT_FALSE(BrzFontText::parse(text, &font)) << text;
  }
  // The record still holds the last text of the loop. Its face was refused as too long, yet it is
  // stored, cut to kFontFaceMax characters.
  EXPECT_EQ(std::string(font.face).size(), kFontFaceMax);
}

}  // namespace
