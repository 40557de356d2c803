// The texts of a mail as they go onto the wire: header values and command arguments without
// control bytes, and a body in CR LF lines with every line that starts with "." doubled.
#ifndef BRZ_ONLINE_MAIL_LINES_H_
#define BRZ_ONLINE_MAIL_LINES_H_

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

#endif  // BRZ_ONLINE_MAIL_LINES_H_
