// Reading one SMTP reply: its lines up to the last one ("250-" lines continue, "250 " or a bare
// code ends it), the code of that line, and its text.
#ifndef BRZ_ONLINE_SMTP_REPLY_H_
#define BRZ_ONLINE_SMTP_REPLY_H_

#include <cstddef>
#include <string>

#include "platform/tcp_socket.h"

// Code given when no reply came: the connection closed, failed, timed out, or the reply was not
// an SMTP reply or longer than the limit.
inline constexpr int kNoReplyCode = 400;

struct smtp_reply {
  int code = kNoReplyCode;
  std::string text;      // the last line after its code and blank, without the line end
  std::string received;  // every byte read for this reply
  int socket_error = 0;  // the socket's code when the receive failed (0: closed or malformed)
};

// Reads one reply of at most limit bytes; *pending keeps bytes read past its end for the next
// reply. True when a whole reply with a three-digit code was read; else false with the code
// kNoReplyCode.
bool read_smtp_reply(brz::net::TcpConnection* connection, std::string* pending, size_t limit,
                     smtp_reply* reply);

#endif  // BRZ_ONLINE_SMTP_REPLY_H_
