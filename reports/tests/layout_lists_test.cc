// The layout lists over a temporary working folder: the default files made once, the lists by
// layout language with their display names, unknown language codes skipped.
#include "reports/layout_lists.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "reports/tests/report_test_support.h"

namespace report_test {
namespace {

// Replaces the fixed "ru,en" of test_reporter with a field, so that a test can change the language
// codes on a reporter that already exists. A change must come before load_layout_lists to count.
class languages_reporter : public test_reporter {
 public:
  using test_reporter::test_reporter;
  void get_languages(std::string* out) override { *out = languages; }
  std::string languages = "ru,en";
};

class LayoutListsTest : public ReportTest {
 protected:
  // The base SetUp has to run first: it makes folder_ and blocks_, and the reporter is built on
  // both.
  void SetUp() override {
    ReportTest::SetUp();
    reporter_ = std::make_unique<languages_reporter>(blocks_.get(), folder_);
  }
  // Directory order is unspecified, hence the sort. The two prefixes keep out the log, the "pdf"
  // folder and other working files; a layout named "odd.env" would be left out too.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("default_", 0) == 0 || name.rfind("usr_", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Gives "title|file" in UTF-8, so that the lists can be compared with literals of this source.
  // Sorting means that the tests say nothing about the order of the lists themselves.
  static std::vector<std::string> Names(const std::vector<layout_entry>& list) {
    std::vector<std::string> names;
    for (const layout_entry& entry : list) names.push_back(utf8(entry.display_name) + "|" + entry.file);
    // The order is by bytes: "my envelope|" comes before "|default_en.env" because "m" is 0x6D and
    // "|" is 0x7C, and Cyrillic letters follow both, as their UTF-8 bytes start at 0xD0.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Only the title goes through cp1251; Names turns it back with utf8.
  void WriteLayout(const std::string& name, const std::string& lang, const std::string& title) {
    WriteFile(name, "[rpdata]\r\nbrz9_reporter=1\r\nlang=" + lang + "\r\nreport_name=" +
                        cp1251(title) + "\r\n");
  }

  std::unique_ptr<languages_reporter> reporter_;
};

TEST_F(LayoutListsTest, TheFirstLoadMakesTheEightDefaultFilesAndTheSecondNone) {
  reporter_->load_layout_lists();
  std::vector<std::string> expected = {"default_en.adr", "default_en.env", "default_en.frm",
                                       "default_en.lbl", "default_ru.adr", "default_ru.env",
                                       "default_ru.frm", "default_ru.lbl"};
  EXPECT_EQ(Files(), expected);
  // The time is taken before the second load: a rewrite with the same bytes would pass the
  // comparison of contents but not this one.
  auto written = std::filesystem::last_write_time(Path("default_ru.env"));
  std::string bytes = ReadFile("default_ru.env");
  reporter_->load_layout_lists();
  EXPECT_EQ(Files(), expected);
  EXPECT_EQ(std::filesystem::last_write_time(Path("default_ru.env")), written);
  EXPECT_EQ(ReadFile("default_ru.env"), bytes);
  // The numbers follow the order of "ru,en": 18 for Russian, 2 for English.
  EXPECT_EQ(reporter_->layouts().languages, (std::vector<uint8_t>{18, 2}));
  EXPECT_EQ(reporter_->layouts().labels_file, "default_ru.lbl");
  EXPECT_EQ(reporter_->layouts().address_file, "default_ru.adr");
}

TEST_F(LayoutListsTest, TheLayoutLanguageChoosesTheEntriesAndAllLanguagesNameThem) {
  WriteLayout("usr_0000_ru.env", "ru", "мой конверт");
  WriteLayout("usr_0000_en.env", "en", "my envelope");
  // Its code "zz" belongs to no listed language, so the file is missing from both one-language
  // lists and turns up with "(NOT used)" when all languages are shown.
  WriteLayout("odd.env", "zz", "без языка");
  reporter_->load_layout_lists();
  EXPECT_EQ(Names(reporter_->layouts().envelopes),
            (std::vector<std::string>{"конверт|default_ru.env", "мой конверт|usr_0000_ru.env"}));
  reporter_->set_layout_language(2);
  reporter_->load_layout_lists();
  EXPECT_EQ(Names(reporter_->layouts().envelopes),
            (std::vector<std::string>{"my envelope|usr_0000_en.env", "|default_en.env"}));
  EXPECT_EQ(reporter_->layouts().labels_file, "default_en.lbl");
  // Zero shows the layouts of all languages, and each display name then ends with its language in
  // brackets.
  reporter_->set_layout_language(0);
  reporter_->load_layout_lists();
  EXPECT_EQ(Names(reporter_->layouts().envelopes),
            (std::vector<std::string>{" (English)|default_en.env",
                                      "my envelope (English)|usr_0000_en.env",
                                      "без языка (NOT used)|odd.env",
                                      "конверт (Russian)|default_ru.env",
                                      "мой конверт (Russian)|usr_0000_ru.env"}));
  EXPECT_EQ(reporter_->layouts().forms.size(), 2u);
  // The interface language names the labels and address files when all languages are shown.
  EXPECT_EQ(reporter_->layouts().labels_file, "default_ru.lbl");
}

TEST_F(LayoutListsTest, AnUnknownLanguageCodeIsSkippedEntirely) {
  // Two items must drop out: the unknown "qq" and the empty one after the last comma. Four files
  // remain, one each of adr, env, frm and lbl for Russian.
  reporter_->languages = "ru,qq,";
  reporter_->load_layout_lists();
  EXPECT_EQ(reporter_->layouts().languages, (std::vector<uint8_t>{18}));
  EXPECT_EQ(Files().size(), 4u);
}

TEST_F(LayoutListsTest, LayoutsBeyondTheListsRoomAreLeftOutWithALogLine) {
  // With default_ru.env these 70 files make 71 Russian envelopes, more than kMaxLayoutEntries; the
  // list stops at that size and the log tells of the rest.
  for (int i = 0; i < 70; ++i) WriteLayout("usr_" + std::to_string(1000 + i) + "_ru.env", "ru", "x");
  reporter_->load_layout_lists();
  EXPECT_EQ(reporter_->layouts().envelopes.size(), kMaxLayoutEntries);
  EXPECT_NE(Log().find("layout lists: no room for"), std::string::npos);
}

}  // namespace
}  // namespace report_test
