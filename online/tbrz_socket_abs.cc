// The blocking TCP client of the mail.
#include "online/tbrz_socket_abs.h"

#include <cstdio>

#include "platform/sys_message.h"
#include "text/log_file.h"

std::string socket_error_or_unknown(int code) {
  const char* text = brz::net::socket_error_text(code);
  if (text[0] != '\0') return text;
  // The fixed words take 33 characters and a 32-bit code at most 11, so 64 bytes are enough.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "unknown win_lib_err value! (err=%d)", code);
  return buffer;
}

TBrzSocketAbs::~TBrzSocketAbs() { close_socket(); }

void TBrzSocketAbs::report_error(const char* text) {
  Brz_WriteToLogFile((std::string("TBrzSocketAbs: ") + text).c_str());
  SysMessageBox(nullptr, text, nullptr, MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL);
}

bool TBrzSocketAbs::connect_socket() {
  // A repeated connect starts from a closed connection, which leaves connected_ false on every
  // failing return below.
  close_socket();
  if (host_[0] == '\0') {
    report_error("NO DOMAIN!");
    return false;
  }
  if (port_ == 0) {
    report_error("ZERO PORT NUMBER!");
    return false;
  }
  if (!connection_.Connect(host_, port_, timeout_)) {
    // The code is read before Close(), so the report does not depend on what closing does to it.
    report_error(socket_error_or_unknown(connection_.error()).c_str());
    connection_.Close();
    return false;
  }
  // A later set_timeout() does not reach this connection by itself.
  connection_.SetReceiveTimeout(timeout_);
  connected_ = true;
  return true;
}

void TBrzSocketAbs::close_socket() {
  connection_.Close();
  connected_ = false;
}
