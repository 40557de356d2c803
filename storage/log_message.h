// log_message: the named text-line reporter that file sets and their users share. A line is
// "[name] " (when there is a name), the texts and an optional number, cut to 1023 characters;
// it goes to the current progress receiver and/or the log file as two flags say.
#ifndef BRZ_STORAGE_LOG_MESSAGE_H_
#define BRZ_STORAGE_LOG_MESSAGE_H_

#include <cstdint>

// Longest name kept; a longer one is cut.
inline constexpr int kLogMessageNameMax = 63;
// Size of a line buffer: the longest line (1023 characters) and its NUL.
inline constexpr int kLogMessageLineSize = 1024;

class log_message {
 public:
  // Named "", lines to the progress receiver only.
  log_message();
  virtual ~log_message() = default;
  log_message(const log_message&) = delete;
  log_message& operator=(const log_message&) = delete;

  // Logs one text.
  virtual void message(const char* text);
  // Logs the two texts joined.
  virtual void message2(const char* text1, const char* text2);
  // Logs the text followed by the number in decimal.
  virtual void message_num(const char* text, int64_t number);
  // Logs "sort: step = <step>, max = <max>".
  virtual void sort_progress(uint64_t step, uint64_t max);

  // Non-zero `status` sends lines to the current progress receiver's PROGRESS_BAR_ACTION,
  // non-zero `log` to the log file.
  void set_outputs(int status, int log);
  int status_output() const { return status_flag_; }
  int log_output() const { return log_flag_; }

  // Sets the name (null counts as empty; cut to kLogMessageNameMax characters).
  void set_name(const char* name);
  const char* name() const { return name_; }

 protected:
  // Builds and sends one line; nothing happens when both outputs are off. Null texts count as
  // empty; `number` null means no number.
  void log_message_write(const char* text1, const char* text2, const int64_t* number);

 private:
  char name_[kLogMessageNameMax + 1];
  char line_[kLogMessageLineSize];
  int status_flag_ = 1;
  int log_flag_ = 0;
};

#endif  // BRZ_STORAGE_LOG_MESSAGE_H_
