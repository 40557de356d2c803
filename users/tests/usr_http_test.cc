// Tests of the start-up login from the request, the languages and the localised texts.
#include "users/usr_http.h"

#include <gtest/gtest.h>

#include <regex>

#include "text/lang_names.h"
#include "users/all_users.h"
#include "users/brz9_2007_user.h"
#include "users/tests/fake_users_module.h"

namespace {

using users_test::FakeUsersModule;
using users_test::FixedClock;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::WriteFile;

// Checks how a start-up request string becomes a session: a token is tried first, then a name and
// password, and otherwise a temporary or local user is made, after which languages, display name
// and texts are read from that session. Each test gets a fresh sandbox, a fake module built on it
// and a clock with a set tick, so generated names can be compared literally. Sessions outlive the
// user objects that opened them, which is why several tests close one object in an inner block and
// log in again with a second.
class LoginFromRequestTest : public ::testing::Test {
 protected:
  LoginFromRequestTest() : clock_(2007, 3, 5, 9, 41, 7), module_(box_) {
    clock_.SetTick(0x00c0ffee);
  }
  // An ASSERT failing in this helper leaves only the helper; the calling test records the failure
  // but runs on.
  void Register(const char* name, const char* password, bool admin = false) {
    database_all_users base(nullptr, &module_, nullptr, nullptr, 0);
    int32_t code = -1;
    ASSERT_TRUE(base.register_user(admin, name, password, &code, nullptr, kStatusConfirm));
  }
  std::string Users(const std::string& rel) { return module_.users_ + "/users/" + rel; }
  std::string Key(usr_base& user, const char* key) {
    char value[64];
    user.GetString(nullptr, key, value, sizeof value, "<none>");
    return value;
  }

  // Order matters: module_ is constructed from box_, so box_ must be declared before it, and it is
  // then destroyed after it.
  Sandbox box_;
  FixedClock clock_;
  FakeUsersModule module_;
};

TEST_F(LoginFromRequestTest, DesktopStartMakesTheLocalUserWithRussianLanguages) {
  brz9_2007_user user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.login_from_request("", 0, &code, true));
  EXPECT_EQ(user.level(), kLevelLocal);
  EXPECT_FALSE(user.is_guest());
  EXPECT_FALSE(user.is_admin());
  for (const char* key : {kKeyShellLanguage, kKeyDataLanguage, kKeyTransLanguage, kKeyUFormLang}) {
    EXPECT_EQ(Key(user, key), "ru") << key;
  }
  EXPECT_TRUE(std::regex_match(Key(user, kKeyName), std::regex("^[0-9a-f]{8}@[0-9a-f]{8}\\$\\$$")));
  // The part after the @ is the fixture's tick 0x00c0ffee as eight lower-case hex digits, leading
  // zeros kept.
  EXPECT_EQ(Key(user, kKeyName), "1234abcd@00c0ffee$$");
  EXPECT_EQ(Key(user, kKeyRegion), "--:--");
  EXPECT_EQ(user.shell_language(), 18);
}

TEST_F(LoginFromRequestTest, LanguageFieldsSwitchTheLanguages) {
  brz9_2007_user user(&module_);
  int32_t code = -1;
  // The desktop start gives "ru" everywhere, so a field that names no language shows up as an
  // unchanged "ru".
  ASSERT_TRUE(user.login_from_request("_l1=de&_l2=en&_l3=xx", 0, &code, true));
  EXPECT_EQ(Key(user, kKeyShellLanguage), "de");
  EXPECT_EQ(user.shell_language(), GetLangIDByName("de"));
  EXPECT_EQ(Key(user, kKeyDataLanguage), "en");
  EXPECT_EQ(Key(user, kKeyTransLanguage), "ru");  // "xx" names no language
}

TEST_F(LoginFromRequestTest, UnknownLanguageCodeGivesEnglish) {
  Prim_User user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.new_temp_user(&code));
  // Written straight to the settings, past the check that request fields get, so the fallback to
  // English (2) has to happen when the language is read.
  user.SetString(nullptr, kKeyShellLanguage, "zz");
  EXPECT_EQ(user.shell_language(), 2);
}

TEST_F(LoginFromRequestTest, TokenResumesEvenWithAName) {
  Register("alice", "pw");
  std::string token;
  {
    brz9_2007_user user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.login_from_request("UName=alice&PWord=pw", 0, &code, false));
    EXPECT_TRUE(user.logged_in_by_name());
    EXPECT_EQ(user.level(), kLevelRegistered);
    token = user.session_code();
  }
  brz9_2007_user user(&module_);
  int32_t code = -1;
  // The token wins over the name: "bob" was never registered, yet the login succeeds as alice, and
  // logged_in_by_name() stays false because the name played no part.
  ASSERT_TRUE(user.login_from_request(("SSr=" + token + "&UName=bob&PWord=x").c_str(), 0, &code,
                                      false));
  EXPECT_EQ(std::string(user.session_code()), token);
  EXPECT_STREQ(user.user_name(), "alice");
  EXPECT_FALSE(user.logged_in_by_name());
}

TEST_F(LoginFromRequestTest, InvalidTokenFallsBackByMode) {
  const std::string bad = "SSr=" + std::string(60, '0');
  brz9_2007_user desktop(&module_);
  int32_t code = -1;
  // The last argument picks the fallback for a refused token: true gives the local user, false a
  // temporary guest.
  ASSERT_TRUE(desktop.login_from_request(bad.c_str(), 0, &code, true));
  EXPECT_EQ(desktop.level(), kLevelLocal);
  brz9_2007_user server(&module_);
  ASSERT_TRUE(server.login_from_request(bad.c_str(), 0, &code, false));
  EXPECT_EQ(server.level(), kLevelTemp);
  EXPECT_TRUE(server.is_guest());
  // Without this check the loop below would pass on an empty list and prove nothing.
  EXPECT_FALSE(module_.fatal.empty());
  for (const std::string& report : module_.fatal) {
    EXPECT_EQ(report.find(std::string(60, '0')), std::string::npos);  // no token in reports
  }
}

TEST_F(LoginFromRequestTest, OnlyTheExactNameSupervisorChoosesTheAdministrators) {
  Register("supervisor", "pw", true);
  {
    brz9_2007_user user(&module_);
    int32_t code = -1;
    ASSERT_TRUE(user.login_from_request("UName=supervisor&PWord=pw", 0, &code, false));
    EXPECT_EQ(user.level(), kLevelAdmin);
    EXPECT_TRUE(user.is_admin());
    EXPECT_FALSE(user.is_supervisor());
    // Being an administrator is not enough to be supervisor; this setting makes the difference,
    // and it is seen at the next login, after this object is gone.
    user.SetLong(kAccessSection, "Supervisor", 1);
  }
  brz9_2007_user user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.login_from_request("UName=supervisor&PWord=pw", 0, &code, false));
  EXPECT_TRUE(user.is_supervisor());
  brz9_2007_user capital(&module_);
  ASSERT_TRUE(capital.login_from_request("UName=Supervisor&PWord=pw", 0, &code, false));
  // The failed name lookup is not reported as an error: the login returns true with code 0, and
  // only the level shows that a guest came out.
  EXPECT_EQ(code, 0);
  EXPECT_EQ(capital.level(), kLevelTemp);  // not in "rg": a new temporary user
  EXPECT_TRUE(capital.is_guest());

  // A later login as a registered user leaves no administrator's flag behind.
  Register("alice", "pw");
  clock_.SetTick(0x00c10000);
  // Reuses the object that was just admin and supervisor, so flags kept from its earlier login
  // would show here.
  ASSERT_TRUE(user.login_and_report("alice", "pw"));
  EXPECT_FALSE(user.is_admin());
  EXPECT_FALSE(user.is_supervisor());
  EXPECT_FALSE(user.is_guest());
}

TEST_F(LoginFromRequestTest, PrimarySession) {
  Register("alice", "pw");
  std::string primary_token;
  std::string primary_folder;
  {
    brz9_2007_user primary(&module_);
    int32_t code = -1;
    ASSERT_TRUE(primary.new_temp_user(&code));
    primary_token = primary.session_code();
    primary_folder = primary.tmp_folder();
    // Placed in a subfolder so that the later check also covers nested files, not just the top
    // level of the session folder.
    WriteFile(primary_folder + "/sub/list.ux", "L");
  }
  clock_.SetTick(0x00c10000);
  {
    // A wrong password takes the primary session up.
    brz9_2007_user user(&module_);
    int32_t code = -1;
    // With a failed password the request continues in the primary session itself: same folder,
    // still a temporary user.
    ASSERT_TRUE(user.login_from_request(("UName=alice&PWord=no&PrimSSr=" + primary_token).c_str(),
                                        0, &code, false));
    EXPECT_EQ(std::string(user.tmp_folder()), primary_folder);
    EXPECT_EQ(user.level(), kLevelTemp);
  }
  clock_.SetTick(0x00c20000);
  brz9_2007_user user(&module_);
  int32_t code = -1;
  // With the right password alice gets a folder of her own, filled from the primary session's
  // files.
  ASSERT_TRUE(user.login_from_request(("UName=alice&PWord=pw&PrimSSr=" + primary_token).c_str(), 0,
                                      &code, false));
  EXPECT_EQ(user.level(), kLevelRegistered);
  std::string folder = user.tmp_folder();
  EXPECT_NE(folder, primary_folder);
  EXPECT_EQ(ReadFile(folder + "/sub/list.ux"), "L");  // the files came over
  // session.key is the exception to the copying: taken over unchanged, it would be equal in both
  // folders.
  EXPECT_NE(ReadFile(folder + "/session.key"), ReadFile(primary_folder + "/session.key"));
}

TEST_F(LoginFromRequestTest, DisplayNameOrder) {
  Prim_User user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.new_temp_user(&code));
  char text[128];
  uint8_t language = 0;
  EXPECT_TRUE(user.display_name(text, sizeof text, &language));
  EXPECT_STREQ(text, user.user_name());
  EXPECT_EQ(language, 18);
  // Both names are set before the next call, so the result shows that Person goes before Company;
  // Salutation, set later, goes before both.
  user.SetString(nullptr, "Company", "Acme");
  user.SetString(nullptr, "Person", "Ivan");
  user.display_name(text, sizeof text, &language);
  EXPECT_STREQ(text, "Ivan");
  user.SetString(nullptr, "Salutation", "Dear Ivan");
  // The reported language follows this setting: 18 while it is Russian, 2 once it is "en".
  user.SetString(nullptr, kKeyUFormLang, "en");
  user.display_name(text, sizeof text, &language);
  EXPECT_STREQ(text, "Dear Ivan");
  EXPECT_EQ(language, 2);
}

TEST_F(LoginFromRequestTest, TextsFallBackToTheirDefaultsAndAreRecorded) {
  Prim_User user(&module_);
  int32_t code = -1;
  ASSERT_TRUE(user.new_temp_user(&code));
  char text[64];
  uint8_t language = 0;
  // Each ^ in a default becomes a line break, one character for one, so "one^two" still has length
  // 7.
  EXPECT_EQ(user.talk_text("t_id", &language, text, sizeof text, 2, "one^two"), 7);
  EXPECT_STREQ(text, "one\ntwo");
  EXPECT_EQ(language, 2);
  ASSERT_EQ(module_.missing.size(), 1u);
  // The record holds id, language and default joined by slashes, with the ^ as it was passed in,
  // not the converted text.
  EXPECT_EQ(module_.missing[0], "t_id/2/one^two");
  // Here 18 is the language of the default and comes back from text1_language(), while the record
  // carries 2, the language asked for.
  user.load_text1("t_x", 18, "ru^text");
  EXPECT_STREQ(user.text1(), "ru\ntext");
  EXPECT_EQ(user.text1_language(), 18);
  EXPECT_EQ(module_.missing.back(), "t_x/2/<none>");  // the default is not in the asked language
  // A text that is too long is cut, not refused: of 3000 characters the first 1023 are kept.
  std::string long_text(3000, 'x');
  user.load_text2("t_long", 2, long_text.c_str());
  EXPECT_EQ(std::string(user.text2()), long_text.substr(0, 1023));
}

}  // namespace
