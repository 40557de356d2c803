// The command of a request: the field usr_data holds a name with an optional argument list,
// NAME(a1,a2,...), with no quoting; string_data_parcer splits the list, usr_data_parcer the field.
#ifndef BRZ_ENGINE_USR_DATA_PARCER_H_
#define BRZ_ENGINE_USR_DATA_PARCER_H_

#include <cstdint>

#include "engine/decod_input.h"

// The user object as the command parser sees it: the holder of the current request's fields.
class request_fields_owner {
 public:
  virtual ~request_fields_owner() = default;
  // The fields of the current request; null when there are none.
  virtual DecodInput* request_fields() = 0;
};

// Splits an argument text at every ',' into at most 128 arguments kept in a 1,024-byte buffer.
// An argument that was not sent reads as the empty text.
class string_data_parcer {
 public:
  static constexpr int32_t kBufferSize = 1024;   // argument text of at most 1,023 bytes; longer is cut
  static constexpr int32_t kMaxArguments = 128;  // later arguments are dropped

  // Allocates the buffer; no arguments.
  string_data_parcer();
  ~string_data_parcer();
  string_data_parcer(const string_data_parcer&) = delete;
  string_data_parcer& operator=(const string_data_parcer&) = delete;

  // Empties the arguments, then copies text (cut to 1,023 bytes, logged) and cuts it at every ','.
  // An empty piece is an argument when more text follows it; a trailing ',' adds none.
  // Gives the last index (-1: no argument).
  int32_t split_arguments(const char* text);
  // Empties the buffer and every argument; last index -1.
  void reset_arguments();

  // Argument i (0-based); the empty text when it was not sent or i is out of range.
  const char* argument(int32_t i) const;
  // The index of the last argument; -1 when there is none.
  int32_t last_argument_index() const { return last_index_; }

 private:
  char* buffer_;
  int32_t last_index_;
  const char* arguments_[kMaxArguments];
};

// The command of the current request, parsed from the field usr_data of the user's request fields.
class usr_data_parcer : public string_data_parcer {
 public:
  // user may be null (then every request has no command).
  explicit usr_data_parcer(request_fields_owner* user);

  // Parses usr_data: the text before its first '(' is the command name (the '(' is overwritten with
  // a zero byte, so usr_data reads as the name from then on); the text after it, up to the first ')'
  // when there is one, is split into the arguments. No field, or no '(', leaves no arguments.
  // Gives the command name (the empty text when there is none).
  const char* parse_usr_data();
  // Empties the command name and the arguments.
  void reset_command();

  // The command name of the last parse; the empty text when there is none.
  const char* command_name() const { return command_name_; }

 protected:
  // The user's current request fields; null when there is no user or no request.
  DecodInput* current_fields() const { return user_ != nullptr ? user_->request_fields() : nullptr; }

 private:
  request_fields_owner* user_;
  const char* command_name_;
};

#endif  // BRZ_ENGINE_USR_DATA_PARCER_H_
