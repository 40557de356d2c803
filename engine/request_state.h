// The view state that every page sends back with its request (ZONE, CMD, CHFL, ULOP, CLPg0, CLPg1,
// CITM) beside the parsed command, and its writing into the answer page as hidden fields.
#ifndef BRZ_ENGINE_REQUEST_STATE_H_
#define BRZ_ENGINE_REQUEST_STATE_H_

#include <cstddef>
#include <cstdint>

#include "engine/usr_data_parcer.h"

// The command and the request state of the site. The texts keep their buffer sizes: a longer value
// is cut (and logged), never written past its field.
class brz_request_state : public usr_data_parcer {
 public:
  static constexpr size_t kStateTextSize = 32;     // ZONE, CMD, CHFL: at most 31 characters
  static constexpr size_t kListOperationSize = 8;  // ULOP: at most 7 characters

  // The state as the per-request reset leaves it.
  explicit brz_request_state(request_fields_owner* user);
  virtual ~brz_request_state() = default;

  // The per-request reset of the state: the four texts empty, the three numbers -1, the command
  // name and every argument empty.
  void reset_request_state();

  // Parses the command (usr_data_parcer::parse_usr_data), then reads ZONE, CMD, CHFL and ULOP
  // (default empty), CLPg0 and CLPg1 (default 0) and CITM (default -1) from the request fields;
  // a number is the leading decimal part of its text, anything else reads as 0.
  // Gives the command name.
  const char* parse_request_state();

  // Adds the hidden fields ZONE, CHFL, ULOP, CLPg0, CLPg1 and CITM, in this order, through
  // set_hidden_field, the numbers as signed decimals (CMD is not written back). Gives true.
  bool write_state_fields();

  // Adds a hidden field to the page's system hidden fields; the site implements it.
  virtual void set_hidden_field(const char* name, const char* value) = 0;

  // The state fields.
  const char* zone_name() const { return zone_name_; }            // ZONE: the kind of page shown
  const char* sub_command() const { return sub_command_; }        // CMD
  const char* list_name() const { return list_name_; }            // CHFL: the current document list
  const char* list_operation() const { return list_operation_; }  // ULOP: ADD, LIM, EXC or SGD
  int32_t list_page() const { return list_page_; }                // CLPg0: page of the document list
  int32_t document_page() const { return document_page_; }        // CLPg1: page of the one-document view
  int32_t current_item() const { return current_item_; }          // CITM: -1 for none

  // Setters of the texts; a null text empties the field; a longer text is cut and logged.
  void set_zone_name(const char* text);
  void set_sub_command(const char* text);
  void set_list_name(const char* text);
  void set_list_operation(const char* text);
  void set_list_page(int32_t page) { list_page_ = page; }
  void set_document_page(int32_t page) { document_page_ = page; }
  void set_current_item(int32_t item) { current_item_ = item; }

 private:
  char zone_name_[kStateTextSize];
  char sub_command_[kStateTextSize];
  char list_name_[kStateTextSize];
  char list_operation_[kListOperationSize];
  int32_t list_page_;
  int32_t document_page_;
  int32_t current_item_;
};

#endif  // BRZ_ENGINE_REQUEST_STATE_H_
