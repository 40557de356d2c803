// brz9j_crr_rqstat: the request-statistics page "rqstat": the search conditions of a month with
// their use counts and users, filtered by the request field "rqstat_kwd", and a navigator over the
// months. The rows are written only for a user who owns all companies or an administrator.
#ifndef BRZ_PAGES_BRZ9J_CRR_RQSTAT_H_
#define BRZ_PAGES_BRZ9J_CRR_RQSTAT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "html/htm_bin_corrector.h"

class OutputSream;
class brz9j_scheme;
class rqstat_conditions_abs;

class brz9j_crr_rqstat : public htm_bin_corrector {
 public:
  static constexpr int32_t kRowLimit = 199;  // last row index shown without a filter
  static constexpr size_t kFilterSize = 1024;

  // The page of the month and year of the command "view_SttPage(rqstat,B,0,<month>,<year>)"
  // (today's month when they are missing); the conditions file is opened here.
  brz9j_crr_rqstat(brz9j_scheme* scheme, int32_t month, int32_t year);
  ~brz9j_crr_rqstat() override;

  bool convert_text(char* destination, int32_t size, const char* source, uint8_t language) override;
  void on_tag(const char* tag, const char* id) override;
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* language) override;

  // The page body: the blocks "statist_rqstat" and "statist_rqstat_input", the table, the month
  // navigator.
  void write_stat_body(OutputSream* out);

  int32_t month() const { return month_; }
  int32_t year() const { return year_; }
  int32_t conditions() const { return conditions_; }

 private:
  // One pass of rows with the filter; the number of rows written.
  int32_t write_rows(std::string* html, const std::string& filter);
  void write_navigator(std::string* html);
  std::string command(const char* text, bool direct);

  int32_t month_;
  int32_t year_;
  int32_t conditions_ = 0;
  brz9j_scheme* scheme_;
  std::unique_ptr<rqstat_conditions_abs> reader_;
  uint8_t opened_ = 0;
  std::string filter_;
};

#endif  // BRZ_PAGES_BRZ9J_CRR_RQSTAT_H_
