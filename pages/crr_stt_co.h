// The correctors of the statistics pages: each fills the insertion points, spans and links of its
// page's template blocks. crr_stt_base gives them the page's text conversion and the link of the
// contacts page; crr_sttCo_info is the corrector of the company table's blocks, crr_sttCo_users of
// the users page, crr_sttCo_conds of the company's searches, crr_sttCo_utrace of a user's trace
// and crr_sttCo_uconds of a user's searches. Closing tags are never corrected. Outside texts
// (condition texts, names, users' settings) are HTML-escaped before they go into a span.
#ifndef BRZ_PAGES_CRR_STT_CO_H_
#define BRZ_PAGES_CRR_STT_CO_H_

#include <cstdint>
#include <memory>
#include <string>

#include "html/htm_bin_corrector.h"
#include "storage/fa_priv_ini_file.h"
#include "users/brz9_user_trace.h"
#include "users/lg2_process.h"

class brz9_statistics2;
class stat_pages_site_abs;

class crr_stt_base : public htm_bin_corrector {
 public:
  // REQUIRES: site and stats outlive the corrector (stats may be null).
  crr_stt_base(stat_pages_site_abs* site, brz9_statistics2* stats) : site_(site), stats_(stats) {}

  // The text of a language into the page's UTF-8.
  bool convert_text(char* destination, int32_t size, const char* source, uint8_t language) override;
  // "contacts_ru": the click script of the static page "nyf_addrru".
  void on_tag(const char* tag, const char* id) override;

 protected:
  // Sets the onClick of the element to the query object's last command script.
  void set_command_click();
  // Copies a text into a span (size bytes), HTML-escaped; true.
  static bool span_text(char* text, int32_t size, const char* value, bool escape = true);

  stat_pages_site_abs* site_;
  brz9_statistics2* stats_;
};

// The blocks around the company table.
class crr_sttCo_info : public crr_stt_base {
 public:
  using crr_stt_base::crr_stt_base;
};

// The users page: "co_users_list" writes "co_one_user" for each user of the page.
class crr_sttCo_users : public crr_stt_base {
 public:
  // first and last: the page's items (already clamped to the list).
  crr_sttCo_users(stat_pages_site_abs* site, brz9_statistics2* stats, int32_t first, int32_t last);

  bool on_call(const char* text) override;
  void on_tag(const char* tag, const char* id) override;
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* language) override;

 private:
  // Reads the settings of the user shown; an unknown user leaves them empty.
  void load_user(const char* name);
  std::string setting(const char* key, const char* default_value = "");

  int32_t first_;
  int32_t last_;
  const char* user_ = "";  // the user of the block being written
  bool known_ = false;
  uint8_t language_ = 18;   // the shown user's form language
  std::unique_ptr<fa_PrivIniFile> ini_;
};

// The company's searches: "co_cond_list" writes "one_co_cond" or "one_co_cond_NOUSRs" per search.
class crr_sttCo_conds : public crr_stt_base {
 public:
  crr_sttCo_conds(stat_pages_site_abs* site, brz9_statistics2* stats, int32_t first, int32_t last);

  bool on_call(const char* text) override;
  void on_tag(const char* tag, const char* id) override;
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* language) override;

 private:
  int32_t first_;
  int32_t last_;
  int32_t condition_ = -1;  // the search of the block being written
  int32_t users_ = 0;
};

// A user's trace: "users_processes_list" writes the records of one page.
class crr_sttCo_utrace : public crr_stt_base {
 public:
  // The trace of the user (a checked name) for the query object's user month and year.
  crr_sttCo_utrace(stat_pages_site_abs* site, brz9_statistics2* stats, const char* user);
  ~crr_sttCo_utrace() override;

  bool on_call(const char* text) override;
  void on_tag(const char* tag, const char* id) override;
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* language) override;

  // The item the next page starts at (-1 when the trace ended on this page).
  int32_t next_start() const { return next_start_; }

 private:
  // Writes the records from the start item until a record ends the page.
  void write_records();
  // Writes the blocks of event i of the record read; sets stop when it ends the page.
  void write_event(int32_t i, bool* stop);
  // Writes a block with the event and parameter texts.
  void write_record_block(const char* block, const char* event, const std::string& parameters);

  std::string user_;
  std::unique_ptr<brz9_user_trace> trace_;
  lg2_process reader_;
  int32_t next_start_ = -1;
  std::string event_;       // the event text, in the page's UTF-8
  std::string parameters_;  // the parameter text, in the page's UTF-8
};

// A user's searches: its page is written without insertion points.
class crr_sttCo_uconds : public crr_stt_base {
 public:
  using crr_stt_base::crr_stt_base;
};

#endif  // BRZ_PAGES_CRR_STT_CO_H_
