// A reporter whose data source is the database's export fields (their keys and Russian captions)
// in Russian layouts only, for the report benchmarks; what it exports is the benchmark's.
#ifndef BRZ_BENCH_FIELD_REPORTER_H_
#define BRZ_BENCH_FIELD_REPORTER_H_

#include <cstring>
#include <string>

#include "reports/brz9rep_data_order.h"
#include "reports/export_captions.h"
#include "reports/reporter.h"

class ExDBSet;

class field_reporter : public brz9_reporter_abs {
 public:
  field_reporter(ExDBSet* blocks, const std::string& folder)
      : brz9_reporter_abs(blocks, 18, nullptr, folder.c_str(), folder.c_str()) {}

  uint8_t set_language(uint8_t language) override {
    const uint8_t before = interface_language();
    set_interface_language(language);
    return before;
  }
  void get_languages(std::string* out) override { *out = "ru"; }
  bool first_field(int32_t* field) override {
    *field = 0;
    return true;
  }
  bool next_field(int32_t* field) override { return ++*field < kFieldKeyCount; }
  int32_t field_by_name(const char* key) override {
    for (int32_t field = 0; field < kFieldKeyCount; ++field) {
      if (std::strcmp(key, kFieldKeys[field]) == 0) return field;
    }
    return -1;
  }
  const char* field_name(int32_t field) override {
    return field >= 0 && field < kFieldKeyCount ? kFieldKeys[field] : nullptr;
  }
  bool field_caption(int32_t field, uint8_t* language, std::string* out) override {
    *out = ExportFieldCaption(nullptr, field, language);
    return true;
  }
};

#endif  // BRZ_BENCH_FIELD_REPORTER_H_
