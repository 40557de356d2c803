// The super guide through the engine's front on the 60-company demonstration edition: the fresh
// view and its file, a word typed for a company field and its removal, requests that must change
// nothing (forged positions and codes), a product chosen in the products guide, a checked range
// carried through a change, and the extended search without and with a checked position.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "model/integra.h"
#include "pages/super_guide_base.h"
#include "site/site_user.h"
#include "site/tests/search_fixture.h"

namespace site_test {
namespace {

// The value URL-encoded.
std::string Encode(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) != 0 || c == '.' || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// An attribute value of a tag back to its text (the escapes the pages write).
std::string Unescape(std::string text) {
  const std::pair<const char*, const char*> escapes[] = {{"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"},
                                                         {"&gt;", ">"},    {"&amp;", "&"}};
  for (const auto& [from, to] : escapes) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
      text.replace(at, std::strlen(from), to);
    }
  }
  return text;
}

class SuperGuideCommandsTest : public SearchSiteTest {
 protected:
  // The hidden fields and checked boxes of a page, as its form posts them back.
  static std::map<std::string, std::string> Hidden(const std::string& page) {
    std::map<std::string, std::string> fields;
    const std::string box = "<INPUT TYPE=\"CHECKBOX\" NAME=\"";
    for (size_t at = page.find(box); at != std::string::npos; at = page.find(box, at + 1)) {
      const std::string tag = page.substr(at, page.find('>', at) - at);
      if (tag.find(" CHECKED") != std::string::npos) fields[tag.substr(box.size(), tag.find('"', box.size()) - box.size())] = "ok";
    }
    const std::string tag = "<INPUT TYPE=\"HIDDEN\" NAME=\"";
    for (size_t at = page.find(tag); at != std::string::npos; at = page.find(tag, at + 1)) {
      const size_t name_end = page.find('"', at + tag.size());
      const std::string name = page.substr(at + tag.size(), name_end - at - tag.size());
      const size_t value = page.find("VALUE=\"", name_end);
      const size_t end = page.find('>', name_end);
      if (value == std::string::npos || value > end) {
        fields[name] = "";
        continue;
      }
      fields[name] = Unescape(page.substr(value + 7, page.find('"', value + 7) - value - 7));
    }
    return fields;
  }
  // The next request from a page: its hidden fields with the extra ones (which win).
  std::string From(const std::string& page, const std::map<std::string, std::string>& extra) {
    std::map<std::string, std::string> fields = Hidden(page);
    for (const auto& [name, value] : extra) fields[name] = value;
    std::string request;
    for (const auto& [name, value] : fields) request += (request.empty() ? "" : "&") + name + "=" + Encode(value);
    return Answer(request);
  }
  std::string Conditions() {
    return ReadFile(std::string(site()->site_user()->tmp_folder()) + "/" + kSuperGuideFileName);
  }
  // The check box tag of the line whose text follows it ("" when none).
  static std::string BoxBefore(const std::string& page, const std::string& text) {
    const size_t at = page.find(text);
    const size_t box = at == std::string::npos ? std::string::npos : page.rfind("NAME=\"BRZCHC", at);
    if (box == std::string::npos) return "";
    return page.substr(box, page.find('>', box) - box);
  }
  static int Occurrences(const std::string& page, const std::string& text) {
    int n = 0;
    for (size_t at = page.find(text); at != std::string::npos; at = page.find(text, at + 1)) ++n;
    return n;
  }
};

TEST_F(SuperGuideCommandsTest, ATypedWordIsShownCheckedAndDroppedAgain) {
  const std::string fresh = Answer("usr_data=INITIAL");
  ASSERT_TRUE(Has(fresh, "CLASS=\"SGuide_table\"")) << fresh;
  EXPECT_TRUE(Has(fresh, "sguge_tbar"));
  EXPECT_EQ(Occurrences(fresh, "NAME=\"BRZCHC"), 0);
  EXPECT_TRUE(Has(fresh, "Численность..."));
  EXPECT_FALSE(Has(fresh, "списки пользователя")) << "no group of lists without stored lists";
  const std::string file = Conditions();
  ASSERT_GT(file.size(), 613u);
  EXPECT_EQ(file.substr(0, 14), "Super guide...");

  const std::string typed = From(fresh, {{"usr_data", "SGd_add_KWd"},
                                         {"gdKWFld", "d.d]00000014"},
                                         {"gdKWFld_text", "<b>word</b>"}});
  EXPECT_TRUE(Has(typed, "&lt;b&gt;word&lt;/b&gt;")) << typed;
  EXPECT_FALSE(Has(typed, "<b>word</b>"));
  EXPECT_TRUE(Has(BoxBefore(typed, "Sgd_FldName"), "CHECKED")) << typed;
  EXPECT_EQ(Occurrences(typed, "kill_gditm(d.d]00000014"), 2);

  // Requests that name nothing removable, or a forged position, change nothing.
  const std::string kept = Conditions();
  for (const std::map<std::string, std::string>& forged : std::vector<std::map<std::string, std::string>>{
           {{"usr_data", "SGd_add_KWd"}, {"gdKWFld", "z.z]1.2.3"}, {"gdKWFld_text", "x"}},
           {{"usr_data", "SGd_add_KWd"}, {"gdKWFld", "d.d]00000016"}, {"gdKWFld_text", "x"}},
           {{"usr_data", "SGd_add_KWd"}, {"gdKWFld", "d.d]00000014"}, {"gdKWFld_text", ""}},
           {{"usr_data", "kill_gditm(b)"}},
           {{"usr_data", "kill_gditm()"}},
           {{"usr_data", "kill_gditm(e.d]1)"}},
           {{"usr_data", "kill_gditm(d.d]00000017)"}},
       }) {
    const std::string page = From(typed, forged);
    EXPECT_EQ(Conditions(), kept) << forged.begin()->second;
    EXPECT_TRUE(Has(page, "&lt;b&gt;word&lt;/b&gt;")) << forged.begin()->second;
  }

  const std::string dropped = From(typed, {{"usr_data", "kill_gditm(d.d]00000014)"}});
  EXPECT_FALSE(Has(dropped, "word")) << dropped;
  EXPECT_FALSE(Has(dropped, "kill_gditm("));
  EXPECT_TRUE(Has(dropped, "CLASS=\"SGuide_table\""));

  // A region change starts the conditions again.
  const std::string retyped =
      From(dropped, {{"usr_data", "SGd_add_KWd"}, {"gdKWFld", "d.d]00000017"}, {"gdKWFld_text", "again"}});
  ASSERT_NE(Conditions().find("d.d]00000017"), std::string::npos) << retyped;
  From(retyped, {{"usr_data", "SGCnt_changed"}, {"SearchGeo_cnt", "RU"}});
  EXPECT_EQ(Conditions().find("d.d]00000017"), std::string::npos);
  EXPECT_NE(Conditions().find("e.d]"), std::string::npos);
}

TEST_F(SuperGuideCommandsTest, AProductChosenInItsGuideJoinsACheckedRange) {
  const std::string fresh = Answer("usr_data=INITIAL");
  // Open the employees' group and check its first range.
  const size_t group = fresh.find("Численность...");
  ASSERT_NE(group, std::string::npos);
  const size_t click = fresh.rfind("OPNCLOS", group);
  ASSERT_NE(click, std::string::npos);
  const std::string opener = fresh.substr(click, 15);
  const std::string opened = From(fresh, {{"usr_data", opener}});
  const size_t box = opened.find("NAME=\"BRZCHC");
  ASSERT_NE(box, std::string::npos) << opened;
  const std::string box_name = opened.substr(box + 6, 14);

  const std::string choose = From(opened, {{"usr_data", "SGd_add_PS"}, {box_name, "ok"}});
  // Two products checked on the products guide's page and chosen.
  std::map<std::string, std::string> chosen = {{"usr_data", "CHOOSE"}};
  for (size_t at = choose.find("NAME=\"BRZCHC"); at != std::string::npos && chosen.size() < 3;
       at = choose.find("NAME=\"BRZCHC", at + 1)) {
    chosen[choose.substr(at + 6, 14)] = "ok";
  }
  ASSERT_EQ(chosen.size(), 3u) << choose;
  const std::string added = From(choose, chosen);
  ASSERT_TRUE(Has(added, "CLASS=\"SGuide_table\"")) << added;
  EXPECT_TRUE(Has(BoxBefore(added, "выбранные позиции..."), "CHECKED")) << added;
  EXPECT_EQ(Occurrences(added, "kill_gditm(b.b]00000000"), 3);
  // The range checked before is still checked.
  EXPECT_EQ(Occurrences(added, "CHECKED"), 2) << added;

  // A product's text link in the products guide adds it too.
  const std::string again = From(added, {{"usr_data", "SGd_add_PS"}});
  char code[64] = {};
  brz9_integrated_products* products = site()->get_products();
  ASSERT_NE(products, nullptr);
  int32_t item = -1;
  for (bool more = products->first(&item); more; more = products->next(&item)) {
    if (products->code(code, sizeof code, item) && code[0] != '\0') break;
  }
  const std::string linked = From(again, {{"usr_data", std::string("get_itm(prod,") + code + ")"}});
  EXPECT_EQ(Occurrences(linked, "kill_gditm(b.b]00000000"), 4) << linked;
  EXPECT_EQ(Occurrences(linked, "CHECKED"), 2);
}

// A product chosen into the super guide and searched with a role of its PDS select finds the
// companies of that role, as many as the products guide's column of the role counted; a role no
// company of the product has finds none.
TEST_F(SuperGuideCommandsTest, AProductPositionFindsTheCompaniesOfTheChosenRole) {
  const std::string choose = From(Answer("usr_data=INITIAL"), {{"usr_data", "SGd_add_PS"}});
  // The first line whose companies are all of one role (its other role columns 0): its check box
  // and the columns all, P, D, S.
  std::string box_name;
  std::vector<int64_t> counts;
  const std::string row_start = "<TD CLASS=\"guide_td_CONTENT\"";
  for (size_t at = choose.find(row_start); at != std::string::npos && box_name.empty();
       at = choose.find(row_start, at + 1)) {
    const std::string row = choose.substr(at, choose.find("</TR>", at) - at);
    const size_t box = row.find("NAME=\"BRZCHC");
    std::vector<int64_t> columns;
    const std::string cell = "CLASS=\"gdAddCol\"";
    for (size_t column = row.find(cell); column != std::string::npos; column = row.find(cell, column + 1)) {
      const size_t text = row.find('>', column) + 1;
      columns.push_back(std::atoll(row.substr(text, row.find('<', text) - text).c_str()));
    }
    ASSERT_EQ(columns.size(), 4u) << row;
    const int roles_with_companies = (columns[1] > 0) + (columns[2] > 0) + (columns[3] > 0);
    if (box != std::string::npos && roles_with_companies == 1) {
      box_name = row.substr(box + 6, 14);
      counts = columns;
    }
  }
  ASSERT_FALSE(box_name.empty()) << "no product line has companies of one role only\n" << choose;
  const std::string added = From(choose, {{"usr_data", "CHOOSE"}, {box_name, "ok"}});
  ASSERT_TRUE(Has(BoxBefore(added, "выбранные позиции..."), "CHECKED")) << added;
  ASSERT_TRUE(Has(added, "<SELECT NAME=\"PDS\"")) << added;

  const char roles[] = {'P', 'D', 'S'};
  for (size_t role = 0; role < 3; ++role) {
    const std::string found = From(added, {{"usr_data", "SEARCH_SGD"}, {"PDS", std::string(1, roles[role])}});
    if (counts[role + 1] == 0) {
      EXPECT_TRUE(Has(found, "не удалось подобрать ни одной компании")) << roles[role] << "\n" << found;
      EXPECT_TRUE(Has(found, "CLASS=\"SGuide_table\"")) << roles[role];
      continue;
    }
    EXPECT_FALSE(Has(found, "SGuide_table")) << roles[role] << "\n" << found;
    brz_list_abs* list = site()->open_current_list();
    ASSERT_NE(list, nullptr) << found;
    EXPECT_EQ(list->order_count() + 1, counts[role + 1]) << roles[role];
    site()->close_saved_list(list);
  }
}

// The exporters and the importers (the marks of the product lines) each find their companies.
TEST_F(SuperGuideCommandsTest, TheExportersAndTheImportersAreFound) {
  const std::string fresh = Answer("usr_data=INITIAL");
  const size_t click = fresh.rfind("OPNCLOS", fresh.find("Экспортеры импортеры..."));
  ASSERT_NE(click, std::string::npos) << fresh;
  const std::string opened = From(fresh, {{"usr_data", fresh.substr(click, 15)}});
  std::vector<std::string> boxes;
  for (size_t at = opened.find("NAME=\"BRZCHC"); at != std::string::npos; at = opened.find("NAME=\"BRZCHC", at + 1)) {
    boxes.push_back(opened.substr(at + 6, 14));
  }
  ASSERT_EQ(boxes.size(), 2u) << opened;
  for (const std::string& box : boxes) {
    const std::string found = From(opened, {{"usr_data", "SEARCH_SGD"}, {box, "ok"}});
    EXPECT_FALSE(Has(found, "не удалось подобрать ни одной компании")) << box << "\n" << found;
    brz_list_abs* list = site()->open_current_list();
    ASSERT_NE(list, nullptr) << box;
    EXPECT_GT(list->order_count() + 1, 0) << box;
    site()->close_saved_list(list);
  }
}

TEST_F(SuperGuideCommandsTest, TheExtendedSearchWantsACheckedPosition) {
  const std::string fresh = Answer("usr_data=INITIAL");
  const std::string none = From(fresh, {{"usr_data", "SEARCH_SGD"}});
  EXPECT_TRUE(Has(none, "Операция отменена")) << none;
  EXPECT_TRUE(Has(none, "нужно обязательно выбрать и пометить одну или несколько позиций"));
  EXPECT_TRUE(Has(none, "CLASS=\"SGuide_table\""));

  // Every employee range checked: every company of the edition.
  const size_t click = fresh.rfind("OPNCLOS", fresh.find("Численность..."));
  ASSERT_NE(click, std::string::npos);
  const std::string opened = From(fresh, {{"usr_data", fresh.substr(click, 15)}});
  std::map<std::string, std::string> search = {{"usr_data", "SEARCH_SGD"}};
  for (size_t at = opened.find("NAME=\"BRZCHC"); at != std::string::npos; at = opened.find("NAME=\"BRZCHC", at + 1)) {
    search[opened.substr(at + 6, 14)] = "ok";
  }
  ASSERT_EQ(search.size(), 11u) << opened;
  const std::string found = From(opened, search);
  // One group: its list of the union of the ranges is the result.
  EXPECT_TRUE(Has(found, "Объед.:")) << found;
  EXPECT_FALSE(Has(found, "SGuide_table"));
  EXPECT_FALSE(Has(found, "Операция отменена"));
}

}  // namespace
}  // namespace site_test
