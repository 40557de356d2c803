// The fixture of the account and questionnaire tests: the desktop module (regions RU:77 and RU:78
// with their offices and Russian names in the system-info files), a request's user of the users'
// own kind with a session, its request fields set from a text, and a mail transport that records
// every mail.
#ifndef BRZ_USERS_TESTS_ACCOUNT_FIXTURE_H_
#define BRZ_USERS_TESTS_ACCOUNT_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tests/site_fixtures.h"
#include "users/account_forms.h"
#include "users/brz9_2007_user.h"
#include "users/tests/fake_users_module.h"
#include "users/user_services.h"

namespace users_test {

struct recorded_mail {
  std::string sender, recipient, content_type, body, subject;
};

// Records the mails; answers with `result`.
class RecordingMail : public user_mail_abs {
 public:
  bool send_mail(const char*, const char* sender_address, const char*, const char* recipient_address,
                 const char* content_type, const char* body, const char* subject, char*) override {
    mails.push_back({sender_address != nullptr ? sender_address : "", recipient_address != nullptr ? recipient_address : "",
                     content_type != nullptr ? content_type : "", body, subject});
    return result;
  }
  std::vector<recorded_mail> mails;
  bool result = true;
};

class AccountTest : public site_test::SiteTest {
 protected:
  AccountTest() : clock_(2007, 3, 5, 9, 41, 7), users_module_(box_) { clock_.SetTick(0x00c0ffee); }

  void SetUp() override {
    SiteTest::SetUp();
    site_test::WriteFile(root_ + "/patrns/brz9_sys.ini",
                         "[language_localisations]\r\nru=brz9_ru.ini\r\n"
                         "[REGIONS]\r\ndefault=Head office|head@example.org\r\n"
                         "RU:77=Moscow office|moscow@example.org\r\nRU:78=Petersburg office|spb@example.org\r\n");
    site_test::WriteFile(root_ + "/patrns/brz9_ru.ini",
                         site_test::Russian("[REGIONS]\r\nRU:77=Москва\r\nRU:78=Санкт-Петербург\r\n"));
    module_->set_patterns_folder(root_.c_str());
    account_ = std::make_unique<brz9_2007_user>(&users_module_);
    int32_t code = -1;
    ASSERT_TRUE(account_->login_from_request("", 0, &code, false)) << code;
  }
  void TearDown() override {
    account_.reset();
    SiteTest::TearDown();
  }

  // The request fields of the text ("a=1&b=2", percent-encoded bytes).
  void Request(const std::string& text) { account_->request_fields()->ReadEnviroment(0, nullptr, text.c_str()); }
  user_command_context Context() { return {module_.get(), account_.get(), &mail_}; }
  std::string UserValue(const char* section, const char* key) {
    char value[1024] = {};
    account_->GetString(section, key, value, sizeof value, "");
    return value;
  }

  Sandbox box_;
  FixedClock clock_;
  FakeUsersModule users_module_;
  std::unique_ptr<brz9_2007_user> account_;
  RecordingMail mail_;
};

}  // namespace users_test

#endif  // BRZ_USERS_TESTS_ACCOUNT_FIXTURE_H_
