// Tests of the account commands: TRYNEWREG (checks, registration, the new user's data, the two
// announcement mails, the login), UPDATEUDATA (checks by run mode, CR LF in a field, passwords)
// and the region check.
#include "users/account_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "users/tests/account_fixture.h"
#include "users/user_ini.h"

namespace users_test {
namespace {

using site_test::Russian;

// Posts form texts into the fixture's logged-in user with Request, runs register_new_user or
// update_user_data on Context(), and checks three results: the user data read back by UserValue,
// the messages queued on the module and the mails kept in mail_. Messages are compared in order,
// so the sequence of the form checks is part of what is tested. Messages and mails pile up from
// one command to the next, so a test that runs two commands clears what the first one left before
// it looks at the second.
const char kRegistration[] =
    "u_Company=Acme&u_Person=%C8%E2%E0%ED&u_Region=RU:77&u_FullAddress=Street%201&u_Phone=123&"
    "u_EMail=alice@example.org&u_URL=www.acme.invalid&u_UName=alice&u_PWord=Secret1&u_PWord_rpt=Secret1&"
    "chk_acc_udata=on";

TEST_F(AccountTest, ANewUserIsRegisteredAnnouncedAndLoggedIn) {
  Request(kRegistration);
  // Moves the tick on from the 0x00c0ffee of the fixture, so the login that ends the registration
  // runs at another tick than the session begun in SetUp.
  clock_.SetTick(0x00c10000);
  ASSERT_TRUE(register_new_user(Context()));
  EXPECT_EQ(account_->level(), kLevelRegistered);
  EXPECT_STREQ(account_->user_name(), "alice");
  EXPECT_EQ(UserValue(kUserSection, "Company"), "Acme");
  // The form's percent-encoded bytes are stored as they came, in Windows-1251, with no conversion.
  EXPECT_EQ(UserValue(kUserSection, "Person"), "\xC8\xE2\xE0\xED");
  EXPECT_EQ(UserValue(kUserSection, "Region"), "RU:77");
  EXPECT_EQ(UserValue(kUserSection, "OpenMyData"), "1");
  ASSERT_EQ(mail_.mails.size(), 2u);
  // The first mail goes to the office that brz9_sys.ini gives for RU:77, the second to the support
  // address, which is the sender of both.
  EXPECT_EQ(mail_.mails[0].recipient, "moscow@example.org");
  EXPECT_EQ(mail_.mails[1].recipient, "support@example.org");
  for (const recorded_mail& mail : mail_.mails) {
    EXPECT_EQ(mail.sender, "support@example.org");
    EXPECT_EQ(mail.subject, "ZEQ rg! (std/RU:77)");
    // rfind with position 0 can match only at the start, so this is a prefix test; the date is the
    // fixture's fixed clock.
    EXPECT_EQ(mail.body.rfind(Russian("Новый пользователь зарегистрирован на\r\nhttp://brazenhall.invalid\r\nДата: 05-03-2007"), 0), 0u);
    const std::string end = Russian("\r\nИмя пользователя: alice");
    EXPECT_EQ(mail.body.substr(mail.body.size() - end.size()), end);
    // Neither the typed spelling nor the lower-case one may reach a mail.
    EXPECT_EQ(mail.body.find("Secret1"), std::string::npos);
    EXPECT_EQ(mail.body.find("secret1"), std::string::npos);
  }
}

// One fault, the unequal passwords "one" and "two", gives two messages, because kErrUsrPrimary
// leads the list whenever a form check fails. The absent u_Person adds none, as u_Company is
// given.
TEST_F(AccountTest, FormErrorsCreateNothing) {
  Request("u_Company=Acme&u_Region=RU:77&u_FullAddress=S&u_Phone=1&u_EMail=a@b&u_UName=bob&u_PWord=one&"
          "u_PWord_rpt=two");
  const auto before = TreeOf(users_module_.users_folder());
  EXPECT_FALSE(register_new_user(Context()));
  EXPECT_EQ(TreeOf(users_module_.users_folder()), before);
  EXPECT_TRUE(mail_.mails.empty());
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], BuiltInTextDefault(kErrUsrPrimary));
  EXPECT_EQ(messages[1], BuiltInTextDefault(kErrUsrNoPWordConf));
  EXPECT_EQ(messages[1], Russian("Пароль не подтвержден!"));
}

TEST_F(AccountTest, EveryCheckOfARegistrationIsReported) {
  // A region of -1 counts as none chosen. Both passwords are empty and therefore equal, so the
  // missing confirmation is reported but not a mismatch.
  Request("u_Region=-1");
  EXPECT_FALSE(register_new_user(Context()));
  const auto messages = Messages();
  const std::vector<std::string> expected = {
      BuiltInTextDefault(kErrUsrPrimary),   BuiltInTextDefault(kErrUsrContPers), BuiltInTextDefault(kErrUsrRegion),
      BuiltInTextDefault(kErrUsrFullAddress), BuiltInTextDefault(kErrUsrPhone),  BuiltInTextDefault(kErrUsrEMail),
      BuiltInTextDefault(kErrUsrUName),     BuiltInTextDefault(kErrUsrNewPword), BuiltInTextDefault(kErrUsrPWordConf)};
  EXPECT_EQ(messages, expected);
  for (const BuiltInText& text : {kErrUsrInvalidName, kErrUsrInvalidLength, kErrUsrInvalidChar, kErrUsrAlreadyExist,
                                  kErrUsrPrimary}) {
    EXPECT_TRUE(BuiltInTextFits(text)) << text.id;
  }
}

TEST_F(AccountTest, ATakenNameIsRefused) {
  Request(kRegistration);
  clock_.SetTick(0x00c10000);
  ASSERT_TRUE(register_new_user(Context()));
  // The first registration's messages and mails must go, or the checks below would see its two
  // mails.
  module_->clear_messages(true);
  mail_.mails.clear();
  EXPECT_FALSE(register_new_user(Context()));
  EXPECT_TRUE(mail_.mails.empty());
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), BuiltInTextDefault(kErrUsrAlreadyExist));
}

TEST_F(AccountTest, ARegionThatIsNoKeyIsTheRegionMessage) {
  // The region becomes part of the mail subject, as in "ZEQ rg! (std/RU:77)", so a value with a
  // line break has to be refused before any mail is made.
  Request("u_Company=Acme&u_Region=RU:77%0D%0ABcc:%20a@b&u_FullAddress=S&u_Phone=1&u_EMail=a@b&u_UName=bob&"
          "u_PWord=one&u_PWord_rpt=one");
  EXPECT_FALSE(register_new_user(Context()));
  EXPECT_TRUE(mail_.mails.empty());
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[1], BuiltInTextDefault(kErrUsrRegion));
}

TEST_F(AccountTest, UpdatedDataKeepOneLinePerKey) {
  Request("u_Company=x%0D%0Aown_Base=ALL&u_Region=RU:78&u_Phone=1&u_EMail=a@b");
  ASSERT_TRUE(update_user_data(Context()));
  // CR and LF each become one space, hence the two spaces. Kept as a line break, the rest of the
  // field would be a line of its own and set own_Base, the key read for statistics rights.
  EXPECT_EQ(UserValue(kUserSection, "Company"), "x  own_Base=ALL");
  EXPECT_EQ(UserValue(kUserSection, "own_Base"), "");
  EXPECT_EQ(UserValue(kUserSection, "Region"), "RU:78");
  // A form without chk_acc_udata stores "0", not an empty value.
  EXPECT_EQ(UserValue(kUserSection, "OpenMyData"), "0");
}

TEST_F(AccountTest, UpdatesCheckAddressAndPasswordsOnlyOnTheInternetServer) {
  Request("u_Company=Acme&u_Region=RU:77&u_Phone=1&u_EMail=a@b&u_PWord=new");
  EXPECT_TRUE(update_user_data(Context()));  // a desktop run mode: no address, no passwords
  localiser_->set_run_mode(1);
  module_->clear_messages(true);
  EXPECT_FALSE(update_user_data(Context()));
  // The password "new" has no repeat, so the confirmation is both missing and unequal, which gives
  // two messages after the one for the address.
  const std::vector<std::string> expected = {BuiltInTextDefault(kErrUsrPrimary), BuiltInTextDefault(kErrUsrFullAddress),
                                             BuiltInTextDefault(kErrUsrPWordConf),
                                             BuiltInTextDefault(kErrUsrNoPWordConf)};
  EXPECT_EQ(Messages(), expected);
}

}  // namespace
}  // namespace users_test
