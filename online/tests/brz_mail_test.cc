// Tests of the fatal report's mail against aiosmtpd: CR LF lines, one empty line before the text,
// the "Sender:", "Subject:" and "To:" lines, a refused dialogue giving its code, and a server that
// stops answering costing one time-out.
#include "online/brz_mail.h"

#include <gtest/gtest.h>

#include <string>

#include "online/tbrz_mail_abs.h"
#include "online/tests/smtp_peer.h"

namespace online_test {
namespace {

// The body has bare LF line ends and a lone "." line, the two things the client must change on the
// way out without the reader noticing.
TEST(BrzMailTest, TheReportArrivesWithItsHeaderLinesAndText) {
  TestFolder folder("brz_mail");
  SmtpPeer peer;
  ASSERT_TRUE(peer.Start(folder.path(), "accept"));
  brz_mail mail(peer.port(), 5);
  char error[kMailErrorTextSize];
  // A null character set leaves the type line at "text/plain;" with no charset part.
  ASSERT_TRUE(mail.send_message("example.org", "support@example.org", "support@example.org", "BRZx FATAL ERROR!",
                                "line 1\n.\nline 3", error, nullptr))
      << error;
  const auto messages = peer.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].from, "support@example.org");
  EXPECT_EQ(messages[0].data,
            "Sender: support@example.org\r\nSubject: BRZx FATAL ERROR!\r\nTo: support@example.org\r\n"
            "MIME-Version: 1.0\r\nContent-Type: text/plain;\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
            "line 1\r\n.\r\nline 3\r\n");
}

TEST(BrzMailTest, ARefusedRecipientOrNoServerIsAFailure) {
  TestFolder folder("brz_mail_refused");
  SmtpPeer peer;
  ASSERT_TRUE(peer.Start(folder.path(), "refuse_rcpt"));
  char error[kMailErrorTextSize];
  EXPECT_FALSE(brz_mail(peer.port(), 5).send_message("example.org", "a@example.org", "b@example.org", "s", "t",
                                                     error, "Windows-1251"));
  // The code of the server's refusal reaches the caller inside the text.
  EXPECT_STREQ(error, "send mail error 550");
  // Nothing listens on the free port, so this fails before any SMTP command, and the reused buffer
  // must get the new reason.
  EXPECT_FALSE(brz_mail(brz_test::FreePort(), 5).send_message("example.org", "a@example.org", "b@example.org", "s",
                                                              "t", error, nullptr));
  EXPECT_STREQ(error, "mail connection error!");
}

TEST(BrzMailTest, AServerThatStopsAnsweringCostsOneTimeOut) {
  TestFolder folder("brz_mail_mute");
  SmtpPeer peer;
  ASSERT_TRUE(peer.Start(folder.path(), "mute"));
  char error[kMailErrorTextSize];
  // Created before the send so that its waits are counted.
  TimeOutCounter waits;
  EXPECT_FALSE(brz_mail(peer.port(), 1).send_message("example.org", "a@example.org", "b@example.org", "s", "t",
                                                     error, nullptr));
  EXPECT_STREQ(error, "send mail error 400");
  EXPECT_EQ(waits.count(), 1);
  // The peer notes the close on its own side, so the command list is read only once that entry is
  // there.
  ASSERT_TRUE(peer.AwaitCommand("CLOSED\n"));
  EXPECT_EQ(peer.Commands(), "CONNECT\nEHLO example.org\nCLOSED\n");  // no HELO, VRFY or QUIT
}

}  // namespace
}  // namespace online_test
