// Reading the request state from the request fields and writing it back as hidden fields.
#include "engine/request_state.h"

#include <cstdio>

#include "text/log_file.h"
#include "text/str_primitives.h"

namespace {

// Copies text into a state field of size bytes, cutting (and logging) what does not fit.
void CopyState(char* field, size_t size, const char* text, const char* field_name) {
  // A result of 0 means the text was cut; the log line then gives the characters kept, 31 for a
  // field of 32 bytes.
  if (StrCheckCopy(field, text != nullptr ? text : "", size) == 0) {
    char line[96];
    std::snprintf(line, sizeof(line), "brz_request_state: %s cut to %d characters", field_name,
                  static_cast<int>(size - 1));
    Brz_WriteToLogFile(line);
  }
}

}  // namespace

brz_request_state::brz_request_state(request_fields_owner* user) : usr_data_parcer(user) {
  // The state members have no initialisers of their own, so this call gives them their first
  // values.
  reset_request_state();
}

void brz_request_state::reset_request_state() {
  zone_name_[0] = '\0';
  sub_command_[0] = '\0';
  list_name_[0] = '\0';
  list_operation_[0] = '\0';
  // The page numbers are -1 only until a request is parsed; parse_request_state reads a missing
  // page as 0.
  list_page_ = -1;
  document_page_ = -1;
  current_item_ = -1;
  reset_command();
}

void brz_request_state::set_zone_name(const char* text) { CopyState(zone_name_, sizeof(zone_name_), text, "ZONE"); }

void brz_request_state::set_sub_command(const char* text) {
  CopyState(sub_command_, sizeof(sub_command_), text, "CMD");
}

void brz_request_state::set_list_name(const char* text) { CopyState(list_name_, sizeof(list_name_), text, "CHFL"); }

void brz_request_state::set_list_operation(const char* text) {
  CopyState(list_operation_, sizeof(list_operation_), text, "ULOP");
}

const char* brz_request_state::parse_request_state() {
  // The command is parsed before the fields are fetched, and its name is kept to be returned at
  // the end.
  const char* command = parse_usr_data();
  const DecodInput* fields = current_fields();
  auto field = [fields](const char* name, const char* default_text) {
    // Without request fields the defaults apply: empty texts, pages 0 and item -1.
    return fields != nullptr ? fields->Find(name, default_text) : default_text;
  };
  set_zone_name(field("ZONE", ""));
  set_sub_command(field("CMD", ""));
  set_list_name(field("CHFL", ""));
  set_list_operation(field("ULOP", ""));
  list_page_ = text_to_long(field("CLPg0", "0"));
  document_page_ = text_to_long(field("CLPg1", "0"));
  // A missing CITM gives -1, no item, while one that is present but not a number gives 0.
  current_item_ = text_to_long(field("CITM", "-1"));
  return command;
}

bool brz_request_state::write_state_fields() {
  // Holds the longest value, "-2147483648", with its NUL. The buffer is reused for the three
  // numbers, so set_hidden_field must copy the value and not keep the pointer.
  char number[16];
  set_hidden_field("ZONE", zone_name_);
  set_hidden_field("CHFL", list_name_);
  set_hidden_field("ULOP", list_operation_);
  std::snprintf(number, sizeof(number), "%d", static_cast<int>(list_page_));
  set_hidden_field("CLPg0", number);
  std::snprintf(number, sizeof(number), "%d", static_cast<int>(document_page_));
  set_hidden_field("CLPg1", number);
  std::snprintf(number, sizeof(number), "%d", static_cast<int>(current_item_));
  set_hidden_field("CITM", number);
  return true;
}
