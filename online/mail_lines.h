// The texts of a mail as they go onto the wire: header values and command arguments without
// control bytes, a body in CR LF lines with every line that starts with "." doubled, and the
// quoted-printable form of a body whose lines are too long for SMTP.
#ifndef BRZ_ONLINE_MAIL_LINES_H_
#define BRZ_ONLINE_MAIL_LINES_H_

#include <cstddef>
#include <string>

// The text without CR, LF and the other control bytes (below 0x20 and 0x7F; a TAB becomes a
// blank); null gives "".
std::string mail_header_value(const char* text);

// The body as the DATA of a message: every line end (CR LF, a bare LF or a bare CR) becomes
// CR LF, a line that starts with "." gets a second "." in front, and the text ends with CR LF
// (an empty body gives ""). Null gives "".
std::string mail_data_lines(const char* body);

// A text whose bare LF and bare CR line ends become CR LF (no other change); null gives "".
std::string mail_crlf_lines(const char* text);

// Longest line SMTP carries, without its CR LF.
inline constexpr size_t kMailMaxLineBytes = 998;
// Longest line of a quoted-printable body, its soft-break "=" included.
inline constexpr size_t kQuotedPrintableLineBytes = 76;

// True when a line of the CR LF text is longer than kMailMaxLineBytes.
bool mail_has_long_line(const std::string& lines);

// The CR LF text in quoted-printable: "=", control bytes and bytes above 126 as "=XX" (upper-case
// hex), a blank or TAB before a line end as "=20"/"=09", lines broken with a soft "=" so that none
// is longer than kQuotedPrintableLineBytes; its CR LF line ends stay.
std::string mail_quoted_printable(const std::string& lines);

#endif  // BRZ_ONLINE_MAIL_LINES_H_
