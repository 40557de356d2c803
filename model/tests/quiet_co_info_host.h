// A host of the company facade for runs without a page (exports, benchmarks): no statistics, no
// scripts, the desktop run mode, the whole database, the export captions' Russian defaults.
#ifndef BRZ_MODEL_TESTS_QUIET_CO_INFO_HOST_H_
#define BRZ_MODEL_TESTS_QUIET_CO_INFO_HOST_H_

#include <string>

#include "model/co_info_host.h"

namespace company_test {

class quiet_co_info_host : public brz9_co_info_host {
 public:
  void stat_event(int32_t) override {}
  void stat_value(int32_t, const char*) override {}
  void stat_long(int32_t, int32_t) override {}
  void stat_end() override {}
  void command_script(std::string* out, const char*, bool) override { out->clear(); }
  int32_t next_element_number() override { return 0; }
  int32_t run_mode() override { return 6; }
  bool to_page_utf8(const char*, std::string*) override { return false; }
  bool user_registered() override { return true; }
  int32_t current_geo() override { return -1; }
  bool field_caption(int32_t, uint8_t*, std::string*) override { return false; }
  bool search_mode_caption(int32_t, uint8_t*, std::string*, bool) override { return false; }
};

}  // namespace company_test

#endif  // BRZ_MODEL_TESTS_QUIET_CO_INFO_HOST_H_
