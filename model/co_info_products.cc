// The company facade's product lines (each item of the maker's classification with its product
// group, sorted and each once), their names, and the "found in" text of a search phrase.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lexicon/built_in_texts.h"
#include "lexicon/keyword_user.h"
#include "lexicon/text_checker.h"
#include "model/co_info.h"
#include "model/co_info_host.h"
#include "model/integra.h"
#include "model/maker_classification.h"
#include "model/zeq_company.h"
#include "model/zeq_database.h"
#include "text/log_file.h"

namespace {

// Turns a company's Prod items into a sorted list of product lines and hands them out one at a
// time. first_product checks permission, rebuilds the list and resets the cursor kept in the
// object; next_product walks on and drops repeated neighbours, so it depends on the sort.
// product_name finds the words for a line and leaves the cursor alone. The phrase search reads the
// items directly, then the company's text fields, and reports the first place that holds all the
// keywords.
constexpr uint8_t kRussian = 18;
constexpr size_t kNameSize = 1024;
// Buffer of the text checker's divider.
constexpr int32_t kDividerSize = 65536;

constexpr BuiltInText kGroupByClassifier{"prod_grp_dflt", "группа (рубрика) по классификатору..."};
constexpr BuiltInText kItemByClassifier{"prod_itm_dflt", "товар (услуга) по классификатору..."};

const char* value_of(SimpleValue* atom) {
  const char* text = atom->get_value(nullptr);
  return text != nullptr ? text : "";
}

void set_key(co_product_line* line) {
  // The prefix and a 7-digit code fill 15 of the 32 bytes. The rest stays zero from the initial
  // value, which matters because line_before compares the whole array.
  std::snprintf(line->key, sizeof line->key, "FFFFFFFF%s", line->code);
}

// Two lines are the same when both have an item number and the numbers are equal; else when
// their codes are equal.
bool same_line(const co_product_line& a, const co_product_line& b) {
  // Lines from product_lines_build keep item at -1, so they are compared here, by code.
  if (a.item == -1 || b.item == -1) return std::strcmp(a.code, b.code) == 0;
  return a.item == b.item;
}

// Sort order: equal item numbers (other than -1) are equal; else the keys by unsigned bytes.
bool line_before(const co_product_line& a, const co_product_line& b) {
  if (a.item != -1 && a.item == b.item) return false;
  return std::memcmp(a.key, b.key, sizeof a.key) < 0;
}

}  // namespace

char product_code_level(const char* code) {
  if (code == nullptr || std::strlen(code) != 7) return 0;
  for (int i = 0; i < 7; ++i) {
    if (code[i] < '0' || code[i] > '9') return 0;
  }
  // Tested first because such a code also ends in "00" and would pass for level '5'. "1200000"
  // gives '4', "1234500" gives '5' and "1234567" gives '6'.
  if (std::strncmp(code + 2, "00000", 5) == 0) return '4';
  if (code[5] == '0' && code[6] == '0') return '5';
  return '6';
}

// Stores a line for each item with a valid code, and a second one for the group of each level '6'
// item: 1234567 also adds 1234500. Repeats stay in the list until next_product passes over them.
void brz9_co_info::product_lines_build() {
  product_lines_.clear();
  zeq_company_Prod* prod = company()->Prod;
  for (int32_t i = 0; i <= prod->last_index(); ++i) {
    auto* item = static_cast<zeq_company_Prod_next*>(prod->item(i));
    if (item == nullptr) continue;
    const char* code = value_of(item->DravCode);
    if (*code == '\0') continue;
    co_product_line line;
    line.level = product_code_level(code);
    if (line.level == 0) {
      char text[96];
      std::snprintf(text, sizeof text, "brz9_co_info: product code \"%.16s\" is not 7 digits", code);
      Brz_WriteToLogFile(text);
      continue;
    }
    std::snprintf(line.version, sizeof line.version, "%s", value_of(item->Version));
    std::snprintf(line.code, sizeof line.code, "%s", code);
    // An empty value yields its terminator here, so kind is then 0.
    line.kind = value_of(item->ActivDefCode)[0];
    line.import = value_of(item->Import)[0] == 'I' ? 1 : 0;
    line.export_ = value_of(item->Export)[0] == 'E' ? 1 : 0;
    set_key(&line);
    line.group = (line.level >= '2' && line.level <= '5') ? 1 : 0;
    product_lines_.push_back(line);
    if (line.level == '6') {
      // The item's line is already stored as a copy, so the same variable can become its group,
      // which inherits the version, kind, import and export flags. The key must be rebuilt from
      // the changed code, or the group would sort under the item's code.
      line.code[5] = '0';
      line.code[6] = '0';
      line.level = '5';
      set_key(&line);
      line.group = 1;
      product_lines_.push_back(line);
    }
  }
  // Brings equal codes together for next_product: 1234567 and 1234589 give 1234500 twice, side by
  // side, and then the two items. Being stable, the sort keeps item order among equals, so the
  // flags and version of the earliest are the ones handed out.
  std::stable_sort(product_lines_.begin(), product_lines_.end(), line_before);
}

bool brz9_co_info::first_product(co_product_line* line) {
  product_lines_.clear();
  product_next_ = 0;
  // A fresh line has item -1 and an empty code, so it equals no stored line and the first
  // candidate is always handed out.
  previous_line_ = co_product_line();
  // The list is already empty at this point, so after a refusal next_product gives nothing either.
  if (!may_show_details()) return false;
  product_lines_build();
  return next_product(line);
}

bool brz9_co_info::next_product(co_product_line* line) {
  while (product_next_ < product_lines_.size()) {
    const co_product_line& candidate = product_lines_[product_next_++];
    if (same_line(candidate, previous_line_)) continue;
    previous_line_ = candidate;
    *line = candidate;
    return true;
  }
  return false;
}

bool brz9_co_info::product_name(const co_product_line& line, uint8_t* language,
                                std::string* out) {
  out->clear();
  brz9_integrated_products* products = database_ != nullptr ? database_->get_products() : nullptr;
  char text[kNameSize] = {};
  // Without the products database the answer is still true, with a general Russian phrase chosen
  // by level.
  if (products == nullptr) {
    *language = kRussian;
    const bool group = line.level == '4' || line.level == '5';
    out->assign(BuiltInTextDefault(group ? kGroupByClassifier : kItemByClassifier));
    return true;
  }
  // A line without a code level can be named only by its item number; levels '4' to '6' go by
  // version and code below.
  if (line.level < '4' || line.level > '6') {
    if (line.item == -1 || !products->name(line.item, language, text, sizeof text)) return false;
    out->assign(text);
    return !out->empty();
  }
  brz9_DraventProducts* maker = products->dravent_products();
  if (maker == nullptr) return false;
  if (!maker->name_by_code(line.version, product_code_with_level(line.code), language, text,
                           sizeof text)) {
    return false;
  }
  out->assign(text);
  return !out->empty();
}

namespace {

// True when every keyword of the user is among the words of the text.
bool text_matches(const char* text, KeyWord_user* user, text_checker* checker) {
  if (text == nullptr || *text == '\0') return false;
  TextDivider_Ex2* divider = checker->divider(kDividerSize);
  const int32_t last_word = divider->divide(0, text, user);
  // With no keywords this loop would accept any text that is not empty; find_matching_text turns
  // such a phrase away beforehand. Words must be equal to the keyword byte for byte, a part of a
  // word does not count.
  for (int32_t i = 0; i <= user->last_entry(); ++i) {
    bool found = false;
    for (int32_t w = 0; w <= last_word && !found; ++w) {
      const char* word = divider->word_at(w);
      found = word != nullptr && std::strcmp(word, user->entry(i).keyword) == 0;
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

bool brz9_co_info::find_matching_text(uint8_t* language, std::string* out, KeyWord_user* user,
                                      text_checker* checker) {
  *language = kRussian;
  out->clear();
  if (!loaded_ || user == nullptr || checker == nullptr || user->phrase() == nullptr ||
      user->last_entry() < 0) {
    return false;
  }
  brz9_integrated_products* products = database_ != nullptr ? database_->get_products() : nullptr;
  if (products != nullptr) {
    zeq_company_Prod* prod = company()->Prod;
    for (int32_t i = 0; i <= prod->last_index(); ++i) {
      auto* item = static_cast<zeq_company_Prod_next*>(prod->item(i));
      if (item == nullptr) continue;
      const char* code = value_of(item->DravCode);
      if (product_code_level(code) == 0 || products->find(code) < 0) continue;
      co_product_line line;
      std::snprintf(line.version, sizeof line.version, "%s", value_of(item->Version));
      std::snprintf(line.code, sizeof line.code, "%s", code);
      line.level = product_code_level(code);
      // Works on a copy, so a name that does not match leaves *language at Russian for the next
      // item.
      uint8_t name_language = *language;
      std::string name;
      if (product_name(line, &name_language, &name) && text_matches(name.c_str(), user, checker)) {
        *language = name_language;
        *out = name;
        return true;
      }
    }
  }
  struct found_in_field {
    MLangValue* atom;
    int32_t mode;  // the caption's search mode; -1: the field's own text
    gate g;
  };
  zeq_company_Place* place = company()->Place;
  // The order is the priority: the first field that matches and may be shown decides the answer.
  const found_in_field fields[] = {
      {company()->NatOfBusiness, 17, gate::none}, {company()->Descr, 17, gate::none},
      {company()->Name, 14, gate::none},          {company()->TradeNames, 15, gate::none},
      {place->ViewRow, -1, gate::address},      {place->Dirmail, -1, gate::details},
      {company()->Brances, 19, gate::none},       {company()->MemberOf, 20, gate::none},
      {company()->ParentCo, 21, gate::none},      {company()->ExportZone, 22, gate::none},
      {company()->ImportZone, 23, gate::none},    {company()->QuolityAss, 24, gate::none},
      {company()->Representatives, 25, gate::none}, {company()->Partners, 26, gate::none},
  };
  for (const found_in_field& f : fields) {
    uint8_t field_language = kRussian;
    const uint8_t fallback = f.atom == company()->MemberOf ? data_language_ : value_language(kRussian);
    const char* text = f.atom->lookup(&field_language, fallback, nullptr);
    // A closed gate hides only its own field: a match in an address that may not be shown is
    // passed over and the later fields are still tried.
    if (!text_matches(text, user, checker) || !allowed(f.g)) continue;
    if (f.mode == -1) {
      *language = field_language;
      out->assign(text);
      return true;
    }
    *language = field_language;
    // Without a host the match is still reported as true, with an empty text.
    if (host_ != nullptr) host_->search_mode_caption(f.mode, language, out, true);
    return true;
  }
  return false;
}
