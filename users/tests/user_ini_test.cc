// Tests of the user.ini texts, password records and the login keys with their backup restore.
#include "users/user_ini.h"

#include <gtest/gtest.h>

#include "users/tests/fake_users_module.h"

namespace {

using users_test::FixedClock;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::WriteFile;

TEST(FormatUserIniTest, ExactText) {
  // The clock is fixed with one-digit parts (5 March, 9:41:07), so the expected text shows the
  // zero padding and the day-first order, 05-03-2007 and 09:41:07.
  FixedClock clock(2007, 3, 5, 9, 41, 7);
  std::string text;
  ASSERT_TRUE(format_user_ini("alice", "$y$rec", "XX:XX", "confirm", &text));
  EXPECT_EQ(text,
            "[USER]\r\nName=alice\r\nPassword=$y$rec\r\nRegion=XX:XX\r\nRegDate=05-03-2007\r\n"
            "RegTime=09:41:07\r\nUpdateDate=05-03-2007\r\nStatus=confirm");
}

TEST(FormatUserIniTest, ControlCharactersRefused) {
  std::string text;
  // Each value becomes one line of the file, so a region holding a line break would add
  // own_Base=ALL as a key of its own under [USER].
  EXPECT_FALSE(format_user_ini("alice", "r", "XX:XX\r\nown_Base=ALL", "confirm", &text));
  // A refusal leaves the output empty, with no half-built text in it.
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(format_user_ini("alice", "r\n", "XX:XX", "confirm", &text));
  EXPECT_FALSE(format_user_ini("alice", "r", "XX:XX", nullptr, &text));
}

TEST(PasswordRecordTest, LowerCasedRecordAndLegacyPlain) {
  FixedClock clock(2007, 3, 5, 9, 41, 7);
  std::string record;
  ASSERT_TRUE(make_password_record("S3cret", &record));
  EXPECT_EQ(record.find("s3cret"), std::string::npos);
  // The record is made from the lower-cased password, but match_password takes its argument as
  // given: "s3cret" matches and "s3creT" does not. Callers must lower-case the typed password
  // first.
  EXPECT_EQ(match_password("s3cret", record.c_str()), password_match::kRecord);
  EXPECT_EQ(match_password("s3creT", record.c_str()), password_match::kNo);
  // Stored text that equals the password itself gets its own result, so a caller can tell it from
  // a real record.
  EXPECT_EQ(match_password("old", "old"), password_match::kLegacyPlain);
  EXPECT_EQ(match_password("old", "olds"), password_match::kNo);
  EXPECT_EQ(match_password("", ""), password_match::kNo);  // an empty record never matches
  // A record's text given as the password is not the password.
  EXPECT_EQ(match_password(record.c_str(), record.c_str()), password_match::kNo);
}

TEST(ReadUserIniKeysTest, MissingPasswordRestoredFromBackup) {
  Sandbox box;
  std::string path = box.path("user.ini");
  WriteFile(path, "[USER]\r\nName=alice\r\ntmp_folder=/x\r\n");
  // tmp_folder differs between the two files, /x and /y, to show which one the keys came from.
  WriteFile(path + "$-bak", "[USER]\r\nName=alice\r\nPassword=old\r\ntmp_folder=/y\r\n");
  user_ini_keys keys;
  ASSERT_TRUE(read_user_ini_keys(path.c_str(), &keys));
  EXPECT_STREQ(keys.name, "alice");
  EXPECT_EQ(keys.password, "old");
  EXPECT_STREQ(keys.tmp_folder, "/y");
  // The restore also rewrites user.ini on disc, so the next read finds the password there.
  EXPECT_EQ(ReadFile(path), ReadFile(path + "$-bak"));
}

TEST(ReadUserIniKeysTest, UnreadableWithoutBackupFails) {
  Sandbox box;
  user_ini_keys keys;
  EXPECT_FALSE(read_user_ini_keys(box.path("none/user.ini").c_str(), &keys));
  // Without a backup an incomplete file is read as it is.
  WriteFile(box.path("user.ini"), "[USER]\r\nName=bob\r\n");
  ASSERT_TRUE(read_user_ini_keys(box.path("user.ini").c_str(), &keys));
  EXPECT_TRUE(keys.password.empty());
}

}  // namespace
