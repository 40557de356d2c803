// The link tables and the currency range tables of the demonstration edition.
#include "model/demo_links.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "model/link_table_thread.h"
#include "model/range_guides.h"
#include "storage/coding.h"
#include "text/code_page_converter.h"
#include "lexicon/keyword_user.h"
#include "text/lang_table.h"

namespace {

// The field bits of the field search.
constexpr uint32_t kNameField = 1;
// Street and town share this bit, so the keywords of both are filed as one address field.
constexpr uint32_t kAddressField = 8192;
constexpr uint32_t kPostcodeField = 0x4000;
constexpr uint32_t kPhoneField = 0x8000;
constexpr uint32_t kChiefField = 0x10000;
constexpr uint32_t kEmailField = 0x80000;
constexpr uint32_t kWwwField = 0x100000;
// The field numbers of the keywords of the guides.
constexpr uint32_t kGeographyField = 0xf0000012;
// Used as a whole key value, not as a mask, so the guide keywords go to "kwd1" and "rlv" but get
// no "kwd2" link, whose ID carries a field mask.
constexpr uint32_t kProductField = 0xf0000013;

// append_demo_range_tables demands exactly this size; write_demo_links only asks for at least this
// much, so it also takes a header that already has the range tables behind it.
constexpr size_t kHeaderSize = 1035;

// Turns four inclusive upper bounds into five adjoining ranges. With 20000000, 40000000, 60000000
// and 80000000 they are 0 to 20000000, 20000001 to 40000000, and so on, the last from 80000001 to
// INT64_MAX. The bounds must ascend, and the last must lie below INT64_MAX for the + 1 to be
// valid.
currency_range_record currency(const char* country, char format, const int64_t (&upper)[4]) {
  currency_range_record r;
  r.country[0] = country[0];
  r.country[1] = country[1];
  r.format = format;
  int64_t lower = 0;
  for (int k = 0; k < 4; ++k) {
    r.bounds[k][0] = lower;
    r.bounds[k][1] = upper[k];
    lower = upper[k] + 1;
  }
  r.bounds[4][0] = lower;
  r.bounds[4][1] = INT64_MAX;
  return r;
}

std::vector<currency_range_record> currencies(const int64_t (&upper)[4]) {
  return {currency("RU", '3', upper), currency("US", '1', upper), currency("DE", '2', upper),
          currency("AT", '2', upper), currency("IE", '2', upper)};
}

// A whole number of the sources; -1 when the text is empty or not a number.
int64_t amount_of(const std::string& text) {
  // Eighteen digits stay below the int64_t limit, so the loop cannot overflow. A sign, space or
  // separator in the text gives -1 as well.
  if (text.empty() || text.size() > 18) return -1;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The entries are numbered from 1. A count that is missing, not a number or 0 skips the loop and
// gives class 0, as does a count that falls in no entry's range.
int32_t employee_class(const std::string& staff) {
  const int64_t count = amount_of(staff);
  const BRZGlobalTables& tables = BRZGlobalTables::get();
  for (int32_t n = 1; count > 0 && n <= tables.count(kEmployeeTable); ++n) {
    const brz_range_entry* e = tables.entry(kEmployeeTable, n);
    // Both ends belong to the range; where two ranges share a bound, the lower-numbered entry wins
    // because it is tried first.
    if (static_cast<float>(count) >= e->lower && static_cast<float>(count) <= e->upper) return e->value;
  }
  return 0;
}

int32_t money_class(const std::vector<currency_range_record>& table, const std::string& country,
                    const std::string& amount) {
  const int64_t value = amount_of(amount);
  // Only a missing or unreadable amount stops here. An amount of "0" goes on to the table, unlike
  // a head count of 0 in employee_class.
  if (value < 0) return 0;
  for (const currency_range_record& r : table) {
    if (country == r.country) return currency_class_of(r, value);
  }
  return 0;
}

// A phone text up to its extension (the first letter).
std::string phone_number(const std::string& phone) {
  // "+7 495 1234567 ext. 12" stops at the 'e' and then loses the space before it, leaving "+7 495
  // 1234567". A text that begins with a letter comes out empty, and write_demo_links then skips
  // the field.
  size_t end = 0;
  while (end < phone.size() && !((phone[end] >= 'a' && phone[end] <= 'z') ||
                                 (phone[end] >= 'A' && phone[end] <= 'Z')))
    ++end;
  while (end > 0 && phone[end - 1] == ' ') --end;
  return phone.substr(0, end);
}

// The keywords a search would make of a phrase, one keyword set per language.
class keyword_maker {
 public:
  explicit keyword_maker(const std::string& folder) : folder_(folder) {}

  // The phrase must already be in the code page of the language, not in UTF-8. A phrase that
  // build_keywords refuses gives an empty list, not an error. Repeated words stay in the list, so
  // callers that count positions must deal with them.
  std::vector<std::string> words(const char* phrase, uint8_t language) {
    std::unique_ptr<KeyWord_user>& user = users_[language];
    // The set of a language is made at its first use and kept for later phrases.
    if (user == nullptr) user = std::make_unique<KeyWord_user>(language, folder_.c_str());
    std::vector<std::string> out;
    if (!user->build_keywords(phrase)) return out;
    // last_entry is the index of the last keyword, not a count, hence the <=.
    for (int32_t i = 0; i <= user->last_entry(); ++i) out.push_back(user->entry(i).keyword);
    return out;
  }

 private:
  std::string folder_;
  std::map<uint8_t, std::unique_ptr<KeyWord_user>> users_;
};

// The four tables being built.
class demo_link_tables {
 public:
  // The same flag shapes the "kwd2" table and is kept for keyword(), because the keys added there
  // must have the form the table was made for.
  explicit demo_link_tables(bool long_keys)
      : kwd1_(1), kwd2_(1, long_keys), rlv_(1), main_writer_(&main_), kwd1_writer_(&kwd1_),
        kwd2_writer_(&kwd2_), rlv_writer_(&rlv_), long_keys_(long_keys) {}

  bool begin(const char* work) {
    return main_writer_.begin(work) && kwd1_writer_.begin(work) && kwd2_writer_.begin(work) &&
           rlv_writer_.begin(work);
  }
  // The geography items of the company being linked: -1 and the items holding its place.
  void set_places(std::vector<int32_t> places) {
    // The list stays in force for main_link, place_links and keyword until the next call. With no
    // known place it becomes -1 alone, so the company is still found in the whole database.
    places_ = std::move(places);
    if (places_.empty()) places_.push_back(-1);
  }
  // A main link under each geography item of the company.
  bool main_link(char kind, int32_t item, int32_t company) {
    bool ok = true;
    // Places -1, 3 and 40 give three links with the same kind, item and company. After a failed
    // link, ok keeps the remaining ones from being added.
    for (int32_t place : places_) ok = ok && main_link_at(place, kind, item, company);
    return ok;
  }
  // The '1' links: each geography item holding the company, under the whole database.
  bool place_links(int32_t company) {
    bool ok = true;
    // Here the place is the item and the key's own place is -1. The entry -1 is passed over as it
    // is no geography item, so a company with no other place gets no link and the call still
    // succeeds.
    for (int32_t place : places_) ok = ok && (place == -1 || main_link_at(-1, '1', place, company));
    return ok;
  }
  // A keyword under each geography item of the company.
  bool keyword(uint32_t field, uint8_t language, const std::string& word, int32_t company) {
    bool ok = true;
    for (int32_t place : places_) {
      zeq_kwd1_link_key key1;
      key1.set(place, field, language, word.c_str());
      link_ID id1;
      id1.set_id(company);
      zeq_kwd2_link_key_R2 long_key;
      zeq_kwd2_link_key_R3 short_key;
      // Both key forms exist on the stack, but only the one matching the table is filled and
      // added. The cast gives the two branches one common pointer type.
      zeq_kwd2_link_key* key2 = long_keys_ ? static_cast<zeq_kwd2_link_key*>(&long_key) : &short_key;
      key2->set(place, language, word.c_str(), field);
      kwd2_rlw_ID id2;
      id2.set_id(company);
      // Each call brings one field, so a word found in two fields arrives in two calls with one
      // mask each.
      id2.set_mask(field);
      ok = ok && kwd1_writer_.add(&key1, &id1) && kwd2_writer_.add(key2, &id2);
    }
    return ok;
  }
  // A word of a classifier item's name, `position` its place among the name's keywords (the
  // stored relevance: 0 ranks first).
  bool product_keyword(uint8_t language, const std::string& word, int32_t item, int32_t position) {
    // Both tables take the same key under -1, whatever set_places holds: "rlv" adds the rank of
    // the word, "kwd1" only names the item.
    zeq_kwd1_link_key key;
    key.set(-1, kProductField, language, word.c_str());
    link_kw_rlw_ID ranked;
    ranked.set_id(item);
    ranked.set_relevance(position);
    link_ID id;
    id.set_id(item);
    return rlv_writer_.add(&key, &ranked) && kwd1_writer_.add(&key, &id);
  }
  // A word of a geography item's name.
  bool geography_keyword(uint8_t language, const std::string& word, int32_t item) {
    zeq_kwd1_link_key key;
    key.set(-1, kGeographyField, language, word.c_str());
    link_ID id;
    id.set_id(item);
    return kwd1_writer_.add(&key, &id);
  }
  // The failing table's name, or null when all are written (side by side).
  const char* finish(const char* edition) {
    link_table_thread* writers[] = {&main_writer_, &kwd1_writer_, &kwd2_writer_, &rlv_writer_};
    const char* names[] = {"mlink", "kwd1", "kwd2", "rlv"};
    // All writers are told to finish before the first wait, which lets them work at the same time.
    for (link_table_thread* w : writers) w->finish(edition, nullptr);
    const char* failed = nullptr;
    for (size_t n = 0; n < 4; ++n) {
      // wait() stands first in the condition so that it is called for each writer, even after a
      // failure; the name returned is that of the first failed table in this order.
      if (!writers[n]->wait() && failed == nullptr) failed = names[n];
    }
    return failed;
  }

 private:
  // The writers hold pointers to these tables. Members are built in the order declared and
  // destroyed in reverse, so declaring the tables first keeps each alive as long as its writer.
  zeq_main_link main_;
  zeq_kwd1_link kwd1_;
  zeq_kwd2_link kwd2_;
  zeq_rlv_link rlv_;
  // Each table takes its links on a thread of its own.
  link_table_thread main_writer_;
  link_table_thread kwd1_writer_;
  link_table_thread kwd2_writer_;
  link_table_thread rlv_writer_;
  bool long_keys_;
  std::vector<int32_t> places_ = {-1};

  bool main_link_at(int32_t place, char kind, int32_t item, int32_t company) {
    zeq_main_link_key key(place, kind, item);
    link_ID id;
    id.set_id(company);
    return main_writer_.add(&key, &id);
  }
};

// The guides' keywords: every word of every classifier item's and geography item's name.
bool write_guide_keywords(const demo_products_summary& products, const demo_geography& geography,
                          const geo_guide_writer& geo_writer, keyword_maker* keywords,
                          demo_link_tables* tables) {
  bool ok = true;
  for (const demo_product_name& product : products.names) {
    const std::vector<std::string> words = keywords->words(product.name.c_str(), product.language);
    std::set<std::string> seen;
    for (size_t k = 0; k < words.size(); ++k) {
      // Only the first occurrence of a word counts, but k runs over the repeats too: the words a,
      // b, a, c get positions 0, 1 and 3.
      if (seen.insert(words[k]).second)
        ok = ok && tables->product_keyword(product.language, words[k], product.item, static_cast<int32_t>(k));
    }
  }
  for (const geo_place& place : geography.places) {
    const int32_t item = geo_writer.index_of(place.code);
    // A place the writer has no item for is left out without an error.
    if (item < 0) continue;
    for (const auto& [language, name] : place.names) {
      for (const std::string& word : keywords->words(name.c_str(), language))
        ok = ok && tables->geography_keyword(language, word, item);
    }
  }
  return ok;
}

// The product links of a company, each once: (kind, classifier item) of every item of its
// industries under '2' and, for an industry with a role, under the kind of that role; and
// whether one of its industries exports, one imports.
struct product_links {
  // Industries can lead to the same item, for example a common ancestor; the set keeps one link
  // for each pair.
  std::set<std::pair<char, int32_t>> items;
  bool exports = false;
  bool imports = false;
};

product_links links_of(const demo_products_summary& products, const demo_company_source& s) {
  product_links links;
  for (const std::string& code : s.industries) {
    const char role_kind = demo_role_link_kind(demo_industry_role(code));
    links.exports = links.exports || demo_industry_exports(code);
    links.imports = links.imports || demo_industry_imports(code);
    const auto found = products.items_of_code.find(code);
    // The export and import flags are taken before this lookup, so an industry without classifier
    // items still sets them.
    if (found == products.items_of_code.end()) continue;
    for (int32_t item : found->second) {
      links.items.insert({'2', item});
      // An industry with role kind '3' and items 5 and 9 gives ('2', 5), ('3', 5), ('2', 9) and
      // ('3', 9).
      if (role_kind != 0) links.items.insert({role_kind, item});
    }
  }
  return links;
}

}  // namespace

std::string demo_place_code(const demo_geography& geography, const demo_company_source& s) {
  std::string code = geography.town_code(s.country, s.admin1, s.town);
  if (code.empty()) code = geography.region_code(s.country, s.admin1);
  return code.empty() ? s.country : code;
}

// Key language 0 makes a field searchable regardless of language, while its text is still
// converted and split by the company's own. Empty fields stay in the list; write_demo_links skips
// them.
std::vector<demo_keyword_field> demo_keyword_fields(const demo_company_source& s, int64_t round) {
  const uint8_t lang = s.language;
  return {
      {kNameField, lang, lang, round == 0 ? s.name : s.name + " " + std::to_string(round + 1)},
      {kAddressField, lang, lang, s.street},
      {kAddressField, kLangEnglish, kLangEnglish, s.town},
      {kPostcodeField, 0, lang, s.postcode},
      {kPhoneField, 0, lang, phone_number(s.phone)},
      {kChiefField, lang, lang, s.chief},
      {kEmailField, 0, lang, s.email},
      {kWwwField, 0, lang, s.www},
  };
}

std::vector<currency_range_record> demo_capital_currencies() {
  return currencies({20000000, 40000000, 60000000, 80000000});
}

std::vector<currency_range_record> demo_turnover_currencies() {
  return currencies({1000000, 10000000, 100000000, 1000000000});
}

bool append_demo_range_tables(std::string* brz9) {
  // The exact size also means the tables can be added only once: afterwards the string is longer
  // and a second call returns false.
  if (brz9->size() != kHeaderSize) return false;
  std::string capital;
  std::string turnover;
  // Both tables are encoded before the header is touched, so a failure here leaves it unchanged.
  if (!encode_currency_table(demo_capital_currencies(), &capital) ||
      !encode_currency_table(demo_turnover_currencies(), &turnover))
    return false;
  // The positions must be stored before the appends, while size() is still 1035: capital begins at
  // 1035, turnover at 1035 plus the length of the capital table.
  EncodeInt32(&(*brz9)[kCapitalTablePositionOffset], static_cast<int32_t>(brz9->size()));
  EncodeInt32(&(*brz9)[kTurnoverTablePositionOffset],
              static_cast<int32_t>(brz9->size() + capital.size()));
  *brz9 += capital;
  *brz9 += turnover;
  return true;
}

bool write_demo_links(const demo_sources& sources, int64_t count, const std::string& header,
                      const demo_geography& geography, const geo_guide_writer& geo_writer,
                      const demo_products_summary& products, const std::string& edition,
                      const std::string& work, ConvertText_abs* converter, std::string* error) {
  // Without companies the k % per_round below would divide by zero.
  if (header.size() < kHeaderSize || sources.companies.empty()) {
    *error = edition + ": the links need the database header and the companies";
    return false;
  }
  demo_link_tables tables(kwd2_long_keys(reinterpret_cast<const uint8_t*>(header.data())));
  if (!tables.begin(work.c_str())) {
    *error = work + ": the link tables cannot be started";
    return false;
  }
  const std::vector<currency_range_record> capital = demo_capital_currencies();
  const std::vector<currency_range_record> turnover = demo_turnover_currencies();
  keyword_maker keywords(edition);
  const int64_t per_round = static_cast<int64_t>(sources.companies.size());
  for (int64_t k = 0; k < count; ++k) {
    // The sources are repeated until count is reached. With 50 companies, k = 120 is source 20 in
    // round 2, whose name ends in " 3".
    const demo_company_source& s = sources.companies[static_cast<size_t>(k % per_round)];
    const int64_t round = k / per_round;
    const int32_t company = static_cast<int32_t>(k);
    // Must come before any link of this company, since the calls below file under the places set
    // here.
    tables.set_places(geo_writer.link_items(demo_place_code(geography, s)));
    // Class 0 is linked like any other, so companies without a head count or amount can be found
    // under item 0.
    bool ok = tables.place_links(company) && tables.main_link('6', employee_class(s.staff), company) &&
              tables.main_link('7', money_class(capital, s.country, s.capital), company) &&
              tables.main_link('8', money_class(turnover, s.country, s.turnover), company) &&
              (s.email.empty() || tables.main_link('E', 1, company)) &&
              (s.www.empty() || tables.main_link('F', 1, company)) &&
              (s.fax.empty() || tables.main_link('G', 1, company));
    const product_links links = links_of(products, s);
    ok = ok && (!links.imports || tables.main_link('9', 1, company)) &&
         (!links.exports || tables.main_link('A', 1, company));
    for (const auto& [kind, item] : links.items) ok = ok && tables.main_link(kind, item, company);

    for (const demo_keyword_field& f : demo_keyword_fields(s, round)) {
      if (!ok || f.text.empty()) continue;
      // A character takes at least one byte in UTF-8, so a single-byte code page never needs more
      // room; the extra byte is for the terminator.
      std::string text(f.text.size() + 1, '\0');
      if (!converter->from_utf8(text.data(), static_cast<int32_t>(text.size()), f.text.c_str(),
                                f.text_language)) {
        *error = s.origin + ": a character outside the code page of its language";
        return false;
      }
      // The words are split by the rules of the text's language but filed under the key language,
      // which is 0 for postcodes, phones, e-mail and web addresses.
      for (const std::string& word : keywords.words(text.c_str(), f.text_language)) {
        ok = ok && tables.keyword(f.field, f.key_language, word, company);
      }
    }
    // The message counts companies from 1, while the links hold the index k from 0.
    if (!ok) {
      *error = work + ": the links of company " + std::to_string(k + 1) + " cannot be collected";
      return false;
    }
  }
  if (!write_guide_keywords(products, geography, geo_writer, &keywords, &tables)) {
    *error = work + ": the keywords of the guides cannot be collected";
    return false;
  }
  if (const char* failed = tables.finish(edition.c_str())) {
    *error = edition + ": " + failed + " cannot be written";
    return false;
  }
  return true;
}
