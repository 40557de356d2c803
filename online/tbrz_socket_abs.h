// TBrzSocketAbs: a blocking TCP client to one host and port, with a time-out for the connect and
// for every receive; connection failures are reported through report_error with the socket's
// error text.
#ifndef BRZ_ONLINE_TBRZ_SOCKET_ABS_H_
#define BRZ_ONLINE_TBRZ_SOCKET_ABS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/tcp_socket.h"

// Bytes of the host name buffer.
inline constexpr size_t kSocketHostSize = 512;
// Seconds a connect or a reply waits unless told otherwise.
inline constexpr int kSocketDefaultTimeout = 30;

class TBrzSocketAbs {
 public:
  TBrzSocketAbs() = default;
  // Closes a socket that is still open.
  virtual ~TBrzSocketAbs();
  TBrzSocketAbs(const TBrzSocketAbs&) = delete;
  TBrzSocketAbs& operator=(const TBrzSocketAbs&) = delete;

  // Shows the text in a system-modal warning box (standard error without a window) and logs it.
  virtual void report_error(const char* text);

  void set_port(int port) { port_ = port; }
  int port() const { return port_; }
  // Seconds the connect and each receive wait (below 1: the system's own limits).
  void set_timeout(int seconds) { timeout_ = seconds; }
  int timeout() const { return timeout_; }
  int reply_code() const { return reply_code_; }
  bool connected() const { return connected_; }
  const char* host() const { return host_; }
  // The socket code of the last failure (0 when none).
  int last_error() const { return connection_.error(); }

 protected:
  // Connects to the host and port: "NO DOMAIN!" for an empty host, "ZERO PORT NUMBER!" for port
  // 0, else the socket's error text of a failed lookup or connect, each through report_error.
  bool connect_socket();
  void close_socket();

  brz::net::TcpConnection connection_;
  char host_[kSocketHostSize] = {};
  bool connected_ = false;
  int port_ = 80;
  int reply_code_ = 0;
  int timeout_ = kSocketDefaultTimeout;
};

// The text of a socket code: the table's, or "unknown win_lib_err value! (err=<code>)".
std::string socket_error_or_unknown(int code);

#endif  // BRZ_ONLINE_TBRZ_SOCKET_ABS_H_
