// Tests of the desktop program's user: session.bin with the session block, fonts, statistics
// rights, the portal origin, request texts and the login with messages.
#include "users/brz9_2007_user.h"

#include <gtest/gtest.h>

#include "storage/coding.h"
#include "lexicon/built_in_texts.h"
#include "text/code_page_converter.h"
#include "users/all_users.h"
#include "users/tests/fake_users_module.h"

namespace {

using users_test::FakeUsersModule;
using users_test::FixedClock;
using users_test::ReadFile;
using users_test::Sandbox;

// Logs a brz9_2007_user in over the fake module and checks what the session then holds: its file,
// fonts, rights, portal, request texts and languages. Nearly all tests log in first, by a request
// text or as the local user, since the settings they read and write belong to the session. The
// clock is fixed, so dates and ticks change only where a test moves them. Accounts for the login
// with a name come from Register, which writes them to the same sandbox.
class DesktopUserTest : public ::testing::Test {
 protected:
  DesktopUserTest() : clock_(2007, 3, 5, 9, 41, 7), module_(box_) { clock_.SetTick(0x00c0ffee); }
  void Register(const char* name, const char* password) {
    database_all_users base(nullptr, &module_, nullptr, nullptr, 0);
    int32_t code = -1;
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(base.register_user(false, name, password, &code, nullptr, kStatusConfirm));
  }

  Sandbox box_;
  FixedClock clock_;
  FakeUsersModule module_;
};

TEST_F(DesktopUserTest, SessionBinHoldsStartTimeAndSessionBlock) {
  std::string folder;
  std::string token;
  {
    // This user must end before the file is read and before the second user opens the session;
    // folder and token are copied out because they are needed after it.
    brz9_2007_user user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.login_from_request("", 0, &code, true));
    folder = user.tmp_folder();
    token = user.session_code();
    user.set_database_name("demo");
    user.set_i32(2052, 77);
  }
  std::string bin = ReadFile(folder + "/session.bin");
  // 12 bytes of start time and a session block of 10669 bytes make 10681.
  ASSERT_EQ(bin.size(), 10681u);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(bin.data());
  // The start time is a row of 16-bit fields: the year at 0 and the minute at 8, here 41 from
  // 09:41:07.
  EXPECT_EQ(DecodeFixed16(b), 2007);
  EXPECT_EQ(DecodeFixed16(b + 8), 41);
  EXPECT_EQ(DecodeInt32(b + 12 + 10665), 9876511);
  // The block's last four bytes, at 12 + 10665 = 10677, are 9876511 (0x0096b41f) with the low byte
  // first. The length 4 is given because the text ends in a zero byte, which would otherwise be
  // dropped.
  EXPECT_EQ(bin.substr(10677), std::string("\x1f\xb4\x96\x00", 4));
  EXPECT_EQ(DecodeInt32(b + 12), -1);
  EXPECT_EQ(DecodeInt32(b + 12 + 10264), 1);
  EXPECT_EQ(DecodeInt32(b + 12 + 10277), -1);

  brz9_2007_user again(&module_);
  int32_t code = -1;
  // The token in SSr continues the first user's session, so the folder is the same and the
  // database name and number come back from the file.
  ASSERT_TRUE(again.login_from_request(("SSr=" + token).c_str(), 0, &code, true));
  EXPECT_EQ(std::string(again.tmp_folder()), folder);
  EXPECT_STREQ(again.database_name(), "demo");
  EXPECT_EQ(again.get_i32(2052), 77);
}

TEST_F(DesktopUserTest, FontSizes) {
  brz9_2007_user user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.login_local_user(&code));
  char face[kUserFontTextSize];
  char size[kUserFontTextSize];
  struct Case {
    const char* choice;
    const char* pixels;
  };
  // The null row has to come first, as a choice stays with the user and would hide the default.
  // "bogus" is accepted but gives the default 13px, not the 20px of the row before.
  for (Case c : {Case{nullptr, "13px"}, Case{"FSmall", "9px"}, Case{"FMedium", "13px"},
                 Case{"FLarge", "16px"}, Case{"FHuge", "20px"}, Case{"bogus", "13px"}}) {
    if (c.choice != nullptr) {
      ASSERT_TRUE(user.set_font_size(c.choice));
    }
    ASSERT_TRUE(user.font_settings(face, size));
    EXPECT_STREQ(face, "Verdana,Arial");
    EXPECT_STREQ(size, c.pixels) << (c.choice != nullptr ? c.choice : "default");
  }
  // A choice with a line break is refused, so it cannot add an own_Base line to the settings.
  EXPECT_FALSE(user.set_font_size("x\r\nown_Base=ALL"));
  char base[8];
  user.GetString(nullptr, "own_Base", base, sizeof base, "");
  EXPECT_STREQ(base, "");
}

TEST_F(DesktopUserTest, StatisticsRightsEndAfterTheirDay) {
  brz9_2007_user user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.login_local_user(&code));
  EXPECT_FALSE(user.owns_company("AB", 5));  // own_before defaults to 01-01-2001
  // The day in own_before still counts: the rights hold on 5 March at 09:41 and are gone on 6
  // March at 00:00:01.
  user.SetString(nullptr, "own_before", "05-03-2007");
  user.SetString(nullptr, "own_Base", "AB");
  user.SetLong(nullptr, "own_ID", 5);
  EXPECT_TRUE(user.owns_company("AB", 5));
  EXPECT_FALSE(user.owns_company("AB", 6));
  EXPECT_FALSE(user.owns_company("AC", 5));
  EXPECT_FALSE(user.owns_all_companies());
  // Base "ALL" with number -2 covers every company of every base; "AB" with 5 covers that one
  // company only.
  user.SetString(nullptr, "own_Base", "ALL");
  user.SetLong(nullptr, "own_ID", -2);
  EXPECT_TRUE(user.owns_company("ZZ", 1));
  EXPECT_TRUE(user.owns_all_companies());
  clock_.Set(2007, 3, 6, 0, 0, 1);
  EXPECT_FALSE(user.owns_company("ZZ", 1));
  EXPECT_FALSE(user.owns_all_companies());
}

TEST_F(DesktopUserTest, PortalOriginOnlyFromKnownPortals) {
  module_.setup["PORTALS/partner"] = 1;
  // The portal is set up under its full 80 characters, so the name is looked up whole and cut to
  // 63 only when it is kept.
  std::string long_portal(80, 'p');
  module_.setup["PORTALS/" + long_portal] = 1;
  {
    brz9_2007_user user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.login_from_request("XFrom=stranger", 0, &code, true));
    EXPECT_STREQ(user.portal_origin(), "");
  }
  {
    brz9_2007_user user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.login_from_request("XFrom=partner", 0, &code, true));
    EXPECT_STREQ(user.portal_origin(), "partner");
  }
  brz9_2007_user user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.login_from_request(("XFrom=" + long_portal).c_str(), 0, &code, true));
  EXPECT_EQ(std::string(user.portal_origin()), long_portal.substr(0, 63));
}

TEST_F(DesktopUserTest, RequestTextsConvertedFromUtf8) {
  // Declared before the users, so that it is destroyed after them; the module keeps only a pointer
  // to it.
  LangManager converter;
  module_.converter = &converter;
  brz9_2007_user user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.login_from_request(
      "a=%D0%94%D0%B0&Cpage=UTF8&Slang=ru", 0, &code, true));
  char text[16];
  uint8_t language = 0;
  user.request_text(text, sizeof text, &language, "a");
  // The UTF-8 pairs D0 94 and D0 B0 become one byte each, C4 and E0. Language 18 follows from
  // Slang=ru; without Slang it is the user's data language, as checked below.
  EXPECT_STREQ(text, "\xC4\xE0");  // "Да" in Windows-1251
  EXPECT_EQ(language, 18);
  // A missing field must empty the buffer, which still holds the text of the call before.
  user.request_text(text, sizeof text, &language, "missing");
  EXPECT_STREQ(text, "");
  // Without Cpage the text is UTF-8, as the pages post it; another code page is copied.
  brz9_2007_user plain(&module_);
  ASSERT_TRUE(plain.login_from_request("a=%D0%94%D0%B0", 0, &code, true));
  plain.request_text(text, sizeof text, &language, "a");
  EXPECT_STREQ(text, "\xC4\xE0");
  EXPECT_EQ(language, plain.data_language());
  brz9_2007_user other(&module_);
  // E0 alone is not valid UTF-8, so it arrives unchanged only because Cpage names another code
  // page.
  ASSERT_TRUE(other.login_from_request("a=%E0&Cpage=1251", 0, &code, true));
  other.request_text(text, sizeof text, &language, "a");
  EXPECT_STREQ(text, "\xE0");
}

TEST_F(DesktopUserTest, LoginWithMessages) {
  Register("alice", "pw");
  brz9_2007_user user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.login_from_request("", 0, &code, true));
  // Set before the failed logins so that the end of the test can show both values carried over
  // into alice's session.
  user.set_portal_origin("partner");
  user.set_run_mode(6);
  EXPECT_FALSE(user.login_and_report("alice", "bad"));
  // The first message says that the login failed and the second gives the reason, which differs
  // for a wrong password and an unknown name. The number before the colon is the message's
  // language.
  ASSERT_EQ(module_.messages.size(), 3u);
  EXPECT_EQ(module_.messages[0], "18:" + std::string(BuiltInTextDefault(kUsrLoginFailed)));
  EXPECT_EQ(module_.messages[1], "18:" + std::string(BuiltInTextDefault(kUsrLoginWrongPassword)));
  EXPECT_EQ(user.level(), kLevelLocal);  // the local session again
  module_.messages.clear();
  EXPECT_FALSE(user.login_and_report("nobody", "bad"));
  ASSERT_EQ(module_.messages.size(), 3u);
  EXPECT_EQ(module_.messages[1], "18:" + std::string(BuiltInTextDefault(kUsrLoginWrongName)));
  module_.messages.clear();
  // A new tick for the session that the successful login begins.
  clock_.SetTick(0x00c10000);
  EXPECT_TRUE(user.login_and_report("alice", "pw"));
  EXPECT_TRUE(module_.messages.empty());
  EXPECT_EQ(user.level(), kLevelRegistered);
  EXPECT_STREQ(user.portal_origin(), "partner");
  EXPECT_EQ(user.run_mode(), 6);
  char value[8];
  user.GetString(nullptr, "ShellLanguage", value, sizeof value, "");
  EXPECT_STREQ(value, "ru");
}

TEST_F(DesktopUserTest, TranslationDatabaseAndRegistrationFlag) {
  brz9_2007_user user(&module_);
  EXPECT_TRUE(user.not_registered());
  int32_t code = -1;
  ASSERT_TRUE(user.login_local_user(&code));
  ASSERT_TRUE(user.apply_languages());
  // The flag clears without any account: the local login and its languages are enough.
  EXPECT_FALSE(user.not_registered());
  char text[8];
  // Without talk tables a text stays as it is, cut to the buffer.
  user.translate_text(text, sizeof text, "abcdefghij", 18);
  // The buffer of 8 takes seven characters and the closing zero; a null text gives an empty one.
  EXPECT_STREQ(text, "abcdefg");
  user.translate_text(text, sizeof text, nullptr, 2);
  EXPECT_STREQ(text, "");
  user.set_current_database("e00000001");
  EXPECT_STREQ(user.current_database(), "e00000001");
}

TEST(DesktopUserTextsTest, DefaultsFitTheCodePage) {
  for (const BuiltInText& text : {kUsrLoginFailed, kUsrLoginWrongName, kUsrLoginRepeat,
                                  kUsrLoginWrongPassword, kUsrLoginAskSupport}) {
    EXPECT_TRUE(BuiltInTextFits(text)) << text.id;
  }
}

}  // namespace
