// brz9_report_data_abs: the data source of a report: which fields there are with their keys and
// captions, the languages layouts may have, the name of what is printed, and the export of the
// chosen companies into a temporary file. The site's reporter gives it; tests give their own.
#ifndef BRZ_REPORTS_REPORT_DATA_H_
#define BRZ_REPORTS_REPORT_DATA_H_

#include <cstdint>
#include <string>

#include "reports/report_texts.h"

class ExDBSet;
class report_mission;
class usr_TALK_access;

class brz9_report_data_abs {
 public:
  // The block set (not owned), the user's interface language, the talk source (may be null), the
  // user's own folder and the session's temporary folder.
  brz9_report_data_abs(ExDBSet* blocks, uint8_t interface_language, usr_TALK_access* talk,
                       const char* working_folder, const char* temp_folder);
  virtual ~brz9_report_data_abs() = default;
  brz9_report_data_abs(const brz9_report_data_abs&) = delete;
  brz9_report_data_abs& operator=(const brz9_report_data_abs&) = delete;

  // Switches the interface language; gives the previous one.
  virtual uint8_t set_language(uint8_t language) = 0;
  // The language codes layouts may have, separated by ",".
  virtual void get_languages(std::string* out) = 0;
  virtual bool first_field(int32_t* field) = 0;
  virtual bool next_field(int32_t* field) = 0;
  // The field of a short key, -1 for none; the key of a field, null for none.
  virtual int32_t field_by_name(const char* key) = 0;
  virtual const char* field_name(int32_t field) = 0;
  // The caption in *language (in: asked, out: given); false when none.
  virtual bool field_caption(int32_t field, uint8_t* language, std::string* out) = 0;
  // Writes the chosen companies into a new file of the temporary folder, one company a line;
  // its path in *path. False on failure.
  virtual bool export_to_temp(const char* temp_folder, std::string* path,
                              const char* export_settings, const char* range_settings) = 0;
  virtual bool has_list_name() = 0;
  virtual void list_name(uint8_t* language, std::string* out) = 0;
  virtual int32_t reserved_query10() { return 0; }

  // The language of the values of the exported lines (the user's data language).
  virtual uint8_t output_language() { return interface_language_; }

  // The talk text of the id in the language (the Russian default when the tables have none),
  // transliterated when it came in another language.
  std::string talk_text(const BuiltInText& text, uint8_t language, uint8_t* found = nullptr);

  report_mission* job() const { return job_; }
  void set_job(report_mission* job) { job_ = job; }
  ExDBSet* blocks() const { return blocks_; }
  uint8_t interface_language() const { return interface_language_; }
  void set_interface_language(uint8_t language) { interface_language_ = language; }
  uint8_t layout_language() const { return layout_language_; }
  void set_layout_language(uint8_t language) { layout_language_ = language; }
  usr_TALK_access* talk() const { return talk_; }
  const std::string& working_folder() const { return working_folder_; }
  const std::string& temp_folder() const { return temp_folder_; }

 private:
  report_mission* job_ = nullptr;
  ExDBSet* blocks_;
  uint8_t interface_language_;
  uint8_t layout_language_;
  usr_TALK_access* talk_;
  std::string working_folder_;
  std::string temp_folder_;
};

#endif  // BRZ_REPORTS_REPORT_DATA_H_
