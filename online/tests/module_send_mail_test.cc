// Tests of the module's mail against aiosmtpd: host, port and time-out from the setup file; a
// failed mail queues "error via send mail..." and lies whole in the unsent folder (0700); a new
// user's registration and the user's requests as they arrive, or fail, through the users' mail
// transport.
#include "online/module_send_mail.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "online/tbrz_mail_abs.h"
#include "online/tests/mail_module_fixture.h"
#include "online/unsent_mail.h"
#include "users/user_requests.h"

namespace online_test {
namespace {

TEST_F(MailModuleTest, TheMailGoesThroughTheModulesHost) {
  ASSERT_TRUE(UsePeer("accept"));
  char error[kMailErrorTextSize];
  ASSERT_TRUE(module_send_mail(module_.get(), nullptr, "support@example.org", nullptr, "office@example.org", nullptr,
                               "text", "subject", error))
      << error;
  const auto messages = peer_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].data.find("\tcharset=\"Windows-1251\";\r\n"), std::string::npos);
  // The unsent folder is for failures; a delivered mail leaves no file there.
  EXPECT_TRUE(UnsentFiles().empty());
}

TEST_F(MailModuleTest, AFailedMailIsReportedAndKeptWhole) {
  for (const char* mode : {"refuse_rcpt", "greeting_421", "close", "slow"}) {
    // UsePeer also makes the module anew, so the error read below comes from this mode's mail.
    ASSERT_TRUE(UsePeer(mode)) << mode;
    char error[kMailErrorTextSize];
    // The body holds a line with a single dot, to show below which form of the text is kept.
    EXPECT_FALSE(module_send_mail(module_.get(), nullptr, "support@example.org", nullptr, "office@example.org",
                                  nullptr, "text\r\n.\r\nend", "subject", error))
        << mode;
    EXPECT_EQ(module_->error_at(module_->last_error_index())->text(), std::string("error via send mail..."));
    const auto files = UnsentFiles();
    ASSERT_EQ(files.size(), 1u) << mode;
    const std::string kept = ReadFile(files[0]);
    // Position 0 means that the file begins with sender and recipient, ahead of the mail's own
    // headers.
    EXPECT_EQ(kept.rfind("X-Unsent-From: support@example.org\r\nX-Unsent-To: office@example.org\r\n", 0), 0u);
    EXPECT_NE(kept.find("Subject: subject\r\n"), std::string::npos);
    // The text is kept as it was given, with its dot not doubled as it would be on the wire.
    EXPECT_NE(kept.find("\r\n\r\ntext\r\n.\r\nend"), std::string::npos);
    EXPECT_EQ(stdfs::status(UnsentFolder()).permissions() & stdfs::perms::all, stdfs::perms::owner_all);
    // Emptied so that the next mode again finds exactly one file.
    stdfs::remove_all(UnsentFolder());
  }
}

TEST_F(UserMailTest, ANewUserIsAnnouncedToTheOfficeThenToSupport) {
  // The fixture builds the transport over a null pointer, as module_ is made later in SetUp. Each
  // test that mails has to bind it to the module first.
  transport_ = module_mail_transport(module_.get());
  Request("u_Company=Acme&u_Person=Ivan&u_Region=RU:77&u_FullAddress=Street%201&u_Phone=123&"
          "u_EMail=alice@example.org&u_UName=alice&u_PWord=Secret1&u_PWord_rpt=Secret1");
  clock_.SetTick(0x00c10000);
  ASSERT_TRUE(register_new_user(MailContext()));
  EXPECT_EQ(account_->level(), kLevelRegistered);
  EXPECT_STREQ(account_->user_name(), "alice");
  const auto messages = peer_.Messages();
  ASSERT_EQ(messages.size(), 2u);
  // In the order of sending: the office of the region RU:77, then support.
  const char* recipients[] = {"moscow@example.org", "support@example.org"};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(messages[i].from, "support@example.org");
    ASSERT_EQ(messages[i].recipients.size(), 1u);
    EXPECT_EQ(messages[i].recipients[0], recipients[i]);
    const std::string& data = messages[i].data;
    EXPECT_NE(data.find("\r\nSubject: ZEQ rg! (std/RU:77)\r\n"), std::string::npos);
    EXPECT_NE(data.find("\tcharset=\"Windows-1251\";\r\n"), std::string::npos);
    EXPECT_NE(data.find(site_test::Russian("\r\nСтрана/Регион: Москва\r\n")), std::string::npos);
    const std::string end = site_test::Russian("\r\nИмя пользователя: alice\r\n");
    // Compares the tail of the mail, so the user name's line has to be the last one and nothing
    // may follow it.
    EXPECT_EQ(data.substr(data.size() - end.size()), end);
    // Neither mail may carry the password. It is searched without its first letter, so a change of
    // that letter's case would not hide it.
    EXPECT_EQ(data.find("ecret1"), std::string::npos);
  }
  EXPECT_TRUE(Unsent().empty());
}

TEST_F(UserMailTest, InjectedHeadersAndRegionsNeverReachTheServer) {
  transport_ = module_mail_transport(module_.get());
  // "%0D%0A" decodes to CR LF. In the name the request still goes out, without the extra header;
  // in the region, as in the second request, it is refused and nothing is sent.
  Request("cont_Name=Ivan%0D%0ABcc:%20x@example.org&cont_Phone=1&cont_Email=a@example.org&cont_Region=RU:77");
  // Starts as true, so the check below proves that the call cleared it.
  bool error = true;
  user_RQST(MailContext(), "pub_use", &error);
  EXPECT_FALSE(error);
  Request("cont_Name=Ivan&cont_Phone=1&cont_Email=a@example.org&cont_Region=RU:77%0D%0ABcc:%20a@b");
  user_RQST(MailContext(), "pub_use", &error);
  EXPECT_TRUE(error);
  const auto messages = peer_.Messages();
  ASSERT_EQ(messages.size(), 2u);  // the first request's two mails only
  for (const auto& message : messages) {
    ASSERT_EQ(messages[0].recipients.size(), 1u);
    // The + 2 keeps the CR LF of the last header line and leaves the empty line out.
    const std::string head = message.data.substr(0, message.data.find("\r\n\r\n") + 2);
    // The head is compared whole, so an added header would be noticed wherever it stood.
    EXPECT_EQ(head,
              "FROM:support@example.org\r\nTO:" + message.recipients[0] +
                  "\r\nSubject: UR - pub_use (RU:77)\r\nMIME-Version: 1.0\r\nContent-Type: text/plain;\r\n"
                  "\tcharset=\"Windows-1251\";\r\nContent-Transfer-Encoding: 8bit\r\n");
  }
  EXPECT_EQ(peer_.Commands().find("a@b"), std::string::npos);
}

TEST_F(UserMailTest, ARequestThatCannotBeMailedFailsWithinTheTimeOutAndIsKept) {
  transport_ = module_mail_transport(module_.get());
  Request("cont_Name=Ivan&cont_Phone=1&cont_Email=a@example.org&cont_Region=RU:78");
  for (const char* mode : {"refuse_rcpt", "greeting_421", "close", "slow"}) {
    // The peer comes back on the same port, because the module has already read that port from its
    // setup file.
    ASSERT_TRUE(Restart(mode)) << mode;
    const auto start = std::chrono::steady_clock::now();
    bool error = false;
    user_RQST(MailContext(), "props_ru", &error);
    // The mail time-out is 2 seconds, so 15 leave room for a slow machine and still catch a
    // request that waits for the peer without limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15)) << mode;
    EXPECT_TRUE(error) << mode;
    EXPECT_TRUE(peer_.Messages().empty()) << mode;
    const auto kept = Unsent();
    ASSERT_EQ(kept.size(), 2u) << mode;  // the office's mail and support's copy
    bool office = false;
    for (const std::string& text : kept) {
      // A folder is listed in no fixed order, so the office's mail may be either file and the flag
      // gathers over both.
      office = office || text.find("X-Unsent-To: spb@example.org\r\n") != std::string::npos;
      EXPECT_NE(text.find("\r\nSubject: UR - props_ru (RU:78)\r\n"), std::string::npos);
    }
    EXPECT_TRUE(office) << mode;
    // Emptied so that the count of 2 holds for the next mode too.
    stdfs::remove_all(root_ + "/" + kUnsentMailFolder);
  }
}

TEST_F(UserMailTest, ASilentMailHostCostsTheRequestOneTimeOut) {
  transport_ = module_mail_transport(module_.get());
  Request("cont_Name=Ivan&cont_Phone=1&cont_Email=a@example.org&cont_Region=RU:78");
  ASSERT_TRUE(Restart("silent"));
  int time_outs = 0;
  {
    // The inner block ends the counter right after the request, so the count is read before that
    // and kept outside.
    TimeOutCounter waits;
    bool error = false;
    user_RQST(MailContext(), "props_ru", &error);
    EXPECT_TRUE(error);
    time_outs = waits.count();
  }
  EXPECT_EQ(time_outs, 1);
  // The peer runs on its own and may note the close a little later, so the log is compared after
  // that entry has arrived.
  ASSERT_TRUE(peer_.AwaitCommand("CLOSED\n"));
  EXPECT_EQ(peer_.Commands(), "CONNECT\nCLOSED\n");  // one connection, no QUIT after the time-out
  const auto kept = Unsent();
  ASSERT_EQ(kept.size(), 2u);  // both mails kept, the second one never tried
  bool not_tried = false;
  // The mail that was not tried carries this text as its reason; either file may be that one.
  for (const std::string& text : kept) not_tried = not_tried || text.find(kMailHostSilent) != std::string::npos;
  EXPECT_TRUE(not_tried);
}

}  // namespace
}  // namespace online_test
