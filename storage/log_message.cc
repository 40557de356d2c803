// log_message: building a line and sending it to the progress receiver and the log file.
#include "storage/log_message.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/sys_message.h"
#include "text/log_file.h"

namespace {

// Appends text to the line at *used, never past the last character of the buffer.
void Append(char* line, size_t* used, const char* text) {
  if (text == nullptr) return;
  // One byte is kept for the NUL: with 1000 characters used, 23 more fit. As *used never passes
  // 1023, the subtraction cannot wrap.
  size_t room = kLogMessageLineSize - 1 - *used;
  size_t n = std::strlen(text);
  if (n > room) n = room;
  std::memcpy(line + *used, text, n);
  *used += n;
  // Ended after each piece, so the line is a valid string at every step.
  line[*used] = '\0';
}

}  // namespace

log_message::log_message() {
  name_[0] = '\0';
  line_[0] = '\0';
}

void log_message::set_name(const char* name) {
  size_t n = name == nullptr ? 0 : std::strlen(name);
  // The array has one byte more than the longest name, so the NUL at name_[63] still fits.
  if (n > static_cast<size_t>(kLogMessageNameMax)) n = kLogMessageNameMax;
  if (n > 0) std::memcpy(name_, name, n);
  name_[n] = '\0';
}

void log_message::set_outputs(int status, int log) {
  status_flag_ = status;
  log_flag_ = log;
}

void log_message::log_message_write(const char* text1, const char* text2, const int64_t* number) {
  if (status_flag_ == 0 && log_flag_ == 0) return;
  size_t used = 0;
  // Append leaves the line alone for a null text, so without this a call with nothing to add would
  // send the previous line again.
  line_[0] = '\0';
  if (name_[0] != '\0') {
    Append(line_, &used, "[");
    Append(line_, &used, name_);
    Append(line_, &used, "] ");
  }
  Append(line_, &used, text1);
  Append(line_, &used, text2);
  if (number != nullptr) {
    // The longest value, -9223372036854775808, takes 20 characters and the NUL.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%" PRId64, *number);
    Append(line_, &used, digits);
  }
  if (status_flag_ != 0) current_SysMessage()->PROGRESS_BAR_ACTION(line_);
  if (log_flag_ != 0) Brz_WriteToLogFile(line_);
}

void log_message::message(const char* text) { log_message_write(text, nullptr, nullptr); }

void log_message::message2(const char* text1, const char* text2) {
  log_message_write(text1, text2, nullptr);
}

void log_message::message_num(const char* text, int64_t number) {
  // The address of the parameter is enough, as the number is formatted before the call returns.
  log_message_write(text, nullptr, &number);
}

void log_message::sort_progress(uint64_t step, uint64_t max) {
  // Two numbers of 20 digits and the 15 fixed characters make 55, so the text is never cut.
  char text[64];
  std::snprintf(text, sizeof text, "step = %" PRIu64 ", max = %" PRIu64, step, max);
  log_message_write("sort: ", text, nullptr);
}
