// brz9_co_info_host: what the company facade (model/co_info.h) asks of the site that shows its
// companies: the session's statistics log, the click scripts of commands, the page's element
// counter, the run mode, the page language's converter, whether the user is registered, the
// geography item the user chose, and the captions of export fields and search modes. The site
// implements it; tests use a fake. (The edition folder of a picture comes from the paid-entry
// database, brz9_PE_db::picture_path.)
#ifndef BRZ_MODEL_CO_INFO_HOST_H_
#define BRZ_MODEL_CO_INFO_HOST_H_

#include <cstdint>
#include <string>

class brz9_co_info_host {
 public:
  virtual ~brz9_co_info_host() = default;

  // The statistics log of the session: starts an event line, adds a key with a text or a number,
  // ends the line (nothing when no record is open).
  virtual void stat_event(int32_t event) = 0;
  virtual void stat_value(int32_t key, const char* text) = 0;
  virtual void stat_long(int32_t key, int32_t number) = 0;
  virtual void stat_end() = 0;

  // The onClick script that sends the command (usr_data) from the page form: without partial a
  // whole-page request into the top frame, with it through the partial-page channel. The site
  // escapes the command for the script's JavaScript string.
  virtual void command_script(std::string* out, const char* command, bool partial) = 0;
  // Adds one to the page's element counter and gives the new value.
  virtual int32_t next_element_number() = 0;
  // The run mode: 1 to 3 the Internet modes, 5 removable media, 6 installed, -1 unknown.
  virtual int32_t run_mode() = 0;
  // Converts a single-byte text into UTF-8 for the site's page language; false (out untouched)
  // when no page language is set.
  virtual bool to_page_utf8(const char* text, std::string* out) = 0;
  // True when the current user is registered (else the facade offers "NEWREG").
  virtual bool user_registered() = 0;
  // The geography item the user chose, -1 for the whole database.
  virtual int32_t current_geo() = 0;

  // The caption of an export field in *language (in: wanted, out: given); false when none.
  virtual bool field_caption(int32_t field, uint8_t* language, std::string* out) = 0;
  // The caption of a search mode (by: the prepositional form) in *language; false when none.
  virtual bool search_mode_caption(int32_t mode, uint8_t* language, std::string* out, bool by) = 0;
};

#endif  // BRZ_MODEL_CO_INFO_HOST_H_
