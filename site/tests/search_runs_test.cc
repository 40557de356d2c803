// The site's search runs through the engine's front on the demonstration edition: the text search
// into a list gives the numbers of the searches themselves, the messages of an empty text, of a
// word found nowhere and of an extended search without marks, and the search box of the
// information box after a search over all data with its continuation in one field, and the sweep
// of the session's older lists after each answer.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "model/free_products_ex.h"
#include "pages/zeq_search.h"
#include "platform/after_answer.h"
#include "platform/file_system.h"
#include "site/tests/search_fixture.h"
#include "users/brz9_2007_user.h"
#include "users/list_master.h"
#include "users/session_lists.h"

namespace site_test {
namespace {

using SearchRunsTest = SearchSiteTest;

TEST_F(SearchRunsTest, TheTextSearchIntoAListGivesTheSearchesOwnNumbers) {
  std::string label;
  int32_t number = 0;
  CompanyAt(0, &label, &number);
  // A postcode of the first company: a field search and a full search (its language-0 retry).
  const std::string postcode = "511893";
  struct Case {
    const char* zone;
    int32_t type;
  };
  for (const Case& c : {Case{"co_Full", 1}, Case{"lst_co_Full", 1}, Case{"PostCode", 28}, Case{"<bad>", 1}}) {
    NumberList list;
    const bool found = site()->run_search_into(&list, 18, postcode.c_str(), c.zone);
    EXPECT_EQ(site()->result_list(), &list);
    NumberList direct;
    zeq_search own(site());
    int32_t count = 0;
    bool direct_found = false;
    if (c.type == 1) {
      site()->run_search_into(&direct, 18, postcode.c_str(), "co_Full");
      direct_found = own.full_search(18, postcode.c_str(), &count);
    } else {
      direct_found = own.field_search(18, postcode.c_str(), c.type, &direct, false, nullptr);
      count = static_cast<int32_t>(Numbers(direct).size());
    }
    EXPECT_EQ(found, direct_found) << c.zone;
    EXPECT_EQ(static_cast<int32_t>(Numbers(list).size()), count) << c.zone;
    if (c.type == 1) {
      EXPECT_EQ(Numbers(list), Numbers(direct)) << c.zone;
    }
  }
  // The site's relevance search is the one installed.
  fp_relevance_search_abs* installed = set_fp_relevance_search(nullptr);
  EXPECT_NE(installed, nullptr);
  set_fp_relevance_search(installed);
  NumberList nothing;
  EXPECT_FALSE(site()->run_search_into(&nothing, 18, "qqqzzzxx", "co_Full"));
  EXPECT_TRUE(nothing.numbers.empty());
  EXPECT_FALSE(site()->search_running());
}

TEST_F(SearchRunsTest, AnEmptyTextAndAWordFoundNowhereSayWhy) {
  struct Case {
    std::string request;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"CMD=SEARCHNOW&SearchText=", {"Поиск не производился", "нужно обязательно ввести одно или несколько слов"}},
      {"usr_data=Click_SEARCHNOW&SearchText=%20%20", {"По Вашему запросу ничего не найдено"}},
      {"CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=qqqzzzxx",
       {"По Вашему запросу ничего не найдено", "уточните поисковые слова и повторите поиск"}},
      {"CMD=SEARCHNOW&SEARCHTYPE=Phone&SearchText=0000000000009", {"По Вашему запросу ничего не найдено"}},
  };
  // The extended search without a marked position.
  const std::string extended = Answer("usr_data=SEARCH_SGD");
  EXPECT_TRUE(Has(extended, "Операция отменена")) << extended;
  EXPECT_TRUE(Has(extended, "нужно обязательно выбрать и пометить одну или несколько позиций"));
  for (const Case& c : cases) {
    const std::string page = Answer(c.request);
    for (const std::string& text : c.texts) EXPECT_TRUE(Has(page, text)) << c.request << ": " << text;
    EXPECT_TRUE(Has(page, "Поиск по справочнику")) << c.request << ": the page brz_use_simple";
  }
}

TEST_F(SearchRunsTest, ASearchOverAllDataFillsTheInformationBox) {
  // The postcode of the first source company, and one word of a company name.
  const std::string word = "511893";
  zeq_search own(site());
  int32_t count = 0;
  ASSERT_TRUE(own.full_search(18, word.c_str(), &count));
  const std::string page = Answer("CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=" + word);
  EXPECT_TRUE(Has(page, "При поиске по <b>всем данным</b> найдено компаний")) << page;
  EXPECT_TRUE(Has(page, "<span class='fcoMsgHi'>" + std::to_string(count) + "</span>") ||
              Has(page, "<SPAN class='fcoMsgHi'>" + std::to_string(count) + "</SPAN>"))
      << page;
  EXPECT_TRUE(Has(page, "name=\"SAVED_EXPR\" value=\"" + word + "\""));
  EXPECT_TRUE(Has(page, "SCONT_CRIT")) << page.substr(page.find("fcoMsg_common"), 3000);
  EXPECT_TRUE(Has(page, "value='PostCode'") || Has(page, "value=\"PostCode\"")) << page;
  EXPECT_TRUE(Has(page, "SEARCHCONT(FLD)"));

  // Continued in the postcode field: the same companies.
  NumberList field;
  ASSERT_TRUE(own.field_search(18, word.c_str(), 28, &field, false, nullptr));
  const std::string continued = Answer("usr_data=SEARCHCONT(FLD)&SAVED_EXPR=" + word + "&SCONT_CRIT=PostCode");
  EXPECT_TRUE(Has(continued, "из<SPAN class='tEx'>&nbsp;" + std::to_string(Numbers(field).size()) + "&nbsp;</SPAN>"))
      << continued;
  EXPECT_TRUE(Has(continued, "AO Евдокия"));
  // Without a phrase the continuation is not handled.
  const std::string without = Answer("usr_data=SEARCHCONT(FLD)&SAVED_EXPR=");
  EXPECT_FALSE(Has(without, "AO Евдокия"));
}

TEST_F(SearchRunsTest, AProductOrGeographySearchThatFindsNothingSaysSoOverTheGuide) {
  struct Case {
    std::string request;
    std::string guide;  // the page's zone name
    std::vector<std::string> texts;
  };
  // As the search box posts them: its button with the zone chosen in the box, and the zone's change.
  const std::vector<Case> cases = {
      {"usr_data=SEARCHNOW&SearchZone=PS&SearchText=qqqzzzxx", "PS",
       {"По Вашему запросу ничего не найдено", "уточните поисковые слова и повторите поиск"}},
      {"usr_data=SearchZone_changed&SearchZone=PS&SearchText=qqqzzzxx", "PS", {"По Вашему запросу ничего не найдено"}},
      {"usr_data=SEARCHNOW&SearchZone=GEO&SearchText=qqqzzzxx", "GEO",
       {"ничего не найдено", "уточните ввод и провторите поиск", "По Вашему запросу ничего не найдено"}},
      {"usr_data=SearchZone_changed&SearchZone=GEO&SearchText=qqqzzzxx", "GEO",
       {"уточните ввод и провторите поиск", "По Вашему запросу ничего не найдено"}},
  };
  for (const Case& c : cases) {
    const std::string page = Answer(c.request);
    EXPECT_TRUE(Has(page, "NAME=\"ZONE\" VALUE=\"" + c.guide + "\"")) << c.request;
    const size_t box = page.find("ID=\"sznInfBx\"");
    ASSERT_NE(box, std::string::npos) << c.request;
    for (const std::string& text : c.texts) {
      EXPECT_NE(page.find(text, box), std::string::npos) << c.request << ": " << text;
    }
    // Shown once.
    const std::string next = Answer("usr_data=INITIAL&ZONE=" + c.guide);
    EXPECT_FALSE(Has(next, "ничего не найдено")) << c.request;
  }
}

TEST_F(SearchRunsTest, AWordFoundByItsBeginningIsMarkedOnTheCardAndTheProfile) {
  // "кирпич" finds the company on "Кирпичная наб." through the beginning of the word.
  const std::string page =
      Answer("usr_data=SEARCHNOW&SearchZone=lst_co_Full&SearchText=%D0%BA%D0%B8%D1%80%D0%BF%D0%B8%D1%87");
  const std::string marked = "<span class='FOUND_WRDS_Co'>Кирпичная</span>";
  EXPECT_TRUE(Has(page, marked)) << page;
  std::smatch link;
  ASSERT_TRUE(std::regex_search(page, link, std::regex("VCo\\(DEMO,[0-9]+,0\\)")));
  std::smatch list;
  ASSERT_TRUE(std::regex_search(page, list, std::regex("NAME=\"CHFL\" VALUE=\"([^\"]+)\"")));
  // The card's own link to the profile.
  const std::string profile = Answer("usr_data=" + link.str() + "&ZONE=LIST&CHFL=" + list[1].str());
  EXPECT_TRUE(Has(profile, "NAME=\"ZONE\" VALUE=\"PROFILE\"")) << profile.substr(0, 2000);
  EXPECT_TRUE(Has(profile, marked));
  // A word that only holds the keyword inside is no occurrence.
  zeq_search own(site());
  int32_t count = 0;
  EXPECT_TRUE(own.full_search(18, "\xEA\xE8\xF0\xEF\xE8\xF7", &count));  // the same word, Windows-1251
  EXPECT_FALSE(site()->mark_found_word(18, "\xEA\xE8\xF0\xEF\xE8\xF7", "\xEF\xF0\xE8\xEA\xE8\xF0\xEF\xE8\xF7"));
}

TEST_F(SearchRunsTest, TheInformationBoxKeepsWhatIsSearchedApartFromItsOffer) {
  // The postcode of the first source company: found over all data, continued in a chosen field.
  const std::string page = Answer("CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=511893");
  const size_t box = page.find("fcoMsgCont");
  ASSERT_NE(box, std::string::npos) << page;
  std::string text;
  bool in_tag = false;
  for (size_t i = box; i < page.size() && page.compare(i, 6, "</div>") != 0; ++i) {
    if (page[i] == '<') in_tag = true;
    if (!in_tag) text += page[i];
    if (page[i] == '>') in_tag = false;
  }
  const size_t offer = text.rfind("найти");
  ASSERT_NE(offer, std::string::npos) << text;
  ASSERT_GT(offer, 0u);
  EXPECT_EQ(text[offer - 1], ' ') << "the offer runs into what is searched: " << text;
}

// The drawn lists of the session folder.
std::vector<std::string> DrawnLists(const std::string& folder) {
  std::vector<brz::fs::FolderEntry> entries;
  std::vector<std::string> lists;
  if (!brz::fs::ListFolder(folder.c_str(), &entries)) return lists;
  const std::string suffix = kListFileSuffix;
  for (const brz::fs::FolderEntry& entry : entries) {
    const std::string name = entry.name.substr(0, 8);
    if (entry.name == name + suffix && is_drawn_list_name(name.c_str())) lists.push_back(name);
  }
  return lists;
}

// Each search saves its list; the older ones beyond the kept number are swept once the page is
// handed over, or else when the next request comes: never the list a page names, and never more
// than one sweep behind.
TEST_F(SearchRunsTest, TheSessionsOlderListsAreSweptAfterTheAnswerAndBeforeTheNextRequest) {
  const std::string folder = site()->request_user()->tmp_folder();
  for (int i = 0; i < kKeptSessionLists + 4; ++i) {
    const std::string page = Answer("CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=511893");
    const std::vector<std::string> lists = DrawnLists(folder);
    // The kept lists, the list of the last sweep's request and this request's own.
    EXPECT_LE(lists.size(), static_cast<size_t>(kKeptSessionLists) + 2) << i;
    size_t named = 0;
    for (const std::string& list : lists) named += Has(page, list) ? 1 : 0;
    EXPECT_EQ(named, 1u) << "the page names its own list, which is there: " << i;
  }
  brz::DoWorkLeftAfterAnswer();
  EXPECT_EQ(DrawnLists(folder).size(), static_cast<size_t>(kKeptSessionLists) + 1);
}

}  // namespace
}  // namespace site_test
