// The request statistics' conditions read from the day log's monthly conditions file.
#ifndef BRZ_PAGES_LG2_CONDS_READER_H_
#define BRZ_PAGES_LG2_CONDS_READER_H_

#include <cstddef>
#include <cstdint>

#include "pages/scheme_site.h"
#include "users/lg2_conds.h"

// Answers each question of rqstat_conditions_abs from the lg2_conds object it owns, passing open,
// the usage queries, the condition text and the user search straight on with only argument order
// and result form adapted.
class lg2_conds_reader : public rqstat_conditions_abs {
 public:
  // REQUIRES: module outlives the reader.
  explicit lg2_conds_reader(users_module_abs* module) : conds_(module) {}

  bool open(int32_t month, int32_t year) override { return conds_.open(month, year); }
  int32_t usage_count() override { return conds_.usage_count(); }
  bool usage_at(int32_t i, int32_t* id, int32_t* count) override {
    *id = conds_.usage_at(i, count);
    // The id doubles as the end mark: -1 means there is no entry at i, and then id and count hold
    // nothing to use.
    return *id != -1;
  }
  bool condition_text(int32_t id, char* buffer, size_t size, uint8_t* language) override {
    return conds_.condition_text(language, buffer, size, id);
  }
  int32_t find_condition_users(int32_t id) override { return conds_.find_condition_users(id); }

 private:
  lg2_conds conds_;
};

#endif  // BRZ_PAGES_LG2_CONDS_READER_H_
