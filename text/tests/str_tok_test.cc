// Tests of the tokenizer.
#include "text/str_tok.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Tokens(std::string text, const char* separator) {
  std::vector<std::string> tokens;
  StrTokState state{};
  for (char* token = StrTokFirst(&state, text.data(), separator); token != nullptr;
       token = StrTokNext(&state, separator)) {
    tokens.push_back(token);
  }
  return tokens;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(StrTokTest, CutsAtWholeSeparator) {
  struct Case {
    const char* text;
    const char* separator;
    Strings tokens;
  } cases[] = {
      {"a,,b", ",", {"a", "", "b"}},
      {"a,", ",", {"a"}},
      {",", ",", {}},
      {",a", ",", {"", "a"}},
      {"", ",", {}},
      {"abc", ",", {"abc"}},
      {"a||b", "||", {"a", "b"}},
      {"a|b||c", "||", {"a|b", "c"}},  // the separator is a string, not a set
      {"a,b", "", {"a,b"}},            // an empty separator finds nothing and destroys nothing
      {"a,b", nullptr, {"a,b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text, c.separator), c.tokens) << '"' << c.text << '"';
}

TEST(StrTokTest, StateTracksLengthsAndCutsInPlace) {
  char text[] = "a||bcd";
  StrTokState state{};
  char* token = StrTokFirst(&state, text, "||");
  ASSERT_EQ(token, text);
  EXPECT_STREQ(token, "a");
  EXPECT_EQ(state.token, text);
  EXPECT_EQ(state.length, 2);  // the separator's length
  EXPECT_EQ(state.rest, text + 3);
  EXPECT_EQ(text[1], 0);   // NUL over the separator's first byte
  EXPECT_EQ(text[2], '|');  // the rest of the separator stays
  token = StrTokNext(&state, "||");
  EXPECT_STREQ(token, "bcd");
  EXPECT_EQ(state.length, 3);  // no separator followed: the token's length
  EXPECT_EQ(StrTokNext(&state, "||"), nullptr);
  EXPECT_EQ(StrTokNext(&state, "||"), nullptr);

  StrTokState from_null{};
  EXPECT_EQ(StrTokFirst(&from_null, nullptr, ","), nullptr);
}
