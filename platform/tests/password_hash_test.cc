// Tests of the password records and the constant-time comparison.
#include "platform/password_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Makes password records and checks which passwords and which texts they accept, then compares
// byte ranges by content and length. The hash cost is a setting outside the fixture: SetUp puts it
// at 1 for each fixture test and TearDown returns it to 0, the default. The comparison tests need
// no cost and so stand outside the fixture.
class PasswordHashTest : public ::testing::Test {
 protected:
  void SetUp() override { SetPasswordHashCost(1); }
  void TearDown() override { SetPasswordHashCost(0); }
};

TEST_F(PasswordHashTest, RecordChecksTheRightPasswordOnly) {
  std::string record;
  ASSERT_TRUE(MakePasswordRecord("s3cret", &record));
  EXPECT_TRUE(IsPasswordRecord(record.c_str()));
  EXPECT_EQ(record.compare(0, 3, "$y$"), 0);
  EXPECT_EQ(record.find("s3cret"), std::string::npos);
  EXPECT_TRUE(PasswordMatchesRecord("s3cret", record.c_str()));
  EXPECT_FALSE(PasswordMatchesRecord("s3cres", record.c_str()));
  EXPECT_FALSE(PasswordMatchesRecord("", record.c_str()));
}

TEST_F(PasswordHashTest, SaltsDiffer) {
  std::string a;
  std::string b;
  ASSERT_TRUE(MakePasswordRecord("same", &a));
  ASSERT_TRUE(MakePasswordRecord("same", &b));
  // One password gives a new record each time, so a password cannot be checked by making a second
  // record and comparing the two.
  EXPECT_NE(a, b);
  EXPECT_TRUE(PasswordMatchesRecord("same", b.c_str()));
}

TEST_F(PasswordHashTest, DefaultCostRecordStillChecks) {
  // Undoes the cost of 1 from SetUp, so this record is made at the default cost.
  SetPasswordHashCost(0);
  std::string record;
  ASSERT_TRUE(MakePasswordRecord("pulm", &record));
  EXPECT_TRUE(PasswordMatchesRecord("pulm", record.c_str()));
}

TEST_F(PasswordHashTest, OnlyWholeRecordsParse) {
  std::string good;
  ASSERT_TRUE(MakePasswordRecord("x", &good));
  const std::string cases[] = {
      "",
      "qzj",
      "$y$",
      "$y$j75$",
      good + "x",                                   // hash too long
      good.substr(0, good.size() - 1),              // hash too short
      "$1$" + good.substr(3),                       // another method
      "$y$$" + good.substr(good.find('$', 3) + 1),  // empty parameters
      good.substr(0, good.size() - 2) + "!a",       // character outside the alphabet
      good + "\r\n",
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(IsPasswordRecord(text.c_str())) << text;
    // Each text is offered as its own password: a check that fell back to comparing plain text
    // would accept it.
    EXPECT_FALSE(PasswordMatchesRecord(text.c_str(), text.c_str())) << text;
  }
  EXPECT_FALSE(IsPasswordRecord(nullptr));
  EXPECT_FALSE(PasswordMatchesRecord("", ""));
}

TEST(SecretsEqualTest, ComparesBytesAndLengths) {
  EXPECT_TRUE(SecretsEqual("abcd", 4, "abcd", 4));
  EXPECT_FALSE(SecretsEqual("abcd", 4, "abce", 4));
  EXPECT_FALSE(SecretsEqual("abcd", 4, "abc", 3));
  EXPECT_TRUE(SecretsEqual("", 0, "", 0));
}

}  // namespace
