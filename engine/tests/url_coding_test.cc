// Tests of URL decoding and encoding and of the CGI server name.
#include "engine/url_coding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Decodes text from a heap copy of exactly its size, so that a read past its NUL is caught.
std::string Decode(const std::string& text) {
  std::unique_ptr<char[]> in(new char[text.size() + 1]);
  std::memcpy(in.get(), text.c_str(), text.size() + 1);
  std::unique_ptr<char[]> out(new char[text.size() + 1]);
  UrlDecode(out.get(), in.get());
  return out.get();
}

TEST(UrlDecodeTest, DecodesEscapesAndBlanksAndStopsAtTheEnd) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"%41%2b+b", "A+ b"},
      {"%D0%90+b", "\xD0\x90 b"},
      {"ab%", "ab"},            // a lone '%' at the end ends the text before it
      {"ab%4", "ab\x04"},       // '%' and one digit at the end: that digit's byte is the last one
      {"%4zq", "\x04q"},        // the second character is taken though it is no digit
      {"a%zzb", "a"},           // no digit after '%': the byte 0 ends the decoded text
      {"a%00b", "a"},
      {"%7e%7E", "~~"},
      {"++", "  "},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.in), c.out) << "input: " << c.in;
}

TEST(UrlDecodeTest, DecodesInPlace) {
  char text[] = "a%20b+c%41";
  EXPECT_EQ(UrlDecode(text, text), text);
  EXPECT_STREQ(text, "a b cA");
}

TEST(UrlEncodeTest, EscapesControlHighAndQuerySeparatorBytes) {
  char out[64];
  EXPECT_TRUE(UrlEncode(out, sizeof(out), "a b&c=d+e%f"));
  EXPECT_STREQ(out, "a+b%26c%3Dd%2Be%25f");
  EXPECT_TRUE(UrlEncode(out, sizeof(out), "\xE9\x01\x7F~"));
  EXPECT_STREQ(out, "%E9%01\x7F~");
  EXPECT_TRUE(UrlEncode(out, sizeof(out), ""));
  EXPECT_STREQ(out, "");
}

TEST(UrlEncodeTest, RoundTripsEveryByteThroughTheDecoder) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  std::string out(all.size() * 3 + 1, 'x');
  ASSERT_TRUE(UrlEncode(out.data(), static_cast<int32_t>(out.size()), all.c_str()));
  EXPECT_EQ(Decode(out.c_str()), all);
}

TEST(UrlEncodeTest, CutsBeforeAnEscapeThatDoesNotFit) {
  char out[8];
  std::memset(out, '#', sizeof(out));
  EXPECT_FALSE(UrlEncode(out, 4, "\xE9\xE9"));
  EXPECT_STREQ(out, "%E9");
  EXPECT_EQ(out[4], '#');
  EXPECT_FALSE(UrlEncode(out, 3, "\xE9"));
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(UrlEncode(out, 2, "a"));
  EXPECT_STREQ(out, "a");
  EXPECT_FALSE(UrlEncode(out, 0, "a"));
}

TEST(ServerNameEnvTest, GivesTheVariableOrTheEmptyText) {
  unsetenv("SERVER_NAME");
  EXPECT_STREQ(ServerNameEnv(), "");
  setenv("SERVER_NAME", "alt.example", 1);
  EXPECT_STREQ(ServerNameEnv(), "alt.example");
  unsetenv("SERVER_NAME");
}

}  // namespace
