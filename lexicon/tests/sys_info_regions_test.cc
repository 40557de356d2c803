// Tests of the region functions over a system-info file: the region list, offices, names in a
// language, and errors queued once.
#include "lexicon/sys_info_regions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/lang_table.h"
#include "text/str_copy.h"
#include "lexicon/tests/sys_info_fixture.h"

namespace {

// Exercises sys_info_regions over ini files that the fixture writes to a temporary patterns
// folder. FakeModule plays the host: it names that folder, supplies the fallback office entry and
// records the errors queued to it. Each test declares the module before the regions object that
// holds its address, so the module is destroyed last. The files are written first, except where
// the test is about a master file that appears later.
class FakeModule : public sys_info_module_abs {
 public:
  explicit FakeModule(std::string patterns) : patterns_(std::move(patterns)) {}
  bool patterns_folder(char* out, size_t size) override {
    StrCheckCopy(out, patterns_.c_str(), size);
    return true;
  }
  void add_error_message(uint8_t language, const char* text) override {
    // Both vectors grow together, so languages[i] belongs to errors[i].
    languages.push_back(language);
    errors.push_back(text);
  }
  const char* fallback_office_entry() override { return "Supplier|help@example.org"; }

  std::vector<uint8_t> languages;
  std::vector<std::string> errors;

 private:
  std::string patterns_;
};

class SysInfoRegionsTest : public SysInfoFixture {
 protected:
  // Starts from first_region() on each call, so a test can list the regions repeatedly. A null
  // first key gives an empty list.
  std::vector<std::string> Regions(sys_info_regions& regions) {
    std::vector<std::string> keys;
    for (const char* key = regions.first_region(); key != nullptr; key = regions.next_region()) {
      keys.push_back(key);
    }
    return keys;
  }
  struct Office {
    bool found;
    std::string name;
    std::string email;
  };
  // The buffers start zeroed, so a failed lookup still gives readable strings. region_office takes
  // the email buffer before the name, the reverse of the order in Office.
  Office OfficeOf(sys_info_regions& regions, const char* key) {
    char name[64] = {};
    char email[64] = {};
    const bool found = regions.region_office(key, email, sizeof(email), name, sizeof(name));
    return {found, name, email};
  }
};

}  // namespace

TEST_F(SysInfoRegionsTest, RegionsAndOffices) {
  WriteInstallation();
  FakeModule module(root_);
  sys_info_regions regions(&module);
  EXPECT_EQ(Regions(regions), std::vector<std::string>{"MS"});
  // "XX" is not in the file, yet it counts as found because the default entry "Head office|A"
  // answers for it. That entry is not listed as a region.
  const Office unknown = OfficeOf(regions, "XX");
  EXPECT_TRUE(unknown.found);
  EXPECT_EQ(unknown.name, "Head office");
  EXPECT_EQ(unknown.email, "A");
  const Office moscow = OfficeOf(regions, "MS");
  EXPECT_TRUE(moscow.found);
  EXPECT_EQ(moscow.name, "Moscow office");
  EXPECT_EQ(moscow.email, "B");
  // Null buffers of size 0 are accepted, so a caller can ask just whether an office exists.
  EXPECT_TRUE(regions.region_office("MS", nullptr, 0, nullptr, 0));
  EXPECT_TRUE(module.errors.empty());
}

TEST_F(SysInfoRegionsTest, FallbackOfficeAndFaultyEntries) {
  // There is no default line here, and the MS entry lacks the "|" between name and email.
  Write("brz9_sys.ini", "[REGIONS]\r\nMS=Moscow office\r\nKV=default\r\n");
  FakeModule module(root_);
  sys_info_regions regions(&module);
  const Office unknown = OfficeOf(regions, "XX");
  EXPECT_TRUE(unknown.found);
  EXPECT_EQ(unknown.name, "Supplier");
  EXPECT_EQ(unknown.email, "help@example.org");
  EXPECT_EQ(OfficeOf(regions, "KV").name, "Supplier");  // an entry "default" means the default
  EXPECT_FALSE(OfficeOf(regions, "MS").found);
  // The repeated call fails again but must not queue a second message.
  EXPECT_FALSE(OfficeOf(regions, "MS").found);
  EXPECT_EQ(module.errors, std::vector<std::string>{"error in section [REGIONS]"});
}

TEST_F(SysInfoRegionsTest, RegionNames) {
  WriteInstallation();
  FakeModule module(root_);
  sys_info_regions regions(&module);
  // region_name takes no size argument, so the array must have exactly this size.
  char name[sys_info_regions::kRegionNameSize];
  EXPECT_EQ(regions.region_name("MS", kLangRussian, name), 1);
  EXPECT_STREQ(name, "Moskva");
  regions.region_name("KV", kLangRussian, name);
  EXPECT_STREQ(name, "KV");  // no name in the file: the key
  EXPECT_TRUE(module.errors.empty());

  // The master declares "en=#", which gives no usable localisation. The call still returns 1, and
  // the name becomes the key "MS", not "Moscow office" from the master.
  EXPECT_EQ(regions.region_name("MS", kLangEnglish, name), 1);
  EXPECT_STREQ(name, "MS");
  regions.region_name("MS", kLangEnglish, name);
  EXPECT_EQ(module.errors,
            std::vector<std::string>{
                "Error in [language_localisations] en=?; declared in: brz9_sys.ini"});
  EXPECT_EQ(module.languages, std::vector<uint8_t>{kLangEnglish});
  EXPECT_EQ(Regions(regions), std::vector<std::string>{"MS"});  // the master again
}

TEST_F(SysInfoRegionsTest, MissingFileIsQueuedOnceAndTriedAgain) {
  FakeModule module(root_);
  sys_info_regions regions(&module);
  EXPECT_EQ(regions.sys_info(), nullptr);
  EXPECT_EQ(regions.first_region(), nullptr);
  EXPECT_FALSE(OfficeOf(regions, "MS").found);
  char name[sys_info_regions::kRegionNameSize];
  regions.region_name("MS", kLangRussian, name);
  EXPECT_STREQ(name, "MS");
  EXPECT_EQ(module.errors,
            std::vector<std::string>{"Can't open file: " + folder_ + "/brz9_sys.ini"});
  // The same regions object now finds the file: an earlier failure silences repeated messages but
  // does not stop later attempts to open it.
  WriteInstallation();
  EXPECT_NE(regions.sys_info(), nullptr);
  EXPECT_EQ(Regions(regions), std::vector<std::string>{"MS"});
}

TEST_F(SysInfoRegionsTest, ListHoldsAtMost1023Characters) {
  std::string master = "[REGIONS]\r\ndefault=H|a\r\n";
  for (int i = 0; i < 300; ++i) master += "k" + std::to_string(100 + i) + "=O|e\r\n";
  Write("brz9_sys.ini", master);
  FakeModule module(root_);
  sys_info_regions regions(&module);
  const std::vector<std::string> keys = Regions(regions);
  ASSERT_EQ(keys.size(), 204u);  // 204 keys of 4 characters and 203 commas fill 1,019 of 1,023
  // Keys run from k100, so the 204th is k303. One more would need a comma and 4 characters, 1,024
  // in all, so it is left out whole.
  EXPECT_EQ(keys.back(), "k303");
}
