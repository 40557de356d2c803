// The demonstration product classification: the industry codes split into levels, and every
// product file written from them.
#include "model/demo_products.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "model/free_products_writer.h"
#include "model/integra_classifier.h"
#include "model/integra_writer.h"
#include "model/link_abs.h"
#include "model/link_keys.h"
#include "model/link_table_writer.h"
#include "model/themes_writer.h"
#include "text/log_file.h"

namespace {

// The data languages of the demo, each with its own free-product list.
constexpr uint8_t kDemoLanguages[] = {18, 2, 15};

// The NAICS sectors the source has no row for: the name of their first two digits.
const char* combined_sector(const std::string& digits) {
  if (digits == "31" || digits == "32" || digits == "33") return "Manufacturing";
  if (digits == "44" || digits == "45") return "Retail Trade";
  if (digits == "48" || digits == "49") return "Transportation and Warehousing";
  return nullptr;
}

// The industry codes by their length: 2 (tops), 3 (subsectors), 4 (groups), 5 (industries),
// 6 (national industries); each code mapped to its English title.
struct industry_levels {
  std::map<std::string, std::string> by_length[7];
};

// Sorts all codes by length before it looks for parents, since a parent is searched among the
// codes one digit shorter. A malformed code gives false with a message; an orphan is no error and
// is only logged and dropped.
bool split_levels(const std::map<std::string, std::string>& industries, industry_levels* levels,
                  std::string* error) {
  for (const auto& [code, title] : industries) {
    const bool digits = std::all_of(code.begin(), code.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!digits || code.size() < 2 || code.size() > 6) {
      *error = "industries: a code that is not 2 to 6 digits: " + code;
      return false;
    }
    // Such an industry would share its integrated code with its group: 11110 would become number
    // 31111000, whose last seven digits 1111000 are also those of group 1111, number 21111000.
    if (code.size() == 5 && code[4] == '0') {
      *error = "industries: a 5-digit code ending in 0 has no item number: " + code;
      return false;
    }
    levels->by_length[code.size()][code] = title;
  }
  // Shorter lengths go first, so that a removal carries down: when group 1119 is erased, 11199
  // finds no parent in the next round and 111998 none in the one after.
  for (size_t length = 3; length <= 6; ++length) {
    auto& codes = levels->by_length[length];
    for (auto at = codes.begin(); at != codes.end();) {
      const std::string parent = at->first.substr(0, length - 1);
      // Subsector 311 with no row for 31 makes the top "Manufacturing (31)"; a row that the source
      // does have for the two digits is kept as it is.
      if (length == 3 && levels->by_length[2].count(parent) == 0 && combined_sector(parent) != nullptr)
        levels->by_length[2][parent] = std::string(combined_sector(parent)) + " (" + parent + ")";
      if (levels->by_length[length - 1].count(parent) == 0) {
        Brz_WriteToLogFile(("industries: left out, its parent is missing: " + at->first).c_str());
        at = codes.erase(at);
      } else {
        ++at;
      }
    }
  }
  return true;
}

// Level digit first, then the code: 11 gives 11100000, 1111 gives 21111000 and 11114 gives
// 31111004. The caller must pass 2, 4 or 5 digits; a code of 3 or 6 would fall into the last case
// and get a number that does not stand for it.
int32_t maker_number(const std::string& code) {
  const int32_t value = std::stoi(code);
  switch (code.size()) {
    case 2: return 10000000 + value * 100000;
    case 4: return 20000000 + value * 1000;
    default: return 30000000 + (value / 10) * 1000 + value % 10;  // 5 digits
  }
}

std::string maker_code(const std::string& code) {
  char text[kIntegraCodeSize];
  integra_code_of_number(maker_number(code), text);
  return text;
}

std::string top_theme(const std::string& code) {
  std::string theme = "T";
  theme.append(code, 0, 2).append("000");
  return theme;
}
// Takes the first three digits of a longer code, which lets a group find its sub-theme: 1111 gives
// "T11111".
std::string sub_theme(const std::string& code) {
  std::string theme = "T";
  theme.append(code, 0, 2).append(code, 0, 3);
  return theme;
}

integra_item classifier_item(const std::string& code, char level, int32_t number, char mark, int32_t parent,
                             uint8_t type) {
  integra_item item;
  code.copy(item.code, sizeof item.code - 1);
  item.level = level;
  item.number = number;
  item.mark = mark;
  item.parent_number = parent;
  item.type = static_cast<char>(type);
  return item;
}

// How many of the edition's companies list each industry code.
std::map<std::string, int32_t> company_counts(const demo_sources& sources, int64_t companies) {
  std::map<std::string, int32_t> counts;
  const int64_t count = static_cast<int64_t>(sources.companies.size());
  for (int64_t k = 0; k < count && k < companies; ++k) {
    // Company i, counted from 0, is made from source i mod count, so source k is used once for
    // each such i below companies. With 10 companies and 4 sources, k = 1 gives (10 - 1 - 1) / 4 +
    // 1 = 3: the companies 1, 5 and 9. The loop's bound k < companies keeps the dividend from
    // going negative.
    const int64_t times = (companies - 1 - k) / count + 1;
    // A set, so that a company that names a code twice counts once for it.
    const std::set<std::string> codes(sources.companies[k].industries.begin(), sources.companies[k].industries.end());
    for (const std::string& code : codes) counts[code] += static_cast<int32_t>(times);
  }
  return counts;
}

}  // namespace

// Works on the text alone and does not ask whether the classification holds the code. A fifth
// digit of 0 gives the empty string, as split_levels admits no such industry.
std::string demo_maker_code(const std::string& industry) {
  const bool digits = !industry.empty() && std::all_of(industry.begin(), industry.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
  if (!digits) return "";
  switch (industry.size()) {
    case 2:
    case 4: return maker_code(industry);
    case 5: return industry[4] == '0' ? "" : maker_code(industry);
    case 6: return industry[4] == '0' ? "" : maker_code(industry.substr(0, 5));
    default: return "";
  }
}

char demo_industry_role(const std::string& industry) {
  if (demo_maker_code(industry).empty()) return 0;
  const int sector = std::stoi(industry.substr(0, 2));
  return sector <= 33 ? 'P' : (sector <= 45 ? 'D' : 'S');
}

char demo_role_link_kind(char role) {
  switch (role) {
    case 'P': return '3';
    case 'D': return '4';
    case 'S': return '5';
    default: return 0;
  }
}

bool demo_industry_exports(const std::string& industry) { return demo_industry_role(industry) == 'P'; }

bool demo_industry_imports(const std::string& industry) { return demo_industry_role(industry) == 'D'; }

std::vector<demo_maker_item> demo_maker_classification(const std::map<std::string, std::string>& industries) {
  industry_levels levels;
  std::string error;
  std::vector<demo_maker_item> items;
  if (!split_levels(industries, &levels, &error)) return items;
  // Lengths 2, 4 and 5 carry the level digits 1, 2 and 3, and each map runs in ascending code
  // order, so the list comes out sorted by number without a sort.
  for (size_t length : {2, 4, 5}) {
    for (const auto& [code, title] : levels.by_length[length]) items.push_back({maker_number(code), title});
  }
  return items;
}

// Themes and free products come first, because the classifier items take their numbers from them;
// then the classifier, whose final positions the paths, names, items_of_code and links refer to. A
// failure returns at once and leaves the files written before it in place.
bool write_demo_products(const demo_sources& sources, int64_t companies, const std::string& edition,
                         const std::string& work, demo_products_summary* summary, std::string* error) {
  *summary = demo_products_summary();
  industry_levels levels;
  if (!split_levels(sources.industry_titles, &levels, error)) return false;
  const auto& tops = levels.by_length[2];
  const auto& subsectors = levels.by_length[3];
  const auto& groups = levels.by_length[4];
  const auto& industries = levels.by_length[5];
  const auto& nationals = levels.by_length[6];

  // Themes, and each theme's item index.
  std::vector<theme_source> themes;
  for (const auto& [code, title] : tops) themes.push_back({top_theme(code), '2', {{2, title}}});
  for (const auto& [code, title] : subsectors) themes.push_back({sub_theme(code), '3', {{2, title}}});
  // Sorted before the items are made, since a theme's place in this list becomes the number of its
  // classifier item.
  sort_themes(&themes);
  if (!write_themes(edition, themes, error)) return false;
  std::map<std::string, int32_t> theme_index;
  for (size_t i = 0; i < themes.size(); ++i) theme_index[themes[i].code] = static_cast<int32_t>(i);

  // Free products: the same titles in every language's list.
  std::vector<std::string> titles;
  for (const auto& entry : nationals) titles.push_back(entry.second);
  // One number per title, in the order of nationals; the classifier loop below walks both in step,
  // moving n once per code and not once per language.
  const std::vector<int32_t> numbers = free_product_numbers(kDemoLanguages[0], titles);
  std::vector<free_products_list> lists;
  for (uint8_t language : kDemoLanguages) {
    // The items of a free product share one number in all languages, so a list that is numbered
    // differently in one of them cannot be used.
    if (free_product_numbers(language, titles) != numbers) {
      *error = "industries: the free products are not in one order in every language";
      return false;
    }
    lists.push_back({language, titles});
  }
  if (!write_free_products(edition, lists, error)) return false;
  const std::map<std::string, int32_t> counts = company_counts(sources, companies);
  std::vector<free_product_count> counted;
  for (const auto& [code, title] : nationals) {
    const auto found = counts.find(code);
    counted.push_back({title, found == counts.end() ? 0 : found->second});
  }
  for (uint8_t language : kDemoLanguages) {
    if (!write_free_products_ex(edition, language, counted, error)) return false;
  }

  // The classifier: themes, the maker's items, one free-product item per language; each item's
  // English title by {code, type}.
  std::vector<integra_item> items;
  std::map<std::pair<std::string, uint8_t>, std::string> title_of;
  for (size_t i = 0; i < themes.size(); ++i) {
    items.push_back(classifier_item(themes[i].code, themes[i].type == '2' ? '2' : '3', int32_t(i), kIntegraListed, 0, 0));
    title_of[{themes[i].code, 0}] = themes[i].names.front().second;
  }
  const std::pair<size_t, char> maker_levels[] = {{2, '4'}, {4, '5'}, {5, '6'}};
  for (const auto& [length, level] : maker_levels) {
    for (const auto& [code, title] : levels.by_length[length]) {
      items.push_back(classifier_item(maker_code(code), level, maker_number(code), kIntegraListed, 0, 0));
      title_of[{maker_code(code), 0}] = title;
    }
  }
  size_t n = 0;
  for (const auto& [code, title] : nationals) {
    for (uint8_t language : kDemoLanguages) {
      // The parent industry is certain to exist, since split_levels dropped the orphans: 111140
      // gets the parent number 31111004.
      items.push_back(classifier_item(code, '8', numbers[n], kIntegraParentOfLevel6, maker_number(code.substr(0, 5)),
                                      language));
      title_of[{code, language}] = title;
    }
    ++n;
  }
  // From here on an item is known by its place in this order, so nothing may be added or moved
  // once the index is made.
  sort_integra_items(&items);
  std::map<std::pair<std::string, uint8_t>, int32_t> index;  // {code, type} -> classifier index
  for (size_t i = 0; i < items.size(); ++i)
    index[{items[i].code, static_cast<uint8_t>(items[i].type)}] = static_cast<int32_t>(i);
  // Throws on a missing key, so each code asked for must be in the classifier; for ancestors the
  // parent check in split_levels sees to that.
  auto at = [&index](const std::string& code, uint8_t type = 0) { return index.at({code, type}); };
  // The path entries: the ancestors in the full scheme, nearest first.
  for (integra_item& item : items) {
    // Free product 111140 climbs to "1111004" ('6'), "1111000" ('5'), "T11111" ('3') and "T11000"
    // ('2'), as far as the path has places. A group goes on to its sub-theme and not to the
    // maker's top; top themes ('2') and maker's tops ('4') match no branch and get no entries.
    std::string code = item.code;
    char level = item.level;
    for (int32_t k = 0; k < kIntegraPathEntries; ++k) {
      std::string parent;
      char parent_level = '0';
      if (level == '3') {
        parent = "T" + code.substr(1, 2) + "000";
        parent_level = '2';
      } else if (level == '5') {
        parent = sub_theme(code.substr(0, 3));
        parent_level = '3';
      } else if (level == '6') {
        parent = code.substr(0, 5) + "00";
        parent_level = '5';
      } else if (level == '8') {
        parent = maker_code(code.substr(0, 5));
        parent_level = '6';
      }
      if (parent_level == '0') break;
      item.path[k] = {parent_level, at(parent)};
      code = parent;
      level = parent_level;
    }
  }
  if (!write_integra(edition, items, error)) return false;
  for (size_t i = 0; i < items.size(); ++i) {
    const uint8_t type = static_cast<uint8_t>(items[i].type);
    summary->names.push_back({static_cast<int32_t>(i), type == 0 ? uint8_t{2} : type, title_of.at({items[i].code, type})});
  }
  for (size_t length = 2; length <= 6; ++length) {
    for (const auto& entry : levels.by_length[length]) {
      const std::string& code = entry.first;
      std::vector<int32_t> own;
      if (length == 2) own = {at(top_theme(code)), at(maker_code(code))};
      if (length == 3) own = {at(sub_theme(code))};
      if (length == 4 || length == 5) own = {at(maker_code(code))};
      if (length == 6) {
        for (uint8_t language : kDemoLanguages) own.push_back(at(code, language));
      }
      // A set drops the ancestors that the language items of one free product have in common and
      // keeps the indexes ascending.
      std::set<int32_t> linked(own.begin(), own.end());
      for (int32_t item : own) {
        for (const integra_path_entry& step : items[static_cast<size_t>(item)].path) {
          if (step.level != '0') linked.insert(step.item);
        }
      }
      // No path leads from a group to the maker's top, so it is added here by the first two
      // digits.
      if (length >= 4) linked.insert(at(maker_code(code.substr(0, 2))));
      summary->items_of_code[code].assign(linked.begin(), linked.end());
    }
  }

  // The edges the codes do not give.
  itg_LINK table;
  link_table_writer writer(&table);
  if (!writer.begin(work.c_str())) {
    *error = work + ": the link table cannot be started";
    return false;
  }
  bool ok = true;
  auto link = [&](uint8_t type, uint8_t language, int32_t item, int32_t id) {
    itg_LINK_KEY key(type, language, item);
    link_ID target;
    target.set_id(id);
    // After the first failed add the && skips the rest, and ok stays false until the check after
    // the loops.
    ok = ok && writer.add(&key, &target);
  };
  for (const auto& entry : groups) {
    const int32_t group = at(maker_code(entry.first));
    const int32_t theme = at(sub_theme(entry.first));
    link(kItgChildrenOfTheme, kItgAnyLanguage, theme, group);
    link(kItgParentOfGroup, kItgAnyLanguage, group, theme);
  }
  for (const auto& entry : nationals)
    link(kItgFreeProductsOfItem, 18, at(maker_code(entry.first.substr(0, 5))), at(entry.first, 18));
  link_table_summary links;
  if (!ok || !writer.finish(edition.c_str(), &links)) {
    *error = edition + ": itg0 cannot be written";
    return false;
  }
  summary->themes = static_cast<int32_t>(themes.size());
  summary->maker_items = static_cast<int32_t>(tops.size() + groups.size() + industries.size());
  summary->classifier_items = static_cast<int32_t>(items.size());
  summary->free_products = static_cast<int32_t>(titles.size());
  summary->links = links.ln0_items;
  return true;
}
