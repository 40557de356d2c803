// Splitting the argument list of a command and parsing the command field usr_data.
#include "engine/usr_data_parcer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/log_file.h"
#include "text/str_primitives.h"

namespace {

// Arguments and command names that are absent point here, so callers get a readable text instead
// of null.
const char kEmpty[] = "";

}  // namespace

string_data_parcer::string_data_parcer()
    : buffer_(static_cast<char*>(std::calloc(kBufferSize, 1))), last_index_(-1) {
  for (const char*& slot : arguments_) slot = kEmpty;
  if (buffer_ == nullptr) Brz_WriteToLogFile("string_data_parcer: no memory for the argument buffer");
}

string_data_parcer::~string_data_parcer() { std::free(buffer_); }

void string_data_parcer::reset_arguments() {
  if (buffer_ != nullptr) std::memset(buffer_, 0, kBufferSize);
  last_index_ = -1;
  for (const char*& slot : arguments_) slot = kEmpty;
}

int32_t string_data_parcer::split_arguments(const char* text) {
  reset_arguments();
  if (buffer_ == nullptr || text == nullptr) return last_index_;
  // A result of 0 means the text did not fit; the part that was copied is still split.
  if (StrCheckCopy(buffer_, text, kBufferSize) == 0) {
    Brz_WriteToLogFile("string_data_parcer: argument text cut to 1023 bytes");
  }
  int32_t dropped = 0;
  StrTokState state;
  for (char* token = StrTokFirst(&state, buffer_, ","); token != nullptr; token = StrTokNext(&state, ",")) {
    // Once the slots are full the loop runs on only to count: 130 pieces fill indices 0 to 127 and
    // give dropped = 2.
    if (last_index_ + 1 >= kMaxArguments) {
      ++dropped;
      continue;
    }
    // Only the pointer into buffer_ is stored, so an argument holds until the next split or reset.
    arguments_[++last_index_] = token;
  }
  if (dropped > 0) {
    char line[96];
    std::snprintf(line, sizeof(line), "string_data_parcer: more than %d arguments, %d dropped",
                  static_cast<int>(kMaxArguments), static_cast<int>(dropped));
    Brz_WriteToLogFile(line);
  }
  return last_index_;
}

const char* string_data_parcer::argument(int32_t i) const {
  return i >= 0 && i < kMaxArguments ? arguments_[i] : kEmpty;
}

usr_data_parcer::usr_data_parcer(request_fields_owner* user) : user_(user), command_name_(kEmpty) {}

void usr_data_parcer::reset_command() {
  command_name_ = kEmpty;
  reset_arguments();
}

const char* usr_data_parcer::parse_usr_data() {
  reset_command();
  DecodInput* fields = current_fields();
  char* value = fields != nullptr ? fields->Find("usr_data") : nullptr;
  if (value == nullptr || value[0] == '\0') return command_name_;
  // The name is not copied: it points into the field's own text and must not be used after that
  // text is gone.
  command_name_ = value;
  char* open = std::strchr(value, '(');
  if (open == nullptr) return command_name_;
  *open = '\0';
  char* list = open + 1;
  // The search starts behind the '(', so in "A)B(1,,2)x" the name is "A)B" and the arguments are
  // "1", "" and "2".
  char* close = std::strchr(list, ')');
  if (close != nullptr) *close = '\0';
  split_arguments(list);
  return command_name_;
}
