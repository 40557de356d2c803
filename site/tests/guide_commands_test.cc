// The site's guides through the engine's front on the demonstration edition: a walk of the
// products guide (over an edition of a few sectors' industries) and of the geography guide that
// opens every line and pages to the end (every item once, every count the size of its company
// list, every picture there), the search's hand-over in relevance order, the geography's
// restriction, the range counts in a region, CHOOSE on a guide, the user-list guide with its
// delete button, and screenshots in headless Chromium.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/editions.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "model/integra_scheme.h"
#include "model/link_abs.h"
#include "model/zeq_database_ex.h"
#include "pages/classifier_company_count.h"
#include "pages/products_guide.h"
#include "pages/tests/chromium_runner.h"
#include "pages/zeq_search.h"
#include "site/tests/search_fixture.h"
#include "users/brz9_2007_user.h"

namespace site_test {
namespace {

// One line of a guide page as the browser sees it.
struct PageLine {
  int32_t node = -1;       // from its check box or open icon; -1 when it has neither
  bool can_open = false;   // an open or close icon
  bool open = false;       // the close icon
  bool checkbox = false;
  bool empty_box = false;  // chc_empt.png: no companies
  std::string link;        // the argument of get_itm(...), e.g. "prod,T11000"
  std::string text;
  std::vector<std::string> columns;
};

// The text between the end of `from` found at or after at and the next `to`; empty when absent.
std::string Between(const std::string& text, size_t at, const std::string& from, const std::string& to) {
  const size_t start = text.find(from, at);
  if (start == std::string::npos) return "";
  const size_t end = text.find(to, start + from.size());
  return end == std::string::npos ? "" : text.substr(start + from.size(), end - start - from.size());
}

std::vector<PageLine> Lines(const std::string& page) {
  std::vector<PageLine> lines;
  const std::string start = "<TD CLASS=\"guide_td_CONTENT\"";
  for (size_t at = page.find(start); at != std::string::npos; at = page.find(start, at + 1)) {
    const std::string row = page.substr(at, page.find("</TR>", at) - at);
    PageLine line;
    line.can_open = row.find("OPNCLOS") != std::string::npos;
    line.checkbox = row.find("BRZCHC") != std::string::npos;
    if (line.can_open) line.node = std::stoi(row.substr(row.find("OPNCLOS") + 7, 8));
    if (line.checkbox) line.node = std::stoi(row.substr(row.find("BRZCHC") + 6, 8));
    line.open = row.find("lev_close.png") != std::string::npos;
    line.empty_box = row.find("chc_empt.png") != std::string::npos;
    line.link = Between(row, 0, "get_itm(", ")");
    const std::string cell = Between(row, row.find("CLASS=\"Gd_"), "\">", "<DIV CLASS=\"transl\">");
    for (size_t i = 0; i < cell.size(); ++i) {
      if (cell[i] == '<') i = cell.find('>', i);
      else line.text += cell[i];
    }
    for (size_t column = row.find("CLASS=\"gdAddCol\""); column != std::string::npos;
         column = row.find("CLASS=\"gdAddCol\"", column + 1)) {
      line.columns.push_back(Between(row, column, ">", "</TD>"));
    }
    lines.push_back(line);
  }
  return lines;
}

// The hidden fields of the page as the form posts them, then the extra fields.
std::string Post(const std::string& page, const std::string& extra) {
  std::string fields;
  const std::string input = "<INPUT TYPE=\"HIDDEN\" NAME=\"";
  for (size_t at = page.find(input); at != std::string::npos; at = page.find(input, at + 1)) {
    const std::string name = Between(page, at, input, "\"");
    if (name != "usr_data") fields += name + "=" + Between(page, at, "VALUE=\"", "\"") + "&";
  }
  return fields + extra;
}

std::string Node(int32_t node) {
  char text[16];
  std::snprintf(text, sizeof text, "%.8d", static_cast<int>(node));
  return text;
}

class GuideCommandsTest : public SearchSiteTest {
 protected:
  // The size of the company list of a selection (kind, code).
  int64_t Selected(const char* kind, const std::string& code) {
    NumberList list;
    uint8_t language = 18;
    char title[512];
    site()->select_into_list(&list, kind, code.c_str(), &language, title, sizeof title);
    return static_cast<int64_t>(Numbers(list).size());
  }

  // Every picture a page names by the program's address lies in the program folder.
  void ExpectPicturesServed(const std::string& page) {
    const std::string own = "brz://brazenhall.invalid";
    for (size_t at = page.find(own); at != std::string::npos; at = page.find(own, at + 1)) {
      const size_t end = page.find_first_of("\"')", at);
      const std::string path = page.substr(at + own.size(), end - at - own.size());
      if ((path.ends_with(".png") || path.ends_with(".gif")) && pictures_.insert(path).second) {
        EXPECT_TRUE(sfs::exists(path)) << path;
      }
    }
  }
  std::set<std::string> pictures_;

  // Opens every line with an open icon, page by page to the end; then the lines of every page
  // from the first to the last, in order.
  std::vector<PageLine> Walk(std::string page) {
    std::set<int32_t> opened;
    int32_t requests = 0;
    for (; requests < 5000; ++requests) {
      ExpectPicturesServed(page);
      const std::vector<PageLine> lines = Lines(page);
      const auto closed = std::find_if(lines.begin(), lines.end(), [&](const PageLine& line) {
        return line.can_open && !line.open && opened.count(line.node) == 0;
      });
      if (closed != lines.end()) {
        opened.insert(closed->node);
        page = Answer(Post(page, "usr_data=OPNCLOS" + Node(closed->node)));
      } else if (page.find("IpLLNextPg") != std::string::npos) {
        page = Answer(Post(page, "usr_data=IpLLNextPg"));
      } else {
        break;
      }
    }
    // The lines by their position in the list (the last page is a whole page, so it may begin
    // inside the page before it).
    std::map<int64_t, PageLine> all;
    page = Answer(Post(page, "usr_data=IpLLFirstPg"));
    for (; requests < 5000; ++requests) {
      const std::vector<PageLine> lines = Lines(page);
      const int64_t first = std::stoll(Between(page, 0, "NAME=\"FITM\" VALUE=\"", "\""), nullptr, 16);
      for (size_t i = 0; i < lines.size(); ++i) all[first + static_cast<int64_t>(i)] = lines[i];
      if (page.find("IpLLNextPg") == std::string::npos) break;
      page = Answer(Post(page, "usr_data=IpLLNextPg"));
    }
    EXPECT_LT(requests, 5000) << "the walk did not end";
    std::vector<PageLine> ordered;
    for (const auto& [position, line] : all) {
      EXPECT_EQ(position, static_cast<int64_t>(ordered.size())) << "a gap before " << line.text;
      ordered.push_back(line);
    }
    return ordered;
  }
};

// The parts of a text between the separators.
std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end = text.find(at); end != std::string::npos; end = text.find(at, start)) {
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  out.push_back(text.substr(start));
  return out;
}

std::string Join(const std::vector<std::string>& parts, char at) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i == 0 ? "" : std::string(1, at)) + parts[i];
  return out;
}

// A copy of the demonstration sources in the folder whose industries are those of the sectors
// (first two digits) only, the companies' industry lists cut to them: a products tree with every
// kind of line (themes, sub-themes, groups, industries, free products) a tenth the size of the
// whole one.
std::string SmallerSources(const std::string& folder, const std::set<std::string>& sectors) {
  sfs::create_directories(folder);
  for (const auto& entry : sfs::directory_iterator(SourceDir() + "/demo")) {
    if (entry.path().extension() == ".tsv") {
      sfs::copy_file(entry.path(), folder + "/" + entry.path().filename().string(),
                     sfs::copy_options::overwrite_existing);
    }
  }
  const auto kept = [&](const std::string& code) { return sectors.count(code.substr(0, 2)) != 0; };
  std::vector<std::string> industries = Split(ReadFile(folder + "/industries.tsv"), '\n');
  industries.erase(std::remove_if(industries.begin() + 1, industries.end(),
                                  [&](const std::string& line) { return !line.empty() && !kept(line); }),
                   industries.end());
  WriteFile(folder + "/industries.tsv", Join(industries, '\n'));
  for (const char* file : {"companies-ru.tsv", "companies-en.tsv", "companies-de.tsv"}) {
    std::vector<std::string> lines = Split(ReadFile(folder + "/" + file), '\n');
    const std::vector<std::string> header = Split(lines[0], '\t');
    const size_t column = static_cast<size_t>(std::find(header.begin(), header.end(), "industries") - header.begin());
    for (size_t i = 1; i < lines.size(); ++i) {
      std::vector<std::string> fields = Split(lines[i], '\t');
      if (column >= fields.size() || fields[column].empty()) continue;
      std::vector<std::string> codes = Split(fields[column], ',');
      codes.erase(std::remove_if(codes.begin(), codes.end(), [&](const std::string& code) { return !kept(code); }),
                  codes.end());
      fields[column] = Join(codes, ',');
      lines[i] = Join(fields, '\t');
    }
    WriteFile(folder + "/" + file, Join(lines, '\n'));
  }
  return folder;
}

// The guide tests over an edition of the smaller products tree (the products walk opens every line
// of the tree one request at a time, so its time grows with the square of the tree's size).
class SmallerProductsTest : public GuideCommandsTest {
 protected:
  std::string DemoSources() override { return SmallerSources(root_ + "/sources", {"11", "31", "55"}); }
};

// The items a tree walk of a guide gives below an item (children first collected, then each
// openable child's own).
void TreeItems(brz_guide_abs* guide, int32_t item, const std::function<bool(int32_t)>& opens,
               std::vector<int32_t>* out) {
  std::vector<int32_t> children;
  int32_t child = -1;
  for (bool more = guide->first_child(&child, item); more; more = guide->next_child(&child)) children.push_back(child);
  for (int32_t one : children) {
    out->push_back(one);
    if (opens(one)) TreeItems(guide, one, opens, out);
  }
}

TEST_F(SmallerProductsTest, TheProductsWalkShowsEveryItemOnceWithItsCompanyCounts) {
  const std::vector<PageLine> lines = Walk(Answer("usr_data=sbox_to_PS"));
  site()->products_scheme()->set_scheme(site()->product_scheme_code());
  brz9_integrated_products* products = site()->get_products();
  ASSERT_NE(products, nullptr);
  std::vector<int32_t> expected;
  TreeItems(products, -1, [&](int32_t item) { return products->is_shown(item); }, &expected);
  ASSERT_GT(expected.size(), 100u);
  EXPECT_EQ(lines.size(), expected.size());
  std::set<int32_t> seen;
  std::set<std::string> links;
  int32_t empty = 0;
  int32_t cross_references = 0;
  for (const PageLine& line : lines) {
    ASSERT_EQ(line.columns.size(), 4u) << line.text;
    if (line.node >= 0) {
      EXPECT_TRUE(seen.insert(line.node).second) << "twice: " << line.text;
    }
    if (line.columns[0] == "&nbsp;") {
      // A cross reference (a free product of level '8'): no count columns.
      ++cross_references;
      continue;
    }
    const int64_t count = std::stoll(line.columns[0]);
    if (count == 0) {
      // No companies: no check box, no link.
      ++empty;
      EXPECT_TRUE(line.empty_box && !line.checkbox && line.link.empty()) << line.text;
      continue;
    }
    ASSERT_EQ(line.link.substr(0, 5), "prod,") << line.text;
    EXPECT_TRUE(links.insert(line.link).second) << line.link;
    EXPECT_EQ(Selected("PS", line.link.substr(5)), count) << line.link;
    EXPECT_TRUE(line.checkbox);
  }
  for (int32_t node : seen) EXPECT_NE(std::find(expected.begin(), expected.end(), node), expected.end()) << node;
  EXPECT_GT(empty, 0);
  EXPECT_GT(cross_references, 0);
}

// The columns P, D and S count the companies of each role, and the line's link with the role
// chosen in the toolbar's PDS select lists exactly those companies.
TEST_F(GuideCommandsTest, TheProductsGuideCountsEveryRoleAndItsLinkListsThem) {
  const std::string page = Answer("usr_data=sbox_to_PS");
  const std::vector<PageLine> lines = Lines(page);
  ASSERT_FALSE(lines.empty()) << page;
  const char roles[] = {'P', 'D', 'S'};
  for (size_t role = 0; role < 3; ++role) {
    int64_t total = 0;
    const PageLine* shown = nullptr;
    for (const PageLine& line : lines) {
      ASSERT_EQ(line.columns.size(), 4u) << line.text;
      const int64_t all = std::stoll(line.columns[0]);
      const int64_t count = std::stoll(line.columns[role + 1]);
      EXPECT_LE(count, all) << roles[role] << " " << line.text;
      total += count;
      if (count > 0 && shown == nullptr) shown = &line;
    }
    ASSERT_NE(shown, nullptr) << "no line has companies of the role " << roles[role] << "\n" << page;
    const std::string listed = Answer(Post(page, "usr_data=get_itm(" + shown->link + ")&PDS=" + roles[role]));
    EXPECT_EQ(std::string(site()->zone_name()), "LIST") << roles[role];
    brz_list_abs* list = site()->open_current_list();
    ASSERT_NE(list, nullptr) << listed;
    EXPECT_EQ(list->order_count() + 1, std::stoll(shown->columns[role + 1])) << roles[role] << " " << shown->link;
    site()->close_saved_list(list);
  }
}

TEST_F(GuideCommandsTest, TheGeographyWalkShowsEveryPlaceOnceWithItsCompanies) {
  const std::vector<PageLine> lines = Walk(Answer("usr_data=INITIAL&ZONE=GEO"));
  brz9_geo* geo = site()->get_geo();
  ASSERT_NE(geo, nullptr);
  std::set<int32_t> places;
  int32_t item = -1;
  for (bool more = geo->first(&item); more; more = geo->next(&item)) places.insert(item);
  std::set<int32_t> seen;
  for (const PageLine& line : lines) {
    ASSERT_GE(line.node, 0) << line.text;
    EXPECT_TRUE(line.checkbox);
    EXPECT_TRUE(seen.insert(line.node).second) << "twice: " << line.text;
    char type = 0;
    char code[16];
    ASSERT_TRUE(geo->type_and_code(line.node, &type, code, sizeof code));
    // Localities have no open icon; countries and regions have one.
    EXPECT_EQ(line.can_open, type != kGeoLocality) << code;
    EXPECT_EQ(line.link, std::string("geo,") + code);
    ASSERT_EQ(line.columns.size(), 1u);
    EXPECT_EQ(Selected("GEO", code), std::stoll(line.columns[0])) << code;
  }
  EXPECT_EQ(seen, places);
}

TEST_F(GuideCommandsTest, ASearchHandsItsProductsOverInRelevanceOrder) {
  const std::string page = Answer("SearchText=steel&usr_data=sbox_to_PS&SearchZone=PS");
  const std::vector<int32_t>& relevance = site()->searches()->product_relevance();
  const std::vector<zeq_product_hit>& hits = site()->searches()->product_hits();
  ASSERT_FALSE(hits.empty()) << page;
  brz9_integrated_products* products = site()->get_products();
  // Siblings (lines of one parent) stand by falling relevance.
  std::map<int32_t, std::vector<int32_t>> by_parent;
  for (const PageLine& line : Lines(page)) {
    if (line.node < 0) continue;
    int32_t parent = -1;
    products->parent(&parent, line.node);
    by_parent[parent].push_back(relevance[static_cast<size_t>(line.node)]);
  }
  ASSERT_FALSE(by_parent.empty());
  for (const auto& [parent, values] : by_parent) {
    EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend())) << parent;
  }
}

TEST_F(GuideCommandsTest, AnEnglishTranslationStandsUnderTheRussianName) {
  site()->request_user()->set_trans_language(2);
  const std::string page = Answer("usr_data=sbox_to_PS");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page, m, std::regex("<DIV CLASS=\"transl\">([^<]+)</DIV>"))) << page;
  EXPECT_FALSE(std::string(m[1]).empty());
}

TEST_F(GuideCommandsTest, ARestrictedDatabaseFirstShowsItsRegionsWithTheirCounts) {
  brz9_geo* geo = site()->get_geo();
  ASSERT_NE(geo, nullptr);
  const int32_t country = geo->find("GB");
  ASSERT_GE(country, 0);
  std::vector<int32_t> regions;
  int32_t region = -1;
  for (bool more = geo->first_child(&region, country); more; more = geo->next_child(&region)) regions.push_back(region);
  ASSERT_GE(regions.size(), 2u);
  geo->clear_scope();
  for (int32_t one : regions) ASSERT_TRUE(geo->add_scope_region(one));
  const std::string page = Answer("usr_data=INITIAL&ZONE=GEO");
  geo->clear_scope();
  std::set<int32_t> shown;
  for (const PageLine& line : Lines(page)) {
    shown.insert(line.node);
    char code[16];
    char type = 0;
    ASSERT_TRUE(geo->type_and_code(line.node, &type, code, sizeof code));
    EXPECT_EQ(type, kGeoRegion) << code;
    EXPECT_EQ(std::stoll(line.columns.at(0)), Selected("GEO", code)) << code;
  }
  EXPECT_EQ(shown, std::set<int32_t>(regions.begin(), regions.end()));
}

// The database's settings list Moscow and Saint Petersburg first, in the country:region form of
// the settings' own example: the geography guide's first view shows those two regions, each with
// the note that its subordinate localities are counted, its companies and its link.
TEST_F(GuideCommandsTest, TheTopRegionsOfTheSettingsShowWithTheirSubordinateLocalities) {
  WriteFile(program_ + "/patrns/demo.ini", "[GEO]\r\ntop_C=\r\n#top_R=RU:MS;\r\ntop_R=RU:MS;RU:LD;\r\n");
  Answer("usr_data=OPENDB(disk,e00000001)");
  const std::string page = Answer("usr_data=INITIAL&ZONE=GEO");
  const std::vector<PageLine> lines = Lines(page);
  ASSERT_EQ(lines.size(), 2u) << page;
  std::set<std::string> links;
  for (const PageLine& line : lines) {
    links.insert(line.link);
    EXPECT_NE(line.text.find("(включая подчиненные населенные пункты)"), std::string::npos) << line.text;
    const int64_t count = std::stoll(line.columns.at(0));
    EXPECT_GT(count, 0) << line.text;
    EXPECT_EQ(Selected("GEO", line.link.substr(4)), count) << line.link;
  }
  EXPECT_EQ(links, (std::set<std::string>{"geo,RU:MS", "geo,RU:LD"}));
}

TEST_F(GuideCommandsTest, TheRangeCountsAddUpToTheCompaniesOfTheRegion) {
  brz9_geo* geo = site()->get_geo();
  ASSERT_NE(geo, nullptr);
  zeq_map* map = site()->get_map();
  ASSERT_NE(map, nullptr);
  struct Case {
    const char* region;
    int64_t companies;
  };
  const int32_t gb = geo->find("GB");
  const Case cases[] = {{"--", map->fsa_LastIndex() + 1},
                        {"GB", classifier_company_count(site()->get_main_link(), -1, '1', gb)}};
  ASSERT_GT(cases[1].companies, 0);
  ASSERT_LT(cases[1].companies, cases[0].companies);
  for (const Case& c : cases) {
    for (const char* range : {"EMPL", "CPTL", "TURN"}) {
      const std::string page = Answer(std::string("usr_data=LIM&crit_ULOP=") + range + "&SearchGeo=" + c.region);
      const std::vector<PageLine> lines = Lines(page);
      ASSERT_FALSE(lines.empty()) << range;
      int64_t sum = 0;
      for (const PageLine& line : lines) {
        EXPECT_TRUE(line.checkbox && !line.can_open && !line.link.empty()) << line.text;
        sum += std::stoll(line.columns.at(0));
      }
      if (std::string(range) == "EMPL") {
        EXPECT_EQ(lines.size(), 10u);
        EXPECT_EQ(sum, c.companies) << c.region;
      } else {
        EXPECT_LE(sum, c.companies) << range << " " << c.region;
      }
    }
  }
}

TEST_F(GuideCommandsTest, ChooseOnAGuideLimitsTheListToTheCompaniesOfTheCheckedLines) {
  // The list of all companies, limited through the employee guide.
  const std::string page = Answer(Post(Answer("usr_data=ALL_Cmp"), "usr_data=LIM&crit_ULOP=EMPL"));
  std::vector<PageLine> lines = Lines(page);
  std::vector<PageLine> picked;
  for (const PageLine& line : lines) {
    if (std::stoll(line.columns.at(0)) > 0 && picked.size() < 2) picked.push_back(line);
  }
  ASSERT_EQ(picked.size(), 2u);
  // Nothing checked: the operation is cancelled.
  // Nothing checked: the guide stays.
  std::string answer = Answer(Post(page, "usr_data=CHOOSE"));
  EXPECT_EQ(std::string(site()->zone_name()), "EMPL");
  answer = Answer(Post(answer, "usr_data=CHOOSE&BRZCHC" + Node(picked[0].node) + "=ok&BRZCHC" + Node(picked[1].node) +
                                 "=ok"));
  char codes[64];
  EXPECT_TRUE(site()->marked_guide_codes("EMPL", codes, sizeof codes));
  EXPECT_EQ(std::string(codes), std::to_string(picked[0].node) + ";" + std::to_string(picked[1].node));
  EXPECT_EQ(std::string(site()->zone_name()), "LIST");
  NumberList list;
  brz_list_abs* shown = site()->open_current_list();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->order_count() + 1, std::stoll(picked[0].columns[0]) + std::stoll(picked[1].columns[0]));
  site()->close_saved_list(shown);
}

// Before any list is stored the user-list guide is an empty table between its two navigator bars
// (no position of none), with the fields that bring its page back; the page's own paging answers
// with the same empty guide.
TEST_F(GuideCommandsTest, TheUserListGuideWithoutListsShowsItsBarsAndItsFields) {
  std::string page = Answer("usr_data=ULIST");
  for (int step = 0; step < 2; ++step) {
    EXPECT_TRUE(Lines(page).empty()) << step;
    EXPECT_EQ(std::string(site()->zone_name()), "ULIST") << step;
    // The page bar and the commands bar, above and below the table.
    for (const std::string bar : {"CLASS=\"pgs_Tbar\"", "CLASS=\"pgs_TbarCmds\""}) {
      int bars = 0;
      for (size_t at = page.find(bar); at != std::string::npos; at = page.find(bar, at + 1)) ++bars;
      EXPECT_EQ(bars, 2) << bar << " " << step << "\n" << page;
    }
    EXPECT_NE(page.find("CLASS=\"guide_table\""), std::string::npos) << step;
    EXPECT_NE(page.find("<SPAN class='tEx'>0..0</SPAN>&nbsp;из&nbsp;<SPAN class='tEx'>0</SPAN>"), std::string::npos)
        << step << "\n" << page;
    EXPECT_EQ(page.find("nl_begin.png"), std::string::npos) << "no page to go to";
    EXPECT_FALSE(Between(page, 0, "NAME=\"LSID\" VALUE=\"", "\"").empty()) << step;
    EXPECT_EQ(Between(page, 0, "NAME=\"FITM\" VALUE=\"", "\""), "0") << step;
    EXPECT_EQ(Between(page, 0, "NAME=\"ITMOP\" VALUE=\"", "\""), "0") << step;
    page = Answer(Post(page, "usr_data=IpLLLastPg"));
  }
}

TEST_F(GuideCommandsTest, TheUserListsStandInTheOrderOfTheirNumbersAndADeletedOneIsGone) {
  EXPECT_TRUE(Lines(Answer("usr_data=ULIST")).empty());
  for (int i = 0; i < 12; ++i) {
    const std::string title = i == 4 ? "<b>x</b>" : "list " + std::to_string(i);
    Answer(Post(Answer("usr_data=ALL_Cmp"), "usr_data=SAVELIST(" + title + ")"));
  }
  std::string page = Answer("usr_data=ULIST");
  std::vector<std::string> order;
  for (const PageLine& line : Lines(page)) order.push_back(line.link);
  const std::vector<std::string> expected = {"ulist,0", "ulist,1", "ulist,10", "ulist,11", "ulist,2", "ulist,3",
                                             "ulist,4", "ulist,5",  "ulist,6",  "ulist,7",  "ulist,8", "ulist,9"};
  ASSERT_EQ(order, expected) << page;
  EXPECT_NE(page.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<b>x</b>"), std::string::npos);
  // Each line's delete button asks before it sends its command.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page, m, std::regex("onClick=\"([^\"]*kill_itm\\(4\\)[^\"]*)\"")));
  EXPECT_NE(std::string(m[1]).find("confirm"), std::string::npos) << m[1];
  page = Answer(Post(page, "usr_data=kill_itm(4)"));
  const std::vector<PageLine> left = Lines(page);
  EXPECT_EQ(left.size(), 11u);
  EXPECT_EQ(page.find("&lt;b&gt;x"), std::string::npos);
}

TEST_F(GuideCommandsTest, TheGuidePagesLoadInHeadlessChromiumWithoutAScriptError) {
  struct Case {
    const char* request;
    const char* shot;
  };
  const Case cases[] = {{"usr_data=sbox_to_PS", "guides-products.png"},
                        {"usr_data=INITIAL&ZONE=GEO", "guides-geography.png"},
                        {"usr_data=LIM&crit_ULOP=EMPL", "guides-employees.png"},
                        {"usr_data=ULIST", "guides-user-lists.png"}};
  for (const Case& c : cases) {
    std::string page = Answer(c.request);
    if (std::string(c.shot) == "guides-products.png") {
      // One line opened, as the user sees it after a click.
      const std::vector<PageLine> lines = Lines(page);
      ASSERT_FALSE(lines.empty());
      page = Answer(Post(page, "usr_data=OPNCLOS" + Node(lines.front().node)));
    }
    const std::string own = "brz://brazenhall.invalid";
    for (size_t at = page.find(own); at != std::string::npos; at = page.find(own, at)) {
      page.replace(at, own.size(), "file://");
    }
    // The pictures of the program folder must load (the 2x8 table spacers name "/pic/pix_blank.gif"
    // of the program's root, which a page read from a file cannot reach).
    const std::string catcher =
        "<script>window.brzErrors=[];window.onerror=function(m){window.brzErrors.push(String(m));};</script>";
    const size_t head = page.find("<HEAD>");
    page.insert(head != std::string::npos ? head + 6 : 0, catcher);
    const size_t end = page.rfind("</BODY>");
    page.insert(end != std::string::npos ? end : page.size(),
                "<div id='probe'></div><script>window.addEventListener('load',function(){"
                "document.getElementById('probe').textContent='errors='+"
                "window.brzErrors.length+';images='+Array.from(document.images).filter(function(i){return "
                "i.src.indexOf('/program/')>=0&&!(i.complete&&i.naturalWidth>0);}).map(function(i){return "
                "i.src.split('/').pop();}).join(',');});</script>");
    const std::string file = root_ + "/guide.htm";
    WriteFile(file, page);
    std::string message;
    ASSERT_TRUE(pages_test::RunChromiumIn({"--dump-dom", "file://" + file}, root_, &message))
        << "headless Chromium is needed (tools/install-deps): " << message;
    const std::string dom = ReadFile(root_ + "/chrome.out");
    EXPECT_EQ(Between(dom, 0, "id=\"probe\">", "<"), "errors=0;images=") << c.request;
    const std::string shot = (sfs::current_path() / c.shot).string();
    ASSERT_TRUE(pages_test::RunChromiumIn({"--window-size=1100,900", "--screenshot=" + shot, "file://" + file}, root_,
                                          &message))
        << message;
    EXPECT_TRUE(sfs::exists(shot));
  }
}

// The text of the JavaScript strings that a partial answer gives the element's innerHTML (the
// parts joined, the escapes undone; a line end stands there as the space it became).
std::string InnerHtml(const std::string& answer, const std::string& element) {
  std::string html;
  const size_t target = answer.find("getElementById('" + element + "')");
  size_t at = target == std::string::npos ? target : answer.find("el.innerHTML = \"", target);
  if (at == std::string::npos) return html;
  at += 16;
  while (at < answer.size()) {
    const char c = answer[at];
    if (c == '"') {
      if (answer.compare(at, 7, "\"\r\n+\r\n\"") != 0) break;
      at += 7;
    } else if (c == '\\' && answer.compare(at, 2, "\\x") == 0) {
      html += static_cast<char>(std::stoi(answer.substr(at + 2, 2), nullptr, 16));
      at += 4;
    } else if (c == '\\' && answer.compare(at, 6, "\\u2028") == 0) {
      html += "\xE2\x80\xA8";
      at += 6;
    } else if (c == '\\' && answer.compare(at, 6, "\\u2029") == 0) {
      html += "\xE2\x80\xA9";
      at += 6;
    } else if (c == '\\') {
      html += answer[at + 1];
      at += 2;
    } else {
      html += c;
      ++at;
    }
  }
  return html;
}

// A level of more than a thousand lines (every industry group and industry, four count columns a
// line) page by page through the partial road: each page holds its whole page of rows with the
// counts the link table's files give (read by a table of the test's own), and a page asked for
// again comes back byte for byte.
TEST_F(GuideCommandsTest, EveryPageOfAThousandLineLevelThroughThePartialRoadCountsAsTheLinkFiles) {
  Answer("usr_data=sbox_to_PS");
  brz9_integrated_products* products = site()->get_products();
  ASSERT_NE(products, nullptr);
  std::string codes;
  int32_t code_count = 0;
  for (int32_t item = 0; item <= products->classifier()->last_index(); ++item) {
    char code[64];
    const char level = products->level_of_item(item);
    if ((level != '5' && level != '6') || !products->code(code, sizeof code, item) || code[0] == '\0') continue;
    codes += (codes.empty() ? "" : ";") + std::string(code);
    ++code_count;
  }
  ASSERT_GT(code_count, 1000);
  site()->products_scheme()->set_scheme(site()->product_scheme_code());
  all_products_guide guide(site(), site(), site()->rotation());
  ASSERT_TRUE(guide.fill_from_codes(codes.c_str()));
  const int32_t lines = guide.header().last + 1;
  const int32_t per_page = guide.page_lines();
  ASSERT_GT(lines, 1000);
  zeq_main_link files;
  ASSERT_TRUE(files.open(site()->get_editions()->cur_edition_folder()));
  char list_id[16];
  std::snprintf(list_id, sizeof list_id, "%x", static_cast<unsigned>(guide.list_id()));
  std::set<int32_t> seen;
  int64_t counted = 0;
  for (int32_t page = 0; page * per_page < lines; ++page) {
    const int32_t first = std::min(page * per_page, lines - per_page);
    char fields[96];
    std::snprintf(fields, sizeof fields, "&ZONE=PS&LSID=%s&FITM=%x&ITMOP=%x", list_id, static_cast<unsigned>(first),
                  static_cast<unsigned>(per_page));
    const std::string request = std::string("procX17=brz&fun_id=brz|brz&usr_data=") + fields;
    const std::string answer = Answer(request);
    EXPECT_EQ(Answer(request), answer) << "page " << page;
    const std::vector<PageLine> rows = Lines(InnerHtml(answer, "sznBody"));
    ASSERT_EQ(static_cast<int32_t>(rows.size()), per_page) << "page " << page;
    for (const PageLine& row : rows) {
      ASSERT_EQ(row.columns.size(), 4u) << row.text;
      // A line that neither opens nor has companies names no node: it counts none.
      if (row.node < 0) {
        EXPECT_EQ(row.columns[0], "0") << row.text;
        continue;
      }
      seen.insert(row.node);
      const char kinds[] = {'2', '3', '4', '5'};
      for (size_t column = 0; column < 4; ++column) {
        zeq_main_link_key key(-1, kinds[column], row.node);
        const int64_t count = files.count_ids(&key);
        counted += count;
        EXPECT_EQ(row.columns[column], std::to_string(count)) << row.text << " column " << column;
      }
    }
  }
  EXPECT_GT(seen.size(), 100u);
  EXPECT_GT(counted, 0);
}

}  // namespace
}  // namespace site_test
