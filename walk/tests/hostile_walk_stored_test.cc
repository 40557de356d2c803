// The hostile walk of the texts a page echoes: each value that would make markup is typed joined to
// a word that finds companies (so that the result list, its title and its heading are written
// with it), saved as a list's title, carried into a list's note by a list operation, registered as
// a user's name, company, address and phone, and added as a word of the super guide; every page
// that shows them is kept. On both roads; the pages are parsed by html5lib and loaded in headless
// Chromium, and no element, attribute or script that a value planted appears.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tools/tests/page_text.h"
#include "walk/tests/hostile_walk_fixture.h"

namespace brz_walk {
namespace {

// A street of the demonstration database's first company.
constexpr char kFindingWord[] = "Краснопартизанская";

class HostileStoredWalkTest : public HostileWalkFixture {
 protected:
  void SetUp() override {
    HostileWalkFixture::SetUp();
    // A region with an office, for the registrations.
    site_test::WriteFile(program_ + "/patrns/brz9_sys.ini",
                         "[language_localisations]\r\n[country_localisations]\r\n[REGIONS]\r\n"
                         "default=Head office|support@brazenhall.invalid\r\nRU:78=Petersburg office|spb@example.org\r\n");
  }
  // The values that would make markup or run a script (a few of each class).
  std::vector<std::string> MarkupValues() const {
    std::vector<std::string> values;
    for (const hostile_class& kind : classes_) {
      if (kind.raw || kind.name == "100 KB") continue;
      for (const std::string& value : kind.values) {
        if (value.find("brzattr") != std::string::npos || value.find("brzmark") != std::string::npos) {
          values.push_back(value);
        }
      }
    }
    return values;
  }

  // The first match of the pattern's group in the page ("" when none).
  static std::string Found(const std::string& page, const std::string& pattern) {
    std::smatch match;
    const std::regex re(pattern, std::regex::icase);
    return std::regex_search(page, match, re) ? match[1].str() : std::string();
  }

  // Walks one value through every page that echoes a stored text; `answer` answers a request on
  // the road; `n` makes the value's user names unique.
  template <typename Answer>
  void WalkValue(const std::string& value, size_t n, const std::string& road, Answer answer) {
    const std::string v = brz_test::EncodeAll(value);
    const std::string tag = " [" + road + " #" + std::to_string(n) + "]";
    auto keep = [&](const std::string& request, const std::string& label) {
      const std::string page = answer(request, label + tag);
      Keep(page, label + tag);
      if (IsPanel(page)) answer(kOpenDatabase, "open again");
      return page;
    };
    const std::string found = keep("usr_data=SEARCHNOW&SearchZone=co_Full&SearchText=" +
                                       brz_test::EncodeAll(std::string(kFindingWord) + " ") + v,
                                   "search");
    // A value whose words the database lacks finds nothing; its title is saved from the word's list.
    found_ += found.find("найдено компаний") != std::string::npos ? 1 : 0;
    const std::string plain =
        keep("usr_data=SEARCHNOW&SearchZone=co_Full&SearchText=" + brz_test::EncodeAll(kFindingWord), "search");
    const std::string list = Found(plain, "NAME=\"CHFL\" VALUE=\"([0-9a-f]+)\"");
    EXPECT_FALSE(list.empty()) << "no list on the result page" << tag;
    keep("usr_data=" + brz_test::EncodeAll("SAVELIST(") + v + brz_test::EncodeAll(",by_mnu)") + "&CHFL=" + list,
         "list title");
    const std::string lists = keep("usr_data=ULIST", "user lists");
    if (n == 0) {
      EXPECT_NE(lists.find("&lt;img src=x brzattr"), std::string::npos) << "no saved title" << tag;
    }
    const std::string saved = Found(lists, "get_itm\\(ulist,([0-9]+)");
    EXPECT_FALSE(saved.empty()) << "no saved list" << tag;
    const std::string open_saved = "ZONE=ULIST&usr_data=" + brz_test::EncodeAll("get_itm(ulist," + saved + ")");
    keep(open_saved, "saved list");
    // A union with the saved list gives a list whose note names it.
    keep("ZONE=LIST&CHFL=" + list + "&usr_data=ADD&crit_ULOP=lst_ULIST", "list operation");
    keep("ULOP=ADD&" + open_saved, "list note");
    keep("usr_data=ULIST", "user lists with the note");
    // A user with the value as name, company, address and phone; then his pages.
    keep("usr_data=TRYNEWREG&Cpage=UTF8&u_UName=" + v + "&u_PWord=pw-1&u_PWord_rpt=pw-1", "refused user name");
    const std::string name = "walker" + std::to_string(n);
    keep("usr_data=TRYNEWREG&Cpage=UTF8&u_Company=" + v + "&u_Person=" + v + "&u_Region=RU:78&u_FullAddress=" + v +
             "&u_Phone=" + v + "&u_EMail=w@example.org&u_UName=" + name +
             "&u_PWord=pw-1&u_PWord_rpt=pw-1&chk_acc_udata=on",
         "registration");
    const std::string personal = keep("usr_data=EDTPDATA", "personal data");
    // The first value reaches the stored data as it was typed, and comes back as an attribute value.
    if (n == 0) {
      EXPECT_NE(personal.find("value=\"" + brz_test::AttributeEscaped(value) + "\""), std::string::npos)
          << "the registration did not keep the value" << tag;
    }
    keep("usr_data=cF_applyAsIs", "questionnaire");
    // A word of the super guide.
    const std::string guide = keep("usr_data=BackToSTART", "super guide");
    const std::string field = Found(guide, "value=\"(d\\.d\\][0-9]{8})\"");
    keep("ZONE=SGUIDE&usr_data=SGd_add_KWd&gdKWFld=" + brz_test::EncodeAll(field) + "&Cpage=UTF8&gdKWFld_text=" + v,
         "super guide word");
    keep("usr_data=BackToSTART", "super guide with the word");
  }

  // The checks of the kept pages by html5lib and Chromium.
  void CheckPages(const tree_snapshot& before) {
    EXPECT_GT(found_, 0) << "no value was found with the word";
    CheckAfterWalk(before);
    const std::string findings = CheckKeptPagesInChromium();
    size_t problems = 0;
    EXPECT_EQ(findings, "") << Summary(findings, &problems) << problems << " findings in Chromium";
    std::printf("[walk] %d pages, %d values found with the word\n", pages_, found_);
  }

  int found_ = 0;
};

TEST_F(HostileStoredWalkTest, EchoedAndStoredTextsStayTextOnTheDesktopRoad) {
  ASSERT_TRUE(Start()) << front_.reason();
  ASSERT_FALSE(IsPanel(Answer(kOpenDatabase, "open")));
  const tree_snapshot before = TakeSnapshot(root_);
  const std::vector<std::string> values = MarkupValues();
  for (size_t n = 0; n < values.size(); ++n) {
    WalkValue(values[n], n, "desktop", [&](const std::string& request, const std::string& label) {
      return Answer(request, label);
    });
  }
  front_.stop();
  CheckPages(before);
}

TEST_F(HostileStoredWalkTest, EchoedAndStoredTextsStayTextOnTheServerRoad) {
  std::string token = StartSession();
  ASSERT_FALSE(token.empty());
  auto serve = [&](const std::string& request, const std::string& label) {
    const std::string page = Serve("SSr=" + token + "&" + request, label);
    const std::string next = brz_test::SessionToken(page);
    if (!next.empty()) token = next;
    return page;
  };
  ASSERT_FALSE(IsPanel(serve(kOpenDatabase, "open")));
  const tree_snapshot before = TakeSnapshot(root_);
  // Every other value: each request here starts the engine anew.
  const std::vector<std::string> values = MarkupValues();
  for (size_t n = 0; n < values.size(); n += 2) WalkValue(values[n], n, "server", serve);
  CheckPages(before);
}

}  // namespace
}  // namespace brz_walk
