// Tests of making and strictly parsing session tokens.
#include "users/session_token.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "users/tests/fake_users_module.h"

namespace {

// Fixes the clock at 2007-03-05 09:41:07 and the secret's bytes, so that a token can be compared
// character by character. The clock is set in the constructor, before Make builds the start time
// that supplies the date, hour and minute.
class SessionTokenTest : public ::testing::Test {
 protected:
  SessionTokenTest() : clock_(2007, 3, 5, 9, 41, 7) {
    // Byte i is 0x11 * i, so the secret reads 0011..eeff in hex and a swapped or shifted byte
    // shows.
    for (int i = 0; i < 16; ++i) secret_[i] = static_cast<uint8_t>(0x10 * i + i);
  }
  std::string Make(const char* name, int16_t level) {
    char token[kSessionTokenSize];
    session_data_sys start;
    EXPECT_TRUE(make_session_token(token, sizeof token, start, 0x00c0ffee, level, "ab", secret_,
                                   name));
    return token;
  }
  users_test::FixedClock clock_;
  uint8_t secret_[16];
};

TEST_F(SessionTokenTest, FieldsInPlace) {
  std::string token = Make("alice", kLevelRegistered);
  // minute, date 20070305 in hex, hour, tick, level digit, 'a'^'b', secret, name
  EXPECT_EQ(token,
            "41" "01323fa1" "09" "00c0ffee" "5" "03" "00112233445566778899aabbccddeeff" "alice");
  session_token_fields f;
  ASSERT_TRUE(parse_session_token(token.c_str(), &f));
  EXPECT_STREQ(f.minute, "41");
  EXPECT_STREQ(f.hour, "09");
  EXPECT_STREQ(f.date, "05-03-2007");
  EXPECT_EQ(f.tick, 0x00c0ffeeu);
  EXPECT_EQ(f.level, kLevelRegistered);
  EXPECT_EQ(f.check, 3);
  EXPECT_EQ(std::memcmp(f.secret, secret_, 16), 0);
  EXPECT_STREQ(f.name, "alice");
}

// Making writes '2' for kLevelTemp, while the digit '3' also has to read as that level.
TEST_F(SessionTokenTest, LevelDigits) {
  EXPECT_EQ(Make("alice", kLevelAdmin)[20], '9');
  EXPECT_EQ(Make("alice", kLevelLocal)[20], '7');
  EXPECT_EQ(Make("__0000abcd", kLevelTemp)[20], '2');
  EXPECT_EQ(session_digit_level('3'), kLevelTemp);
}

TEST_F(SessionTokenTest, RefusedForms) {
  const std::string good = Make("alice", kLevelRegistered);
  // Overwrites characters in place, so the length and the other fields stay valid and the refusal
  // comes from the changed part. The offsets are minute 0, date 2, hour 10, tick 12, level 20,
  // check 21, secret 23 and name 55.
  auto with = [&](size_t at, const std::string& part) {
    std::string t = good;
    t.replace(at, part.size(), part);
    return t;
  };
  const std::string cases[] = {
      "",
      good.substr(0, 24),
      good.substr(0, 55),             // no name
      with(0, "60"),                  // minute
      with(0, "4x"),
      with(10, "24"),                 // hour
      with(2, "01323FA1"),            // upper-case hex
      with(2, "01323fbf"),            // 20070335: no such day
      with(2, "00000000"),
      with(12, "00c0ffeg"),
      with(20, "x"),                  // level digit
      with(21, "0G"),
      with(30, "z"),                  // secret
      good.substr(0, 55) + "..",
      good.substr(0, 55) + "../../etc",
      good.substr(0, 55) + "a/b/c",
      good.substr(0, 55) + "__x",
      good.substr(0, 55) + std::string(32, 'a'),
      good.substr(0, 55) + "al\nce",
      good + std::string(100, 'a'),
  };
  for (const std::string& token : cases) {
    session_token_fields f;
    EXPECT_FALSE(parse_session_token(token.c_str(), &f)) << token;
  }
  session_token_fields f;
  EXPECT_FALSE(parse_session_token(nullptr, &f));
}

TEST_F(SessionTokenTest, CheckByteReplaced) {
  std::string token = Make("alice", kLevelRegistered);
  // Rewrites the two check digits inside the finished token. Parsing still succeeds, so the parser
  // reports the check byte without comparing it with anything.
  set_token_check(token.data(), 0xa5);
  session_token_fields f;
  ASSERT_TRUE(parse_session_token(token.c_str(), &f));
  EXPECT_EQ(f.check, 0xa5);
  EXPECT_EQ(string_xor_code("ab"), 3);
  // XOR over no characters leaves the starting value 0.
  EXPECT_EQ(string_xor_code(""), 0);
}

}  // namespace
