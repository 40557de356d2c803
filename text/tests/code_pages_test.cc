// Tests of Windows to DOS codes and back.
#include "text/code_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePagesTest, CharactersBetweenWindowsAndDosCodes) {
  const struct {
    int32_t ansi;
    uint8_t language;
    int32_t oem;
  } cases[] = {
      {0xE0, 18, 0xA0},  // а in 866
      {0xC0, 18, 0x80},  // А
      {0xF0, 18, 0xE0},  // р
      {0xE0, 5, 0xA0},   // Bulgarian а
      {0xB9, 17, 0xA5},  // Polish ą in 852
      {'a', 18, 'a'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChrAnsiToOem(c.ansi, c.language), c.oem) << c.ansi;
    EXPECT_EQ(ChrOemToAnsi(c.oem, c.language), c.ansi) << c.oem;
  }
  // Codes that are no letter stay as they are both ways.
  EXPECT_EQ(ChrAnsiToOem(0xAB, 18), 0xAB);
  EXPECT_EQ(ChrOemToAnsi(0xFF, 18), 0xFF);
  EXPECT_EQ(ChrAnsiToOem(0xE0, 3), 0xE0);
  EXPECT_EQ(ChrOemToAnsi(0x80, 3), 0x80);
}

TEST(CodePagesTest, TextsRoundTripThroughTheDosPage) {
  std::string text;
  for (int c = 0xC0; c <= 0xFF; ++c) text.push_back(static_cast<char>(c));
  text += " ok";
  std::string converted = text;
  EXPECT_EQ(StrAnsiToOem(converted.data(), 18), 67);
  EXPECT_NE(converted, text);
  EXPECT_EQ(StrOemToAnsi(converted.data(), 18), 67);
  EXPECT_EQ(converted, text);
}

}  // namespace
