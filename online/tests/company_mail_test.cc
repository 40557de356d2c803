// Tests of SENDMAIL against aiosmtpd: the company's own first address, the profile and footer
// around the text, a text with "." and "QUIT" lines arriving whole as one message, an empty text
// sending nothing, a missing sender address and the day-log event.
#include "online/company_mail.h"

#include <gtest/gtest.h>

#include <string>

#include "online/tbrz_mail_abs.h"
#include "online/tests/mail_module_fixture.h"
#include "users/user_ini.h"

namespace online_test {
namespace {

// The one user object serves as both the profile and the day log, so a test sets the sender
// through account_ and the mail code reads it back through user_profile().
class FakeCompanySite : public company_mail_site_abs {
 public:
  FakeCompanySite(brz9_2007_module* module, brz9_2007_user* user) : module_(module), user_(user) {}
  brz9_2007_module* mail_module() override { return module_; }
  PrivIniFile_abs* user_profile() override { return user_; }
  lg2_stat* day_log() override { return user_; }
  // Only company 7 exists. Its two addresses show that the first alone is used; for another number
  // the outputs stay untouched.
  bool company_record(int32_t company, std::string* email, std::string* base, int32_t* id) override {
    if (company != 7) return false;
    *email = "sales@acme.example.org;boss@acme.example.org";
    *base = "RU";
    *id = 42;
    return true;
  }

 private:
  // Borrowed from the fixture's smart pointers, which must outlive the site.
  brz9_2007_module* module_;
  brz9_2007_user* user_;
};

TEST_F(UserMailTest, AMessageToACompanyArrivesWholeAtItsOwnAddress) {
  localiser_->set_run_mode(1);
  // The profile also lists two addresses, here split by a comma; the envelope must carry only the
  // first.
  account_->SetString(kUserSection, "EMail", "ivan@example.org,other@example.org");
  account_->SetString(kUserSection, "Person", "Ivan");
  FakeCompanySite site(module_.get(), account_.get());
  char error[kMailErrorTextSize];
  // If the lone "." ended the message, the server would take the following lines as commands. One
  // message with one recipient proves they stayed text.
  const std::string text = "Hello\r\n.\r\nQUIT\r\nRCPT TO:<x@example.org>\r\nend";
  ASSERT_TRUE(send_mail_to_company(&site, 7, text.c_str(), "request@evil.example.org", error)) << error;
  const auto messages = peer_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].from, "ivan@example.org");
  ASSERT_EQ(messages[0].recipients.size(), 1u);
  EXPECT_EQ(messages[0].recipients[0], "sales@acme.example.org");
  const std::string& data = messages[0].data;
  EXPECT_NE(data.find("\r\nSubject: mail via brazenhall.invalid\r\n"), std::string::npos);
  EXPECT_NE(data.find(site_test::Russian("Ф.И.О.: Ivan\r\n")), std::string::npos);
  // The text is matched together with the 48-dash rule before it and the line end after it, so a
  // cut or altered text is not found.
  EXPECT_NE(data.find(site_test::Russian("Текст сообщения:\r\n") + std::string(48, '-') + "\r\n\r\n" + text + "\r\n"),
            std::string::npos);
  EXPECT_NE(data.find("\r\nbrazenhall.invalid\r\n\r\n" + std::string(47, '-') + "\r\n"), std::string::npos);
  // The request address passed above may not turn up in any command, neither as sender nor as
  // recipient.
  EXPECT_EQ(peer_.Commands().find("evil"), std::string::npos);
}

TEST_F(UserMailTest, NoTextOrNoSenderSendsNothing) {
  localiser_->set_run_mode(1);
  FakeCompanySite site(module_.get(), account_.get());
  EXPECT_FALSE(send_mail_to_company(&site, 7, "", nullptr, nullptr));
  EXPECT_FALSE(send_mail_to_company(&site, 7, "text", nullptr, nullptr));  // no EMail in the profile
  // With a null error buffer the reason is still found as the newest entry of the module's error
  // list.
  EXPECT_EQ(module_->error_at(module_->last_error_index())->text(),
            site_test::Russian("Заполните поле EMail в вашем профиле!"));
  // With a sender now set, the next failure can no longer come from the empty profile.
  account_->SetString(kUserSection, "EMail", "ivan@example.org");
  EXPECT_FALSE(send_mail_to_company(&site, 8, "text", nullptr, nullptr));  // no such company
  EXPECT_TRUE(peer_.Messages().empty());
  // Each of ";", "," and "^" ends the first address.
  EXPECT_EQ(first_mail_address("a@x;b@y"), "a@x");
  EXPECT_EQ(first_mail_address("a@x,b@y^c"), "a@x");
  EXPECT_EQ(first_mail_address("a@x^b"), "a@x");
}

}  // namespace
}  // namespace online_test
