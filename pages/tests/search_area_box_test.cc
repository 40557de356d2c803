// Tests of the search area's country and region selector: the region script is kept between pages
// under the scheme's key, and between processes in a file under the scheme's file key, made afresh
// when the key changes or when the scheme gives none.
#include "pages/search_area_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pages/brz9j_scheme.h"
#include "pages/tests/scheme_fixtures.h"

namespace {

using pages_test::SchemeTest;

// The desktop scheme over two countries of its own, the first with two regions; it counts the
// walks of the regions and keys the script by the current region (or gives no key).
class GeographyScheme : public brz9j_scheme {
 public:
  using brz9j_scheme::brz9j_scheme;
  bool first_country(char* code, uint8_t* language, char* name, size_t size) override {
    country_ = 0;
    return next_country(code, language, name, size);
  }
  bool next_country(char* code, uint8_t* language, char* name, size_t size) override {
    if (country_ >= 2) return false;
    StrCheckCopy(code, country_ == 0 ? "RU" : "BY", 16);
    StrCheckCopy(name, country_ == 0 ? "Russia" : "Belarus", size);
    *language = 2;
    ++country_;
    return true;
  }
  bool first_region(const char* country, char* region, uint8_t* language, char* name, size_t size) override {
    ++walks;
    region_ = std::string(country) == "RU" ? 0 : 2;
    return next_region(region, language, name, size);
  }
  bool next_region(char* region, uint8_t* language, char* name, size_t size) override {
    if (region_ >= 2) return false;
    StrCheckCopy(region, region_ == 0 ? "RU:77" : "RU:78", 16);
    StrCheckCopy(name, region_ == 0 ? "Moscow" : "St Petersburg", size);
    *language = 2;
    ++region_;
    return true;
  }
  bool is_current_region(const char* code) override { return current == code; }
  bool region_script_key(std::string* key) override {
    if (!keyed) return false;
    *key = "test " + current;
    return true;
  }

  bool region_script_file_key(std::string* key, std::string* folder) override {
    if (file_folder.empty()) return false;
    *key = "file " + current;
    *folder = file_folder;
    return true;
  }

  std::string current = "RU:77";
  bool keyed = true;
  std::string file_folder;
  int walks = 0;

 private:
  int country_ = 0;
  int region_ = 0;
};

class SearchAreaBoxTest : public SchemeTest {
 protected:
  std::string Run(GeographyScheme* scheme) {
    Search_area_box box(scheme);
    return RunTemplate(&box, "<div id=\"Search_area_box\"><select id=\"select_regn\"></select></div>");
  }
  std::unique_ptr<GeographyScheme> Scheme(brz_page_abs* page) {
    return std::make_unique<GeographyScheme>(page, scheme_site_.get(), false);
  }
};

TEST_F(SearchAreaBoxTest, TheRegionScriptIsKeptUnderItsKeyAndMadeAgainForAnother) {
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  auto scheme = Scheme(&page);
  scheme->current = "RU:78";  // a key no other test uses
  const std::string first = Run(scheme.get());
  EXPECT_NE(first.find("el_Regn.options[2]=new Option('St Petersburg','RU:78');"
                       "\r\nel_Regn.options[2].selected=true;}"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("if (country == 'BY') {}"), std::string::npos) << first;
  EXPECT_EQ(scheme->walks, 2);
  // Another page of the same key: the same bytes without a walk.
  auto again = Scheme(&page);
  again->current = "RU:78";
  EXPECT_EQ(Run(again.get()), first);
  EXPECT_EQ(again->walks, 0);
  // Another current region is another key: walked, and the mark moves.
  again->current = "RU:77b";
  const std::string other = Run(again.get());
  EXPECT_EQ(again->walks, 2);
  EXPECT_EQ(other.find(".selected=true"), std::string::npos) << other;
  // Without a key every page walks.
  again->keyed = false;
  again->current = "RU:78";
  EXPECT_EQ(Run(again.get()), first);
  EXPECT_EQ(Run(again.get()), first);
  EXPECT_EQ(again->walks, 6);
}

TEST_F(SearchAreaBoxTest, TheRegionScriptIsKeptInAFileForTheNextProcess) {
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  const std::string folder = root_ + "/kept";
  std::filesystem::create_directories(folder);
  // Without a key of this process, as a process that answers one page.
  auto scheme = Scheme(&page);
  scheme->keyed = false;
  scheme->file_folder = folder;
  const std::string first = Run(scheme.get());
  EXPECT_EQ(scheme->walks, 2);
  EXPECT_NE(first.find("el_Regn.options[1]=new Option('Moscow','RU:77');"
                       "\r\nel_Regn.options[1].selected=true;"),
            std::string::npos)
      << first;
  auto next = Scheme(&page);
  next->keyed = false;
  next->file_folder = folder;
  EXPECT_EQ(Run(next.get()), first);
  EXPECT_EQ(next->walks, 0);
  // Another current region is another key: walked, and the mark moves; then both are found.
  next->current = "RU:78";
  const std::string other = Run(next.get());
  EXPECT_EQ(next->walks, 2);
  EXPECT_NE(other.find("el_Regn.options[2].selected=true;"), std::string::npos) << other;
  next->current = "RU:77";
  EXPECT_EQ(Run(next.get()), first);
  next->current = "RU:78";
  EXPECT_EQ(Run(next.get()), other);
  EXPECT_EQ(next->walks, 2);
  // A folder the file cannot be written into leaves every page walking, with the same bytes.
  next->file_folder = root_ + "/no such folder";
  next->current = "RU:77";
  EXPECT_EQ(Run(next.get()), first);
  EXPECT_EQ(Run(next.get()), first);
  EXPECT_EQ(next->walks, 6);
}

}  // namespace
