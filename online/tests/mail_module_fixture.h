// The modules of the mail tests: the desktop module over a setup file whose mail host is
// 127.0.0.1 at the port of a fresh aiosmtpd peer (time-out 2 seconds), with regions and their
// offices in the system-info file; and the users' account fixture with the same mail host and the
// users' transport over the module.
#ifndef BRZ_ONLINE_TESTS_MAIL_MODULE_FIXTURE_H_
#define BRZ_ONLINE_TESTS_MAIL_MODULE_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tests/site_fixtures.h"
#include "online/tests/smtp_peer.h"
#include "online/unsent_mail.h"
#include "platform/sys_message.h"
#include "online/module_send_mail.h"
#include "users/tests/account_fixture.h"

namespace online_test {

// The message box hook of the mail tests: answers at once.
inline int QuietBox(WindowHandle, const char*, const char*, unsigned) { return IDOK; }

class MailModuleTest : public site_test::SiteTest {
 protected:
  MailModuleTest() : folder_mail_("mail_module") { previous_ = SetMessageBoxHook(QuietBox); }
  ~MailModuleTest() override { SetMessageBoxHook(previous_); }

  // Starts a peer in the mode (stopping the one before) and makes the module anew over a setup
  // file that names it.
  ::testing::AssertionResult UsePeer(const std::string& mode) {
    peer_.Stop();
    ++peers_;
    const ::testing::AssertionResult started = peer_.Start(folder_mail_ / std::to_string(peers_), mode, 20);
    if (!started) return started;
    site_.reset();
    module_.reset();
    std::string defaults = module_test::DefaultsLines(root_);
    defaults.replace(0, defaults.find("\r\n"), "eMail_DomainName=127.0.0.1");
    site_test::WriteFile(root_ + "/brz9x.ini", "[DEFAULTS]\r\n" + defaults + "eMail_Port=" +
                                                   std::to_string(peer_.port()) + "\r\neMail_TimeOut=2\r\n" +
                                                   "instal_complete=1\r\n[DATABASE]\r\nfolder=" + root_ + "/db\r\n");
    site_test::WriteFile(root_ + "/patrns/brz9_sys.ini",
                         "[REGIONS]\r\ndefault=Head office|head@example.org\r\n"
                         "RU:77=Moscow office|moscow@example.org\r\nRU:78=Petersburg office|spb@example.org\r\n");
    module_ = std::make_unique<brz9_2007_module>(localiser_.get());
    module_->set_patterns_folder(root_.c_str());
    return module_->is_ok() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "module not OK";
  }
  std::string UnsentFolder() const { return root_ + "/" + kUnsentMailFolder; }
  std::vector<std::string> UnsentFiles() const {
    std::vector<std::string> out;
    if (!stdfs::exists(UnsentFolder())) return out;
    for (const auto& entry : stdfs::directory_iterator(UnsentFolder())) out.push_back(entry.path().string());
    return out;
  }

  TestFolder folder_mail_;
  SmtpPeer peer_;
  int peers_ = 0;
  MessageBoxHook previous_ = nullptr;
};

// The account fixture with the module's mail host the peer (time-out 2 seconds) and the users'
// transport over the module.
class UserMailTest : public users_test::AccountTest {
 protected:
  UserMailTest() : folder_mail_("user_mail") { previous_ = SetMessageBoxHook(QuietBox); }
  ~UserMailTest() override { SetMessageBoxHook(previous_); }
  void SetUp() override {
    ASSERT_TRUE(peer_.Start(folder_mail_ / "accept", "accept"));
    AccountTest::SetUp();
  }
  std::string defaults_lines() override {
    std::string lines = module_test::DefaultsLines(root_);
    lines.replace(0, lines.find("\r\n"), "eMail_DomainName=127.0.0.1");
    return lines + "eMail_Port=" + std::to_string(peer_.port()) + "\r\neMail_TimeOut=2\r\n";
  }
  // The peer again on the same port, in another mode.
  ::testing::AssertionResult Restart(const std::string& mode) {
    const int port = peer_.port();
    peer_.Stop();
    return peer_.Start(folder_mail_ / mode, mode, 20, port);
  }
  user_command_context MailContext() { return {module_.get(), account_.get(), &transport_}; }
  std::vector<std::string> Unsent() const {
    std::vector<std::string> out;
    const std::string folder = root_ + "/" + kUnsentMailFolder;
    if (!stdfs::exists(folder)) return out;
    for (const auto& entry : stdfs::directory_iterator(folder)) out.push_back(ReadFile(entry.path().string()));
    return out;
  }

  TestFolder folder_mail_;
  SmtpPeer peer_;
  module_mail_transport transport_{nullptr};
  MessageBoxHook previous_ = nullptr;
};

}  // namespace online_test

#endif  // BRZ_ONLINE_TESTS_MAIL_MODULE_FIXTURE_H_
