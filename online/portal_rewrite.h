// The two readers of a cached portal page, run over it by the HTML tokenizer: proc_base_htm finds
// the page's base address (a base tag's href outside scripts), proc_portal_htm writes the page
// anew with its same-host links turned into portal requests of the engine carrying the session
// token, the token put into the hidden SSr input and the banner script, and the user's display
// name (escaped) into the marked places.
#ifndef BRZ_ONLINE_PORTAL_REWRITE_H_
#define BRZ_ONLINE_PORTAL_REWRITE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "html/html_tokenizer.h"
#include "online/location_info.h"

class page_module_abs;

// What the rewriting needs of the request's user.
class portal_user_abs {
 public:
  virtual ~portal_user_abs() = default;
  virtual const char* session_code() = 0;
  virtual bool is_guest() = 0;
  // The display name and its language; false when there is none.
  virtual bool display_name(char* text, size_t size, uint8_t* language) = 0;
  // The session's temporary folder.
  virtual const char* tmp_folder() = 0;
};

class proc_base_htm : public proc_htm {
 public:
  // Updates the base location.
  explicit proc_base_htm(location_info* base) : base_(base) {}
  void on_attribute(char* tag, char* name, int32_t name_size, char* value, int32_t value_size, char quote) override;
  void on_tag_end(const char* tag) override;
  void put_out(char) override {}

 private:
  location_info* base_;
  bool in_script_ = false;
};

class proc_portal_htm : public proc_htm {
 public:
  static constexpr size_t kPendingMax = 64000;

  // Writes the page into *out; `base` is the page's base location.
  proc_portal_htm(page_module_abs* module, portal_user_abs* user, const location_info& base, std::string* out);
  void on_tag_start() override;
  void on_attribute(char* tag, char* name, int32_t name_size, char* value, int32_t value_size, char quote) override;
  void on_tag_end(const char* tag) override;
  void on_tag_done(const char* tag) override;
  void put_out(char c) override;
  // Writes what is still pending (after the last character).
  void flush() { write_pending(); }

 private:
  void write_pending();
  void rewrite_link(char* value, int32_t value_size);

  page_module_abs* module_;
  portal_user_abs* user_;
  location_info base_;
  std::string* out_;
  bool in_script_ = false;
  std::string pending_;
  std::string div_id_, input_type_, input_name_;
};

// Runs a reader over a page's bytes.
void run_portal_reader(proc_htm* reader, const std::string& page);

#endif  // BRZ_ONLINE_PORTAL_REWRITE_H_
