// The fixture of the site's search tests: a 60-company demonstration edition (with the edition's
// own static pages) opened through the engine's front, and a list that keeps company numbers.
#ifndef BRZ_SITE_TESTS_SEARCH_FIXTURE_H_
#define BRZ_SITE_TESTS_SEARCH_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "model/company_map.h"
#include "pages/tests/search_test_support.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/tests/program_fixture.h"
#include "storage/coding.h"

namespace site_test {

using search_test::NumberList;

inline std::set<int32_t> Numbers(const NumberList& list) { return {list.numbers.begin(), list.numbers.end()}; }

class SearchSiteTest : public ProgramTest {
 protected:
  void SetUp() override {
    if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
    std::string error;
    ASSERT_TRUE(BuildDemoDatabase(60, &error, DemoSources())) << error;
    // The edition's own static pages, as the program folder's assembly puts them there.
    sfs::copy(SourceDir() + "/pages/templates/edition", program_ + "/db/e00000001",
              sfs::copy_options::recursive | sfs::copy_options::overwrite_existing);
    ASSERT_TRUE(Start()) << front_.reason();
    Answer("usr_data=OPENDB(disk,e00000001)");
    ASSERT_TRUE(site()->is_db_open());
  }
  // The folder of the demonstration sources the edition is built from ("": the project's demo/).
  virtual std::string DemoSources() { return ""; }
  brz9_2007* site() { return front_.application()->site_object(); }
  std::string Answer(const std::string& request) { return ReadFile(front_.answer(request)); }
  static bool Has(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }

  // The label and number of the company at a map index.
  void CompanyAt(int64_t index, std::string* label, int32_t* number) {
    zeq_map* map = site()->get_map();
    ASSERT_NE(map, nullptr);
    const char* record = map->record_at(index);
    ASSERT_NE(record, nullptr);
    *label = std::string(record, strnlen(record, 16));
    *number = DecodeInt32(record + 16);
  }
};

}  // namespace site_test

#endif  // BRZ_SITE_TESTS_SEARCH_FIXTURE_H_
