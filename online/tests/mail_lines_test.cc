// Tests of the wire forms of mail texts: control bytes out of header values, CR LF lines and
// dot-stuffing of bodies, quoted-printable for bodies whose lines are too long.
#include "online/mail_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MailLinesTest, HeaderValuesLoseEveryControlByte) {
  // CR and LF are dropped and not replaced, so "Bcc:" joins the value before it and cannot begin a
  // header line.
  EXPECT_EQ(mail_header_value("RU:77\r\nBcc: a@b"), "RU:77Bcc: a@b");
  // A tab becomes a space, other control bytes vanish. The literal is split because "\x7fc" would
  // be read as one escape.
  EXPECT_EQ(mail_header_value("a\tb\x01\x7f" "c"), "a bc");
  EXPECT_EQ(mail_header_value("\xc8\xec\xff"), "\xc8\xec\xff");  // code-page letters stay
  EXPECT_EQ(mail_header_value(nullptr), "");
}

TEST(MailLinesTest, BodiesGetCrLfLinesAndDoubledDots) {
  // LF, CR and CR LF each count as one line end, and a last line without one gets it. A dot is
  // doubled at the start of a line, not within it, so a lone "." cannot end the mail early.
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
  // This form changes line ends alone: the dot stays single and no end is added.
  EXPECT_EQ(mail_crlf_lines(".a\nb"), ".a\r\nb");
}

TEST(MailLinesTest, LongLinesAreFoundByTheirLength) {
  EXPECT_FALSE(mail_has_long_line(""));
  // The limit of 998 does not count the CR LF.
  EXPECT_FALSE(mail_has_long_line(std::string(998, 'a') + "\r\n" + std::string(998, 'b')));
  EXPECT_TRUE(mail_has_long_line("a\r\n" + std::string(999, 'b') + "\r\nc"));
  EXPECT_TRUE(mail_has_long_line(std::string(999, 'b')));
}

TEST(MailLinesTest, QuotedPrintableKeepsLinesShortAndBytesExact) {
  // Spaces and tabs are encoded at a line's end and kept elsewhere. 77 characters break after 75
  // because the "=" is the 76th. An escape is not split: 74 + 3 would be 77, so "=C0" moves down
  // whole. A break can put a dot at the start of a line, so dots are to be doubled after this
  // step.
  struct Case {
    std::string lines;
    std::string quoted;
  } cases[] = {
      {"a=b\r\n", "a=3Db\r\n"},
      {"\xc0\xff end \r\ntab\t\r\n", "=C0=FF end=20\r\ntab=09\r\n"},
      {std::string(76, 'x'), std::string(76, 'x')},
      {std::string(77, 'x'), std::string(75, 'x') + "=\r\nxx"},
      {std::string(74, 'x') + "\xc0", std::string(74, 'x') + "=\r\n=C0"},
      {".\r\n" + std::string(75, ' ') + ".y", ".\r\n" + std::string(75, ' ') + "=\r\n.y"},
  };
  for (const Case& c : cases) EXPECT_EQ(mail_quoted_printable(c.lines), c.quoted) << c.lines;
  // No line of a long text passes the limit.
  const std::string quoted = mail_quoted_printable(std::string(5000, '\xe0') + "\r\n" + std::string(3000, '='));
  EXPECT_FALSE(mail_has_long_line(quoted));
  size_t start = 0;
  // Measures each line up to its CR LF, which is not part of the length.
  for (size_t end; (end = quoted.find("\r\n", start)) != std::string::npos; start = end + 2) {
    EXPECT_LE(end - start, kQuotedPrintableLineBytes);
  }
}

}  // namespace
