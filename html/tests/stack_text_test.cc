// Tests of StackText: texts that stay in the holder's buffer and texts that outgrow it.
#include "html/stack_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StackTextTest, TextsAroundTheBufferEdgeAreKeptWhole) {
  // The buffer of 8 holds 7 characters and the NUL; pieces that reach, cross and pass its edge.
  struct Case {
    std::vector<std::string> pieces;
  } cases[] = {
      {{"abcdefg"}},
      {{"abcdefgh"}},
      {{"abc", "defg", "h"}},
      {{"abcdefg", "", "h", "ijklmnopqrstuvwxyz"}},
      {{"", ""}},
  };
  for (const Case& c : cases) {
    StackText<8> text;
    std::string expected;
    for (const std::string& piece : c.pieces) {
      text.append(piece.data(), piece.size());
      expected += piece;
      EXPECT_EQ(text.c_str(), expected);
      EXPECT_EQ(text.size(), expected.size());
    }
    text.clear();
    EXPECT_TRUE(text.empty());
    EXPECT_STREQ(text.c_str(), "");
    text.append("xy");
    text.push_back('z');
    text.append(nullptr);
    EXPECT_STREQ(text.c_str(), "xyz");
  }
}

}  // namespace
