// Tests of the SMTP client against aiosmtpd on loopback: the message as it arrives (envelope,
// header lines, body with "." and "QUIT" lines whole), HELO after a refused EHLO, and refusing,
// closing, slow and absent servers, each a failure with its reason and within the time-out.
#include "online/tbrz_mail_abs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "online/tests/smtp_peer.h"
#include "platform/sys_message.h"

namespace online_test {
namespace {

// Runs whole SMTP dialogues between the mail client and a local Python server, and checks both
// ends: the client's result, error text and state, and the messages and command lines the server
// left on disc. A test starts a peer in some mode, prepares a client for its port, sends, and then
// reads the records back. The fixture holds a folder and a peer not yet started; the two
// table-driven tests start a peer of their own for each mode instead. For the length of each test
// a message box hook answers IDOK, so that no box waits for a user.
int quiet_box(WindowHandle, const char*, const char*, unsigned) { return IDOK; }

class MailClientTest : public ::testing::Test {
 protected:
  // The hook set before is kept and put back by the destructor, so a test leaves no hook of its
  // own behind for the next one.
  MailClientTest() : folder_("mail_client") { previous_ = SetMessageBoxHook(quiet_box); }
  ~MailClientTest() override { SetMessageBoxHook(previous_); }

  // A client to the peer: host 127.0.0.1, sender and recipient set, Windows-1251 text.
  void Prepare(TBrzMailAbs* mail, int port, int timeout = 5) {
    mail->set_host("127.0.0.1");
    mail->set_port(port);
    mail->set_timeout(timeout);
    mail->set_from("Office", "office@example.org");
    mail->set_to(nullptr, "user@example.org");
    mail->set_mime(nullptr, "Windows-1251");
  }

  TestFolder folder_;
  SmtpPeer peer_;
  MessageBoxHook previous_ = nullptr;
};

TEST_F(MailClientTest, TheMessageArrivesWholeWithItsHeaderLines) {
  ASSERT_TRUE(peer_.Start(folder_.path(), "accept"));
  char error[kMailErrorTextSize];
  TBrzMailAbs mail(error);
  Prepare(&mail, peer_.port());
  // Each line is a trap: a lone "." would end the DATA phase unless the client doubles it, "QUIT"
  // must pass as text, "..two dots" must not lose a dot, a bare LF must arrive as CRLF, and the
  // last line gets the line end it lacks.
  const std::string body = "first line\r\n.\r\nQUIT\r\n..two dots\nlast";
  // The line break in the subject must be dropped: the rest then joins the Subject line as
  // "HelloBcc: ..." and forms no header line of its own.
  ASSERT_TRUE(mail.SndEMail(body.c_str(), "Hello\r\nBcc: evil@example.org")) << error;
  const auto messages = peer_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].from, "office@example.org");
  ASSERT_EQ(messages[0].recipients.size(), 1u);
  EXPECT_EQ(messages[0].recipients[0], "user@example.org");
  EXPECT_EQ(messages[0].data,
            "FROM:Office<office@example.org>\r\nTO:user@example.org\r\nSubject: HelloBcc: evil@example.org\r\n"
            "MIME-Version: 1.0\r\nContent-Type: text/plain;\r\n\tcharset=\"Windows-1251\";\r\n"
            "Content-Transfer-Encoding: 8bit\r\n\r\n"
            "first line\r\n.\r\nQUIT\r\n..two dots\r\nlast\r\n");
  const std::string commands = peer_.Commands();
  EXPECT_NE(commands.find("EHLO 127.0.0.1\n"), std::string::npos);
  EXPECT_NE(commands.find("MAIL FROM:<office@example.org>\n"), std::string::npos);
  EXPECT_NE(commands.find("RCPT TO:<user@example.org>\n"), std::string::npos);
  // The search resumes one byte past the first RCPT, so a second recipient command anywhere after
  // it would be found.
  EXPECT_EQ(commands.find("RCPT", commands.find("RCPT") + 1), std::string::npos);
  EXPECT_NE(commands.find("QUIT\n"), std::string::npos);
}

TEST_F(MailClientTest, ABodyWithLinesTooLongForSmtpArrivesWholeInQuotedPrintable) {
  ASSERT_TRUE(peer_.Start(folder_.path(), "accept"));
  // 20,000 bytes on one line: Windows-1251 letters, "=", blanks, dots and a final blank.
  std::string line;
  // Seven pieces make 8 + 6 * 12 = 80 bytes, so 250 rounds give exactly 20,000; the two statements
  // after the loop keep the length and the final blank even if the pieces change.
  for (int i = 0; line.size() < 20000; ++i) line += i % 7 == 0 ? ". =\xcf\xe8\xe2\xee " : "steel\tpipes ";
  line.resize(20000);
  line.back() = ' ';
  const std::string body = "first\r\n" + line + "\r\n.\r\nlast";
  char error[kMailErrorTextSize];
  TBrzMailAbs mail(error);
  Prepare(&mail, peer_.port());
  ASSERT_TRUE(mail.SndEMail(body.c_str(), "subject")) << error;
  const auto messages = peer_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].data.find("\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"), std::string::npos);
  // The decoded body is compared, since the raw data holds the encoded form; the added CRLF is the
  // line end the client gives to the unfinished last line.
  EXPECT_EQ(messages[0].body, body + "\r\n");
}

TEST_F(MailClientTest, AControlByteInAnAddressNeverReachesACommand) {
  ASSERT_TRUE(peer_.Start(folder_.path(), "accept"));
  TBrzMailAbs mail(nullptr);
  Prepare(&mail, peer_.port());
  mail.set_to("Name\r\nBcc: x@y", "user@exam\r\nple.org");
  ASSERT_TRUE(mail.SndEMail("text", "s"));
  mail.set_to(nullptr, "a@example.org>\r\nRCPT TO:<other@example.org");
  // The result of this send is left open; what counts is that the server still holds one message
  // and read no RCPT line for the other address.
  mail.SndEMail("text", "s");
  const auto messages = peer_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  ASSERT_EQ(messages[0].recipients.size(), 1u);
  EXPECT_EQ(messages[0].recipients[0], "user@example.org");
  EXPECT_NE(messages[0].data.find("TO:NameBcc: x@y<user@example.org>\r\n"), std::string::npos);
  EXPECT_EQ(messages[0].data.find("\r\nBcc:"), std::string::npos);
  EXPECT_EQ(peer_.Commands().find("\nRCPT TO:<other"), std::string::npos);
}

TEST_F(MailClientTest, ARefusedEhloIsFollowedByHelo) {
  ASSERT_TRUE(peer_.Start(folder_.path(), "refuse_ehlo"));
  char error[kMailErrorTextSize];
  TBrzMailAbs mail(error);
  Prepare(&mail, peer_.port());
  ASSERT_TRUE(mail.SndEMail("text", "subject")) << error;
  EXPECT_EQ(peer_.Messages().size(), 1u);
  EXPECT_NE(peer_.Commands().find("HELO 127.0.0.1\n"), std::string::npos);
}

TEST_F(MailClientTest, ARefusedRecipientGivesTheServersReply) {
  ASSERT_TRUE(peer_.Start(folder_.path(), "refuse_rcpt"));
  char error[kMailErrorTextSize];
  TBrzMailAbs mail(error);
  Prepare(&mail, peer_.port());
  EXPECT_FALSE(mail.SndEMail("text", "subject"));
  // The text is made of the reply code, the server's own words and the recipient that was refused.
  EXPECT_STREQ(error, "550 - 5.1.1 mailbox unavailable TO:user@example.org");
  EXPECT_TRUE(peer_.Messages().empty());
}

TEST_F(MailClientTest, FailingServersEndTheDialogueWithinTheTimeOut) {
  struct Case {
    const char* mode;
    const char* error;
  } cases[] = {
      {"greeting_421", "421 - 4.3.2 service not available"},
      {"close", nullptr},
      {"slow", "Connection timed out."},
  };
  for (const Case& c : cases) {
    SmtpPeer peer;
    // The server's delay of 20 seconds is far above the client's time-out of 2 and the bound of
    // 10, so a client that waited for the slow answer would fail the test.
    ASSERT_TRUE(peer.Start(folder_ / c.mode, c.mode, 20)) << c.mode;
    char error[kMailErrorTextSize];
    TBrzMailAbs mail(error);
    Prepare(&mail, peer.port(), 2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(mail.SndEMail("text", "subject")) << c.mode;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.mode;
    // A null error in the table means that the wording is free, but some text must be there.
    if (c.error != nullptr) {
      EXPECT_STREQ(error, c.error) << c.mode;
    } else {
      EXPECT_NE(error[0], '\0') << c.mode;
    }
    // The std::string makes this a comparison of text, not of pointers; only the greeting that was
    // received leaves its code behind.
    EXPECT_EQ(mail.reply_code(), c.mode == std::string("greeting_421") ? 421 : kNoReplyCode) << c.mode;
    EXPECT_FALSE(mail.connected()) << c.mode;
    EXPECT_TRUE(peer.Messages().empty()) << c.mode;
  }
}

TEST_F(MailClientTest, ASilentServerCostsOneTimeOutAndNothingIsSaidAfterIt) {
  struct Case {
    const char* mode;
    const char* commands;  // what the server read
  } cases[] = {
      {"silent", "CONNECT\nCLOSED\n"},              // no greeting
      {"mute", "CONNECT\nEHLO 127.0.0.1\nCLOSED\n"},  // a greeting, then no reply: no HELO, no QUIT
  };
  for (const Case& c : cases) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.Start(folder_ / c.mode, c.mode)) << c.mode;
    char error[kMailErrorTextSize];
    TBrzMailAbs mail(error);
    Prepare(&mail, peer.port(), 1);
    // Made after the peer has started, so only receives from here on count; the constructor also
    // sets the shared count back to zero for each case.
    TimeOutCounter waits;
    EXPECT_FALSE(mail.SndEMail("text", "subject")) << c.mode;
    EXPECT_STREQ(error, "Connection timed out.") << c.mode;
    // A HELO or QUIT tried after the first time-out would wait for a reply as well and raise the
    // count to 2.
    EXPECT_EQ(waits.count(), 1) << c.mode;
    EXPECT_TRUE(mail.timed_out()) << c.mode;
    EXPECT_FALSE(mail.connected()) << c.mode;
    // The server writes its log in another process, so the closing line may come after the client
    // has returned; the whole log is compared only once that line is there.
    ASSERT_TRUE(peer.AwaitCommand("CLOSED\n")) << c.mode;
    EXPECT_EQ(peer.Commands(), c.commands);
  }
}

TEST_F(MailClientTest, NoServerOrNoHostIsAFailureWithItsText) {
  char error[kMailErrorTextSize];
  {
    TBrzMailAbs mail(error);
    // Nothing listens on a port just found free, so the connection is refused at once.
    Prepare(&mail, brz_test::FreePort());
    EXPECT_FALSE(mail.SndEMail("text", "subject"));
    EXPECT_STREQ(error, "Connection refused.");
  }
  {
    TBrzMailAbs mail(error);
    Prepare(&mail, 25);
    mail.set_host("");
    EXPECT_FALSE(mail.SndEMail("text", "subject"));
    EXPECT_STREQ(error, "NO DOMAIN!");
  }
  {
    TBrzMailAbs mail(error);
    Prepare(&mail, 25);
    // Sender and port are both missing here; the text expected is the one about the port.
    mail.set_from(nullptr, "");
    mail.set_port(0);
    EXPECT_FALSE(mail.SndEMail("text", "subject"));
    EXPECT_STREQ(error, "ZERO PORT NUMBER!");
  }
  EXPECT_EQ(socket_error_or_unknown(12345), "unknown win_lib_err value! (err=12345)");
}

}  // namespace
}  // namespace online_test
