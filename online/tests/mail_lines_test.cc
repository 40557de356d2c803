// Tests of the wire forms of mail texts: control bytes out of header values, CR LF lines and
// dot-stuffing of bodies.
#include "online/mail_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MailLinesTest, HeaderValuesLoseEveryControlByte) {
  EXPECT_EQ(mail_header_value("RU:77\r\nBcc: a@b"), "RU:77Bcc: a@b");
  EXPECT_EQ(mail_header_value("a\tb\x01\x7f" "c"), "a bc");
  EXPECT_EQ(mail_header_value("\xc8\xec\xff"), "\xc8\xec\xff");  // code-page letters stay
  EXPECT_EQ(mail_header_value(nullptr), "");
}

TEST(MailLinesTest, BodiesGetCrLfLinesAndDoubledDots) {
  struct Case {
    const char* body;
    const char* data;
  } cases[] = {
      {"", ""},
      {"one", "one\r\n"},
      {"a\nb\rc\r\nd\r\n", "a\r\nb\r\nc\r\nd\r\n"},
      {".\nQUIT\n", "..\r\nQUIT\r\n"},
      {"x\r\n.\r\n.. y", "x\r\n..\r\n... y\r\n"},
      {"a.b\n.", "a.b\r\n..\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(mail_data_lines(c.body), c.data) << c.body;
  EXPECT_EQ(mail_crlf_lines(".a\nb"), ".a\r\nb");
}

}  // namespace
