// Tests of the keyword, product, geography and field searches: their membership on a built
// 12,000-company demonstration edition against a brute force that never reads a link table (it
// reads every company through the company map and the classification and geography items by
// name, makes the words with KeyWord_user and applies the search rules itself), and the edge
// cases of the rules.
#include "pages/classifier_company_count.h"
#include "pages/zeq_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "lexicon/keyword_user.h"
#include "model/atom.h"
#include "model/atom_environment.h"
#include "model/company_cache.h"
#include "model/company_map.h"
#include "model/contact_rows.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "model/integra_classifier.h"
#include "model/link_abs.h"
#include "model/link_table_writer.h"
#include "model/zeq_company.h"
#include "model/zeq_company_parts.h"
#include "pages/tests/search_test_support.h"
#include "pages/zeq_search_tables.h"
#include "text/lang_names.h"

namespace {

using search_test::DemoDatabase;
using search_test::OpenDatabase;

// The tests index companies without a range check, so this count must stay above the largest fixed
// step they take: c * 997 for c up to 11 reaches 10967.
constexpr int64_t kCompanies = 12000;
// Used for the field search and for the names of products and geography items. The full search
// compares at kwd2_cut_ instead, which may be 47.
constexpr uint8_t kKeyCut = 31;  // characters of a keyword the tables keep

// The field bits the edition's companies have words in.
constexpr uint32_t kFieldBits[] = {1, 8192, 0x4000, 0x8000, 0x10000, 0x80000, 0x100000};
// Parallel to kFieldBits: the type at an index searches the field whose bit stands at the same
// index, as 28 goes with 0x4000 at index 2. Loops bounded by the size of kFieldBits index this
// array too, so both must keep the same length and order.
constexpr int32_t kFieldTypes[] = {14, 27, 28, 29, 30, 33, 34};

std::string cut(const std::string& word, size_t size) { return word.substr(0, std::min(word.size(), size)); }

// One searchable word of a company.
struct word_of {
  // One bit of kFieldBits, compared for equality and not as a mask, so a word that stands in two
  // fields is held twice.
  uint32_t field;
  // The language the word is looked up under, which can differ from the language its keywords were
  // made in: postcodes, phones, e-mail and web addresses have 0 here.
  uint8_t key_language;
  std::string word;
};

// What the brute force reads of the edition.
class BruteForce {
 public:
  // The database is borrowed and must outlive this object, since the searches still read its
  // dictionaries and geography after load().
  explicit BruteForce(search_test::FakeDatabase* db) : db_(db) {}

  // Must succeed once before any search, and must not be called twice on one object: languages_,
  // words_ and makers_ are appended to, so a second pass would double them and shift nothing back
  // to its company.
  bool load(std::string* error) {
    zeq_map* map = db_->get_map();
    zeq_company_cache* cache = db_->get_company_cache();
    geo_ = db_->get_geo();
    products_ = db_->get_products();
    if (map == nullptr || cache == nullptr || geo_ == nullptr || products_ == nullptr) {
      *error = "a part of the edition is missing";
      return false;
    }
    // The cut of the full search depends on which key layout the edition has. Comparing at the
    // wrong length would make long words with a common beginning match on one side and not on the
    // other.
    kwd2_cut_ = db_->kwd2_long_keys() ? 47 : 31;
    zeq_company record(db_->atoms());
    const int64_t last = map->fsa_LastIndex();
    companies_ = static_cast<int32_t>(last + 1);
    // places_, words_ and makers_ get their full size here because read_company() writes to them
    // by company number. languages_ is left empty and grows by one with each company.
    places_.resize(static_cast<size_t>(companies_));
    words_.resize(static_cast<size_t>(companies_));
    makers_.resize(static_cast<size_t>(companies_));
    for (int32_t n = 0; n < companies_; ++n) {
      // One record object is reused for the whole loop. A company that cannot be read ends the
      // load instead of being skipped, because skipping it would put the languages of all later
      // companies one place too low.
      if (!read_company_cached(&record, cache, n)) {
        *error = "company " + std::to_string(n) + " cannot be read";
        return false;
      }
      read_company(&record, n);
    }
    read_products();
    read_geography();
    return true;
  }

  int32_t companies() const { return companies_; }
  // The company number is not checked; it must lie in 0 to companies() - 1 after a successful
  // load.
  const std::vector<word_of>& words(int32_t company) const { return words_[static_cast<size_t>(company)]; }
  const std::set<int32_t>& places(int32_t company) const { return places_[static_cast<size_t>(company)]; }
  // The classification items of level 5 or 6 the company is linked to.
  const std::vector<int32_t>& makers(int32_t company) const { return makers_[static_cast<size_t>(company)]; }
  // The words of the classification items' names, by item: {language, word}.
  const std::map<int32_t, std::vector<std::pair<uint8_t, std::string>>>& product_words() const { return product_words_; }
  uint8_t language(int32_t company) const { return languages_[static_cast<size_t>(company)]; }

  // The keyword entries of a phrase that take part.
  std::vector<KeyWordEntry> keywords(uint8_t language, const char* phrase) {
    // Indexing creates an empty pointer for a language met for the first time, which the next
    // statement fills. The keyword object is then shared by keywords() and make_words() for that
    // language.
    std::unique_ptr<KeyWord_user>& user = users_[language];
    if (user == nullptr) user = std::make_unique<KeyWord_user>(language, db_->dictionaries.c_str());
    std::vector<KeyWordEntry> out;
    if (!user->build_keywords(phrase)) return out;
    // last_entry() is an index, so the loop includes it. The bound of 8 is the rule of the
    // searches that a ninth keyword takes no part; make_words() has no such bound, since a stored
    // text may have more words.
    for (int32_t i = 0; i <= user->last_entry() && i < 8; ++i) out.push_back(user->entry(i));
    return out;
  }

  // Both sides are cut to the same size first, so a 40-character keyword and a stored word that
  // agree in their first 31 characters match at size 31.
  static bool matches(const KeyWordEntry& entry, const std::string& word, size_t size) {
    const std::string keyword = cut(entry.keyword, size);
    const std::string stored = cut(word, size);
    // Significance 0 asks for the whole word. Any other value accepts a stored word that begins
    // with the keyword, so "metal" would find "metals", while a stored word shorter than the
    // keyword never matches.
    if (entry.significance == 0) return stored == keyword;
    return stored.compare(0, keyword.size(), keyword) == 0;
  }

  // The companies of the field search.
  std::set<int32_t> field_search(uint8_t language, const char* phrase, int32_t type, int32_t region) {
    std::set<int32_t> out;
    const uint32_t bit = zeq_field_search_bit(type);
    // Fields keyed under language 0 are looked up there, but the phrase is still split into
    // keywords by the rules of the caller's language, just as read_company() splits the stored
    // text.
    const uint8_t key_language = zeq_field_search_language0(type) ? 0 : language;
    const std::vector<KeyWordEntry> entries = keywords(language, phrase);
    // Without this exit a phrase with no keywords would leave "all" true for each company and
    // select the whole region.
    if (bit == 0 || entries.empty()) return out;
    for (int32_t c = 0; c < companies_; ++c) {
      if (!in_region(c, region)) continue;
      bool all = true;
      for (const KeyWordEntry& e : entries) {
        bool one = false;
        for (const word_of& w : words(c)) {
          // Different keywords may be met by different words of the company, but all of them must
          // stand in the one field searched and under its key language.
          one = one || (w.field == bit && w.key_language == key_language && matches(e, w.word, kKeyCut));
        }
        all = all && one;
      }
      if (all) out.insert(c);
    }
    return out;
  }

  // The companies of the full search (with the language-0 retry).
  std::set<int32_t> full_search(uint8_t language, const char* phrase, int32_t region) {
    std::set<int32_t> out = full_search_in(language, phrase, region);
    // The retry happens only when the first pass found nothing at all, through words or through
    // products. A single product match in the asked language therefore keeps language-0 words such
    // as postcodes out of the result.
    if (out.empty() && language != 0) out = full_search_in(0, phrase, region);
    return out;
  }

  // The classification items whose names in the language hold every keyword.
  std::set<int32_t> product_matches(uint8_t language, const char* phrase) {
    std::set<int32_t> out;
    const std::vector<KeyWordEntry> entries = keywords(language, phrase);
    // As in the field search, an empty keyword list would otherwise match each item.
    if (entries.empty()) return out;
    for (const auto& [item, names] : product_words_) {
      bool all = true;
      for (const KeyWordEntry& e : entries) {
        bool one = false;
        // The keywords may be spread over several names of the item, provided those names are in
        // the asked language; names in other languages do not help.
        for (const auto& [name_language, word] : names) one = one || (name_language == language && matches(e, word, kKeyCut));
        all = all && one;
      }
      if (all) out.insert(item);
    }
    return out;
  }

  // The geography items the geography search lists: those whose names hold a keyword, and their
  // ancestors.
  std::set<int32_t> geography_matches(uint8_t language, const char* phrase) {
    std::set<int32_t> out;
    const std::vector<KeyWordEntry> entries = keywords(language, phrase);
    for (const auto& [item, names] : geography_words_) {
      // One matching keyword is enough here, unlike the product search, which needs them all. An
      // empty phrase therefore finds nothing without a separate check.
      bool any = false;
      for (const KeyWordEntry& e : entries) {
        for (const auto& [name_language, word] : names) any = any || (name_language == language && matches(e, word, kKeyCut));
      }
      if (!any) continue;
      for (int32_t at = item; at >= 0;) {
        out.insert(at);
        // Preset to -1, so the climb ends at an item for which no parent is written. The set
        // absorbs ancestors already added for another item.
        int32_t parent = -1;
        geo_->parent(&parent, at);
        at = parent;
      }
    }
    return out;
  }

  // An empty code is answered with -1 without a lookup, and callers treat a negative result as
  // "try the next, wider code".
  int32_t geography_item(const char* code) { return code[0] != '\0' ? geo_->find(code) : -1; }

 private:
  bool in_region(int32_t company, int32_t region) const {
    // -1 stands for all data. places() holds the ancestors too, so a company of a town also counts
    // as lying in the region and country above it.
    return region == -1 || places(company).count(region) > 0;
  }

  // Joins two sets: companies whose own words hold all the keywords, and companies linked to an
  // item whose names hold all of them. A phrase met half in a company's fields and half in a
  // product name finds nothing.
  std::set<int32_t> full_search_in(uint8_t language, const char* phrase, int32_t region) {
    std::set<int32_t> out;
    const std::vector<KeyWordEntry> entries = keywords(language, phrase);
    if (entries.empty()) return out;
    for (int32_t c = 0; c < companies_; ++c) {
      if (!in_region(c, region)) continue;
      bool all = true;
      for (const KeyWordEntry& e : entries) {
        bool one = false;
        // The field is not looked at, so one keyword may be met in the name and another in the
        // address. Only words keyed under this very language count, which leaves language-0 words
        // to the retry.
        for (const word_of& w : words(c)) one = one || (w.key_language == language && matches(e, w.word, kwd2_cut_));
        all = all && one;
      }
      if (all) out.insert(c);
    }
    // The item names are matched at kKeyCut inside product_matches(), even when the company words
    // above were compared at 47.
    const std::set<int32_t> items = product_matches(language, phrase);
    for (int32_t c = 0; c < companies_; ++c) {
      if (!in_region(c, region)) continue;
      for (int32_t item : makers_[static_cast<size_t>(c)]) {
        if (items.count(item) > 0) out.insert(c);
      }
    }
    return out;
  }

  std::vector<std::string> make_words(const std::string& text, uint8_t language) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::unique_ptr<KeyWord_user>& user = users_[language];
    if (user == nullptr) user = std::make_unique<KeyWord_user>(language, db_->dictionaries.c_str());
    if (!user->build_keywords(text.c_str())) return out;
    // The keywords are copied out before returning, because the keyword object is shared and is
    // given new texts by later calls.
    for (int32_t i = 0; i <= user->last_entry(); ++i) out.push_back(user->entry(i).keyword);
    return out;
  }

  // text_language decides how the text is split into words, and key_language is what is stored
  // with them. A postcode passes 0 as the key and the company's own language for the splitting.
  void add(int32_t company, uint32_t field, uint8_t key_language, uint8_t text_language, const char* text) {
    // A std::string must not be built from a null pointer, and make_words() takes one.
    if (text == nullptr) return;
    for (const std::string& w : make_words(text, text_language))
      words_[static_cast<size_t>(company)].push_back({field, key_language, w});
  }

  static std::string text_of(MLangValue* value, uint8_t language) {
    // get_value() takes the language by pointer, so it is given a copy; what the copy holds
    // afterwards is not looked at. A null text becomes an empty string, which adds no words.
    uint8_t asked = language;
    const char* text = value->get_value(&asked);
    return text != nullptr ? text : "";
  }
  static std::string text_of(SimpleValue* value) {
    uint8_t language = 0;
    const char* text = value->get_value(&language);
    return text != nullptr ? text : "";
  }

  // The phone up to its first letter, as "(area) number".
  static std::string phone_of(zeq_company_Calls* calls) {
    // The first call of a fitting kind decides, and later ones are not looked at, even if this one
    // gives an empty text.
    for (int32_t i = 0; i <= calls->last_index(); ++i) {
      zeq_company_Call* call = calls->call(i);
      if ((call->kind() != 'T' && call->kind() != 'U') || call->sub_kind() != 'T') continue;
      const std::string area = text_of(&call->LocalCode);
      std::string text = (area.empty() ? "" : "(" + area + ") ") + text_of(&call->Number);
      // With area "495" and number "123-45-67 ext. 5" the text is "(495) 123-45-67 ext. 5". The
      // scan stops at the "e", the blank before it is dropped, and "(495) 123-45-67" remains. The
      // cast matters because isalpha() is undefined for negative char values.
      size_t end = 0;
      while (end < text.size() && !std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
      while (end > 0 && text[end - 1] == ' ') --end;
      return text.substr(0, end);
    }
    return "";
  }

  // Collects the words, places and items of one company. It must be called for the companies in
  // ascending order from 0, because the language is appended and not stored by number.
  void read_company(zeq_company* r, int32_t n) {
    const uint8_t lang = GetLangIDByName(text_of(r->NatLang).c_str());
    languages_.push_back(lang);
    add(n, 1, lang, lang, text_of(r->Name, lang).c_str());
    add(n, 8192, lang, lang, text_of(r->Place->LocAdr, lang).c_str());
    // The locality is read and keyed in language 2 whatever the company's language is, so field
    // 8192 can hold words under two key languages.
    add(n, 8192, 2, 2, text_of(r->Place->Local, 2).c_str());
    add(n, 0x4000, 0, lang, text_of(r->Place->PostCode).c_str());
    // first_atom() and next_atom() keep their position in the contact list itself, so the list
    // must not be walked a second time inside this loop.
    for (bbe_atom_abs* atom = r->Contacts->first_atom(); atom != nullptr; atom = r->Contacts->next_atom()) {
      auto* contact = static_cast<zeq_ONE_CONTACT*>(atom);
      const std::string type = text_of(contact->Titul.Type);
      // A contact of this type gives the phone, and one of type "ContPerson" gives a person's
      // name. Contacts of other types add no words, and several contacts of one type all add
      // theirs.
      if (type == "ForContacts") add(n, 0x8000, 0, lang, phone_of(&contact->CallsRow).c_str());
      if (type == "ContPerson") add(n, 0x10000, lang, lang, text_of(&contact->Name, lang).c_str());
    }
    add(n, 0x80000, 0, lang, text_of(r->Email).c_str());
    add(n, 0x100000, 0, lang, text_of(r->WWW).c_str());

    // Its place: the town, else the region, else the country, with their ancestors.
    int32_t place = geography_item(text_of(r->Place->LocalID).c_str());
    // Each wider code is tried only when the narrower one is empty or unknown to the guide. If the
    // country fails too, the company gets no places and lies in no region but -1.
    if (place < 0) place = geography_item(text_of(r->Place->RegionID).c_str());
    if (place < 0) place = geography_item(r->Sign->Country);
    // Storing the whole chain up to the root is what lets in_region() answer with one lookup.
    for (int32_t at = place; at >= 0;) {
      places_[static_cast<size_t>(n)].insert(at);
      int32_t parent = -1;
      geo_->parent(&parent, at);
      at = parent;
    }
    // The maker's items of its industries: the 4-digit group and the 5-digit industry.
    for (bbe_atom_abs* atom = r->Prod->first_atom(); atom != nullptr; atom = r->Prod->next_atom()) {
      const std::string code = text_of(static_cast<zeq_company_Prod_next*>(atom)->ProdID);
      char item_code[kIntegraCodeSize];
      // Codes shorter than four characters give no item at all; those of exactly four give the
      // group but not the industry.
      if (code.size() >= 4) {
        // Code "12345" gives the number 21234000: a leading 2, the first four digits, then three
        // zeros.
        integra_code_of_number(std::stoi("2" + code.substr(0, 4) + "000"), item_code);
        maker(n, item_code);
      }
      if (code.size() >= 5) {
        // The same code "12345" gives 31234005 here: a leading 3, the first four digits, two zeros
        // and the fifth digit. Characters after the fifth are ignored.
        integra_code_of_number(std::stoi("3" + code.substr(0, 4) + "00" + code.substr(4, 1)), item_code);
        maker(n, item_code);
      }
    }
  }

  // A code the classifier does not know is dropped. An item can be added twice for one company,
  // for instance by codes 12345 and 12346, which share the group 21234000; the readers collect
  // into sets, so the repeat has no effect.
  void maker(int32_t company, const char* code) {
    const int32_t item = products_->find(code);
    if (item < 0) return;
    const char level = products_->level_of_item(item);
    // Items of other levels are left out, since the links checked here are those to the group and
    // the industry.
    if (level == '5' || level == '6') makers_[static_cast<size_t>(company)].push_back(item);
  }

  void read_products() {
    fsa_all_complex_ps* classifier = products_->classifier();
    // A null classifier ends the loop at once, leaving product_words_ empty and so no product
    // matches.
    for (int32_t item = 0; classifier != nullptr && item <= classifier->last_index(); ++item) {
      uint8_t language = 0;
      char name[1024];
      char record[kIntegraItemSize];
      if (!classifier->item_at(item, record)) continue;
      // next_name() is not told the item: products_ remembers where the name walk stands, so no
      // other name walk on products_ may start inside this loop.
      for (bool more = products_->first_name(item, &language, name, sizeof name); more;
           more = products_->next_name(&language, name, sizeof name)) {
        // A free product is named in the language of its list (its type byte).
        if (record[kIntegraLevelOffset] == '8') language = static_cast<uint8_t>(record[kIntegraTypeOffset]);
        // The map gets an entry only when a word is added, so an item without usable names is
        // absent and must be looked up with find().
        for (const std::string& w : make_words(name, language)) product_words_[item].push_back({language, w});
      }
    }
  }

  void read_geography() {
    int32_t item = -1;
    for (bool more = geo_->first(&item); more; more = geo_->next(&item)) {
      // The names are gathered before any words are made, because whether the last one is a
      // made-up Latin name can be told only when the walk is over. Languages 18 then 2 drop the
      // final name; 1 then 2 keep it.
      std::vector<std::pair<uint8_t, std::string>> names;
      uint8_t language = 0;
      char name[1024];
      // Keeps the number of the item being read, as the item variable is moved when the walk is
      // set up again below.
      const int32_t at = item;
      for (bool walk = geo_->first_name(at, &language, name, sizeof name); walk;
           walk = geo_->next_name(&language, name, sizeof name)) {
        names.push_back({language, name});
      }
      // The Latin name made for an item without a stored English one is not a stored name.
      if (names.size() > 1 && names.back().first == 2 && names[names.size() - 2].first > 2) names.pop_back();
      for (const auto& [name_language, text] : names) {
        for (const std::string& w : make_words(text, name_language)) geography_words_[at].push_back({name_language, w});
      }
      geo_->first(&item);  // the name walk does not disturb the item walk
      // Steps from the first item back to the one just read, so the outer loop goes on with the
      // item after it. This costs a walk from the start for each item.
      while (item != at && geo_->next(&item)) {
      }
    }
  }

  search_test::FakeDatabase* db_;
  brz9_geo* geo_ = nullptr;
  brz9_integrated_products* products_ = nullptr;
  // Set by load() to 31 or 47 according to the edition's key layout.
  size_t kwd2_cut_ = 31;
  int32_t companies_ = 0;
  // Indexed by company like the arrays below, but filled by appending.
  std::vector<uint8_t> languages_;
  std::vector<std::vector<word_of>> words_;
  std::vector<std::set<int32_t>> places_;
  // May hold the same item more than once for a company.
  std::vector<std::vector<int32_t>> makers_;
  std::map<int32_t, std::vector<std::pair<uint8_t, std::string>>> product_words_;
  std::map<int32_t, std::vector<std::pair<uint8_t, std::string>>> geography_words_;
  // By language, filled at the first use of each; building a keyword object per phrase would
  // reload its dictionaries' data for thousands of texts.
  std::map<uint8_t, std::unique_ptr<KeyWord_user>> users_;
};

// The first company on one side only, or "" when both sides are equal.
std::string first_difference(const std::set<int32_t>& engine, const std::set<int32_t>& brute) {
  // The sets are ordered, so the lowest differing number is reported, and companies the engine
  // finds in excess are reported before those it misses.
  for (int32_t c : engine) {
    if (brute.count(c) == 0) return "engine only: " + std::to_string(c);
  }
  for (int32_t c : brute) {
    if (engine.count(c) == 0) return "brute force only: " + std::to_string(c);
  }
  return "";
}

// Opens the large demonstration edition anew for each test, so the receiver, events and messages
// recorded by the fake database start out empty.
class ZeqSearchDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const DemoDatabase& demo = DemoDatabase::get(kCompanies);
    ASSERT_FALSE(demo.database.empty()) << demo.error;
    open_ = std::make_unique<OpenDatabase>(demo);
    ASSERT_TRUE(open_->opened);
  }
  search_test::FakeDatabase* db() { return open_->db.get(); }
  std::unique_ptr<OpenDatabase> open_;
};

// One generated query.
struct query {
  uint8_t language;
  std::string phrase;
  int32_t type;  // a field search type, or 1 for the full search
  // A geography item, or -1 for no limit.
  int32_t region;
};

// Draws queries from the words the companies really hold, runs them through one search object and
// compares the sets of companies with those of the brute force. The product and geography searches
// are compared on the first 60 of the same queries.
TEST_F(ZeqSearchDemoTest, MembershipEqualsABruteForceScan) {
  BruteForce brute(db());
  std::string error;
  ASSERT_TRUE(brute.load(&error)) << error;
  ASSERT_EQ(brute.companies(), kCompanies);

  // The fixed seed repeats the same queries in each run, so a failing one can be found again from
  // its message.
  std::mt19937 random(20261219);
  auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  std::vector<query> queries;
  while (queries.size() < 240) {
    const int32_t c = static_cast<int32_t>(pick(static_cast<size_t>(brute.companies())));
    const std::vector<word_of>& words = brute.words(c);
    // An unusable draw does not count: the loop runs until 240 queries are really there.
    if (words.empty()) continue;
    const uint8_t lang = brute.language(c);
    const word_of& w = words[pick(words.size())];
    int32_t region = -1;
    // About one query in three is limited to a region taken from the company's own places, so the
    // company the word came from stays inside it.
    if (random() % 3 == 0 && !brute.places(c).empty()) {
      const std::set<int32_t>& places = brute.places(c);
      region = *std::next(places.begin(), static_cast<long>(pick(places.size())));
    }
    // The kinds take turns by the number of queries made, giving 40 of each. Kind 0 is the whole
    // word unchanged.
    const size_t kind = queries.size() % 6;
    std::string phrase = w.word;
    if (kind == 1 && w.word.size() > 4) phrase = w.word.substr(0, 3 + pick(2));  // a prefix
    if (kind == 2 || kind == 3) {  // two or three words of the company
      // Words are appended to the one already there, so kind 2 has three words and kind 3 has
      // four. They may repeat and may come from different fields or languages, which also yields
      // queries that find nothing.
      for (size_t k = 0; k < kind; ++k) phrase += " " + words[pick(words.size())].word;
    }
    if (kind == 4) {  // nine words
      // Eight words after the first make nine, one more than takes part, so both sides must ignore
      // the same last one.
      for (size_t k = 0; k < 8; ++k) phrase += " " + words[pick(words.size())].word;
    }
    if (kind == 5) phrase = w.word.substr(0, 2);  // two characters: exact
    // The full search, or the field search of the word's field.
    int32_t type = 1;
    // Half of the queries go to the field the word came from; the rest keep type 1.
    if (random() % 2 == 0) {
      for (size_t k = 0; k < sizeof kFieldBits / sizeof kFieldBits[0]; ++k) {
        if (kFieldBits[k] == w.field) type = kFieldTypes[k];
      }
    }
    // A word keyed under language 0 is asked for in the company's own language, which exercises
    // the retry of the full search and the language-0 rule of the field search.
    queries.push_back({w.key_language == 0 ? lang : w.key_language, phrase, type, region});
  }
  // Two words of one field of a company, searched in that field: the rarer word is walked first,
  // and the other must still be met in every company that holds the first.
  for (size_t tries = 0, added = 0; added < 60 && tries < 6000; ++tries) {
    const int32_t c = static_cast<int32_t>(pick(static_cast<size_t>(brute.companies())));
    const std::vector<word_of>& words = brute.words(c);
    if (words.size() < 2) continue;
    const word_of& a = words[pick(words.size())];
    const word_of& b = words[pick(words.size())];
    // Only two different words of the same field and key language are of use; other draws are
    // spent tries, of which there are at most 6000 for 60 queries.
    if (a.field != b.field || a.word == b.word || a.key_language != b.key_language) continue;
    for (size_t k = 0; k < sizeof kFieldBits / sizeof kFieldBits[0]; ++k) {
      if (kFieldBits[k] != a.field) continue;
      queries.push_back({a.key_language == 0 ? brute.language(c) : a.key_language, a.word + " " + b.word,
                         kFieldTypes[k], -1});
      ++added;
    }
  }
  // Postcodes and phones as typed, and all-digit words.
  for (int32_t c = 0; c < 12; ++c) {
    // The factor spreads the twelve companies over the edition, from 0 to 10967.
    for (const word_of& w : brute.words(c * 997)) {
      if (w.field == 0x4000 || w.field == 0x8000) queries.push_back({brute.language(c * 997), w.word, w.field == 0x4000 ? 28 : 29, -1});
    }
  }

  // One object serves all the queries, so anything a search left behind would show up as a
  // difference in a later one.
  zeq_search search(db());
  int32_t nonempty = 0;
  for (const query& q : queries) {
    // The region stays set in the search object until it is changed, so it is given again for each
    // query, -1 included.
    search.set_region(q.region);
    std::set<int32_t> engine;
    std::set<int32_t> expected;
    // The fake database gathers what it is sent; without clearing it, the companies of earlier
    // queries would be counted in.
    db()->receiver.clear();
    if (q.type == 1) {
      int32_t count = 0;
      search.full_search(q.language, q.phrase.c_str(), &count);
      engine.insert(db()->receiver.list.numbers.begin(), db()->receiver.list.numbers.end());
      // Compared with the raw list and not with the set, so a company delivered twice is not
      // hidden from this check by the set.
      EXPECT_EQ(count, static_cast<int32_t>(db()->receiver.list.numbers.size()));
      expected = brute.full_search(q.language, q.phrase.c_str(), q.region);
    } else {
      search_test::NumberList list;
      // The field search fills the list it is given, whereas the full search sends its companies
      // to the database's receiver.
      search.field_search(q.language, q.phrase.c_str(), q.type, &list, false, nullptr);
      engine.insert(list.numbers.begin(), list.numbers.end());
      expected = brute.field_search(q.language, q.phrase.c_str(), q.type, q.region);
      // The test of the same query answers whether it finds any company.
      EXPECT_EQ(search.field_search(q.language, q.phrase.c_str(), q.type, nullptr, true, nullptr), !expected.empty())
          << "test of \"" << q.phrase << "\" type " << q.type << " region " << q.region;
    }
    nonempty += expected.empty() ? 0 : 1;
    // Stops at the first difference, whose message holds everything needed to repeat the query.
    ASSERT_EQ(first_difference(engine, expected), "")
        << "query \"" << q.phrase << "\" language " << int(q.language) << " type " << q.type << " region "
        << q.region;
  }
  // Two empty sets are equal too, so more than a third of the queries must find something for the
  // comparison to mean anything.
  EXPECT_GT(nonempty, static_cast<int32_t>(queries.size()) / 3);

  // The product and geography searches over the names of the guides' items.
  search.set_region(-1);
  for (size_t k = 0; k < 60; ++k) {
    const query& q = queries[k];
    const std::set<int32_t> items = brute.product_matches(q.language, q.phrase.c_str());
    // The last argument asks for the test mode, which still fills the product marks that are read
    // next.
    EXPECT_EQ(search.product_search(q.language, q.phrase.c_str(), 'F', true), !items.empty()) << q.phrase;
    std::set<int32_t> found;
    for (size_t item = 0; item < search.product_marks().size(); ++item) {
      // Marks of other values exist beside kFound, so the value is compared and not just tested
      // for being set.
      if (search.product_marks()[item] == zeq_search::kFound) found.insert(static_cast<int32_t>(item));
    }
    ASSERT_EQ(first_difference(found, items), "") << "product query \"" << q.phrase << "\"";

    db()->receiver.clear();
    search.geo_search(q.language, q.phrase.c_str(), false);
    const std::set<int32_t> regions(db()->receiver.regions.begin(), db()->receiver.regions.end());
    ASSERT_EQ(first_difference(regions, brute.geography_matches(q.language, q.phrase.c_str())), "")
        << "geography query \"" << q.phrase << "\"";
  }
}

// The rules of the searches on a small edition.
class ZeqSearchRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const DemoDatabase& demo = DemoDatabase::get(kSmall);
    ASSERT_FALSE(demo.database.empty()) << demo.error;
    open_ = std::make_unique<OpenDatabase>(demo);
    ASSERT_TRUE(open_->opened);
    brute_ = std::make_unique<BruteForce>(db());
    std::string error;
    ASSERT_TRUE(brute_->load(&error)) << error;
  }
  search_test::FakeDatabase* db() { return open_->db.get(); }
  // A word of a company in a field; "" when it has none.
  std::string WordOf(int32_t company, uint32_t field) {
    for (const word_of& w : brute_->words(company)) {
      if (w.field == field) return w.word;
    }
    return "";
  }
  static constexpr int64_t kSmall = 50;
  std::unique_ptr<OpenDatabase> open_;
  // Declared after open_ so that it is destroyed first: it holds a plain pointer into the open
  // database.
  std::unique_ptr<BruteForce> brute_;
};

TEST_F(ZeqSearchRulesTest, FieldSearchTypesKeysAndEvents) {
  zeq_search search(db());
  const std::string name = WordOf(0, 1);
  ASSERT_FALSE(name.empty());
  const uint8_t lang = brute_->language(0);
  int32_t count = -1;
  ASSERT_TRUE(search.company_search(lang, name.c_str(), 14, &count));
  EXPECT_EQ(count, static_cast<int32_t>(db()->receiver.list.numbers.size()));
  // The event holds the search, the field, the language, the phrase and the outcome, parted by
  // slashes; a search without a result ends in "err", as checked further down.
  EXPECT_EQ(db()->events.back(), "Cmp/CompName/" + std::to_string(lang) + "/" + name + "/ok");
  // Types without a field find nothing: 16, 2, the guides' types.
  for (int32_t type : {16, 2, 4, 99}) {
    EXPECT_FALSE(search.field_search(lang, name.c_str(), type, nullptr, false, nullptr)) << type;
  }
  EXPECT_FALSE(search.company_search(lang, "qqqzzzxx", 14, &count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(db()->events.back(), "Cmp/CompName/" + std::to_string(lang) + "/qqqzzzxx/err");
  // Test mode appends nothing.
  search_test::NumberList list;
  // The phrase has a match, so the call answers true, yet the list it was given must stay empty.
  EXPECT_TRUE(search.field_search(lang, name.c_str(), 14, &list, true, nullptr));
  EXPECT_TRUE(list.numbers.empty());
  // Released work arrays are made again by the next search.
  EXPECT_EQ(search.company_fields(0), 0u);
  // Fills the product arrays first, so that finding them empty after release() proves something.
  search.product_search(2, name.c_str(), 'F', true);
  search.release();
  EXPECT_TRUE(search.product_marks().empty());
  EXPECT_TRUE(search.field_search(lang, name.c_str(), 14, &list, false, nullptr));
  EXPECT_FALSE(list.numbers.empty());
}

TEST_F(ZeqSearchRulesTest, NinthKeywordTakesNoPartAndEmptyPhrasesFindNothing) {
  zeq_search search(db());
  // A company with eight different words in its own language.
  for (int32_t c = 0; c < brute_->companies(); ++c) {
    std::vector<std::string> words;
    for (const word_of& w : brute_->words(c)) {
      // Shorter words and repeats are left out, so the eight words make eight distinct keywords
      // that the company holds in its own language.
      if (w.key_language == brute_->language(c) && w.word.size() >= 3 &&
          std::find(words.begin(), words.end(), w.word) == words.end())
        words.push_back(w.word);
    }
    if (words.size() < 8) continue;
    std::string phrase;
    // Each word is followed by a blank, so the unknown word can be appended directly as the ninth.
    for (size_t k = 0; k < 8; ++k) phrase += words[k] + " ";
    int32_t count = 0;
    db()->receiver.clear();
    // The ninth word is held by no company, so finding company c shows that it was ignored.
    ASSERT_TRUE(search.full_search(brute_->language(c), (phrase + "qqqzzzxx").c_str(), &count)) << phrase;
    EXPECT_NE(std::find(db()->receiver.list.numbers.begin(), db()->receiver.list.numbers.end(), c),
              db()->receiver.list.numbers.end());
    // Put first, the same unknown word takes one of the eight places and must be met, so nothing
    // is found; now the last of the real words is the one left out.
    EXPECT_FALSE(search.full_search(brute_->language(c), ("qqqzzzxx " + phrase).c_str(), &count));
    // One bit for each keyword, at most eight: 3 keywords give binary 111, which is 7, and 9 give
    // the same 255 as 8.
    EXPECT_EQ(zeq_full_mask(9), 255);
    EXPECT_EQ(zeq_full_mask(3), 7);
    EXPECT_EQ(zeq_full_mask(0), 0);
    EXPECT_FALSE(search.full_search(2, "", &count));
    EXPECT_FALSE(search.field_search(2, nullptr, 14, nullptr, false, nullptr));
    // One such company is enough; the test is skipped when the edition has none.
    return;
  }
  GTEST_SKIP() << "no company with eight words";
}

TEST_F(ZeqSearchRulesTest, FullSearchFillsTheKeywordSetAndRetriesInLanguageZero) {
  zeq_search search(db());
  const std::string name = WordOf(1, 1);
  const uint8_t lang = brute_->language(1);
  int32_t count = 0;
  ASSERT_TRUE(search.full_search(lang, name.c_str(), &count));
  EXPECT_EQ(db()->infobox_number, count);
  ASSERT_EQ(db()->infobox_words, db()->keyword_user_for(lang));
  // Bit 1 is the name field. It must be set for the first keyword, in the union over the keywords
  // and for company 1 itself, as the word was taken from that company's name.
  EXPECT_NE(db()->infobox_words->found_fields(0) & 1u, 0u);
  EXPECT_NE(db()->infobox_words->found_fields_union() & 1u, 0u);
  EXPECT_NE(search.company_fields(1) & 1u, 0u);
  EXPECT_NE(db()->receiver.calls.find('8'), std::string::npos);

  // A postcode is keyed in language 0: the search in the company's language finds it only on the
  // second pass, with the keyword set of language 0.
  const std::string postcode = WordOf(1, 0x4000);
  ASSERT_FALSE(postcode.empty());
  db()->receiver.clear();
  ASSERT_TRUE(search.full_search(lang, postcode.c_str(), &count));
  // The keyword set handed over changes with the pass that found something, so callers must not
  // assume that it is the set of the language they asked in.
  EXPECT_EQ(db()->infobox_words, db()->keyword_user_for(0));
  EXPECT_NE(std::find(db()->receiver.list.numbers.begin(), db()->receiver.list.numbers.end(), 1),
            db()->receiver.list.numbers.end());
}

TEST_F(ZeqSearchRulesTest, ProductSearchOrdersAndLevels) {
  zeq_search search(db());
  // A word of a maker's group name.
  std::string word;
  brz9_integrated_products* products = db()->get_products();
  for (int32_t item = 0; word.empty() && item <= products->classifier()->last_index(); ++item) {
    if (products->level_of_item(item) != '5') continue;
    // Set again for each item because name() takes it by pointer.
    uint8_t language = 2;
    char name[512];
    if (products->name(item, &language, name, sizeof name)) {
      KeyWord_user words(2, db()->dictionaries.c_str());
      // A significance of 1 makes the search match by prefix, so the keyword finds at least the
      // item it was taken from.
      if (words.build_keywords(name) && words.entry(0).significance == 1) word = words.entry(0).keyword;
    }
  }
  ASSERT_FALSE(word.empty());
  ASSERT_TRUE(search.product_search(2, word.c_str(), 'F', false));
  EXPECT_EQ(db()->events.back(), "PS//2/" + word + "/ok");
  EXPECT_EQ(db()->receiver.calls, "P()");
  ASSERT_FALSE(db()->receiver.products.empty());
  // Without the relevance order all products carry the same order number.
  for (const auto& [item, order] : db()->receiver.products) EXPECT_EQ(order, zeq_search::kOrderBase);
  for (const zeq_product_hit& hit : search.product_hits()) {
    EXPECT_NE(hit.record[kIntegraLevelOffset], '2');  // themes are never listed
    EXPECT_NE(hit.record[kIntegraLevelOffset], '3');
  }
  db()->receiver.clear();
  search.set_relevance_order(true);
  ASSERT_TRUE(search.product_search(2, word.c_str(), 'K', false));
  bool ranked = false;
  for (const auto& [item, order] : db()->receiver.products) {
    // The relevance is subtracted from the base, so more relevant products get smaller numbers; at
    // least one must fall below the base for the ranking to have been tested.
    EXPECT_EQ(order, zeq_search::kOrderBase - search.product_relevance()[static_cast<size_t>(item)]);
    ranked = ranked || order < zeq_search::kOrderBase;
  }
  EXPECT_TRUE(ranked);
  EXPECT_FALSE(search.product_search(2, "qqqzzzxx", 'F', false));
  EXPECT_EQ(db()->events.back(), "PS//2/qqqzzzxx/err");
}

TEST_F(ZeqSearchRulesTest, GeographySearchMessagesAndSelections) {
  zeq_search search(db());
  EXPECT_FALSE(search.geo_search(2, "qqqzzzxx", false));
  ASSERT_EQ(db()->messages.size(), 2u);
  EXPECT_EQ(db()->messages[0], std::string("18:") + BuiltInTextDefault({"", "ничего не найдено"}));
  EXPECT_EQ(db()->events.back(), "GEO//2/qqqzzzxx/err");

  search_test::NumberList all;
  uint8_t language = 0;
  char title[256];
  ASSERT_TRUE(search.all_companies(&all, -1, &language, title, sizeof title));
  EXPECT_EQ(all.numbers.size(), static_cast<size_t>(kSmall));
  EXPECT_STREQ(title, BuiltInTextDefault({"", "ВСЕ КОМПАНИИ"}));
  EXPECT_EQ(language, 18);

  // The companies of a region are those whose place lies in it.
  const int32_t region = *brute_->places(0).begin();
  // A list of its own, since all still holds the companies of the whole edition.
  search_test::NumberList in_region;
  ASSERT_TRUE(search.all_companies(&in_region, region, &language, title, sizeof title));
  EXPECT_EQ(title[0], '"');
  std::set<int32_t> expected;
  for (int32_t c = 0; c < brute_->companies(); ++c) {
    if (brute_->places(c).count(region) > 0) expected.insert(c);
  }
  EXPECT_EQ(first_difference(std::set<int32_t>(in_region.numbers.begin(), in_region.numbers.end()), expected), "");

  // Companies with an e-mail address.
  search_test::NumberList mail;
  ASSERT_TRUE(search.companies_by_link(&mail, 'E', 1, -1, &language, title, sizeof title));
  EXPECT_EQ(std::string(title), std::string("\"") + BuiltInTextDefault({"", "Все компании с E-mail"}) + "\"");
  size_t with_mail = 0;
  // A company counts once however many words its address gives, to compare with a list of
  // companies.
  for (int32_t c = 0; c < brute_->companies(); ++c) with_mail += WordOf(c, 0x80000).empty() ? 0 : 1;
  EXPECT_EQ(mail.numbers.size(), with_mail);
}

TEST(ZeqSearchTablesTest, TypesFieldsZonesAndCaptions) {
  EXPECT_EQ(zeq_search_type_codes().size(), 33u);
  EXPECT_EQ(zeq_field_codes().size(), 35u);
  // Turning each code into its key and back must give the same code, which fails if two codes
  // share a key.
  for (int32_t code : zeq_search_type_codes()) EXPECT_EQ(zeq_search_type_code(zeq_search_type_key(code)), code);
  EXPECT_EQ(zeq_search_type_key(2), nullptr);
  EXPECT_EQ(zeq_search_type_key(16), nullptr);
  EXPECT_EQ(zeq_search_type_code("nm"), -1);
  EXPECT_EQ(zeq_field_code("unstr"), 34);
  EXPECT_STREQ(zeq_field_key(3), "pscod");
  EXPECT_EQ(zeq_field_key(35), nullptr);
  EXPECT_EQ(zeq_field_search_bit(28), 0x4000u);
  EXPECT_TRUE(zeq_field_search_language0(34));
  EXPECT_FALSE(zeq_field_search_language0(30));
  EXPECT_EQ(zeq_zone_search_types(3), (std::vector<int32_t>{9, 10}));
  EXPECT_TRUE(zeq_zone_search_types(5).empty());
  EXPECT_STREQ(zeq_default_search_mode_caption(-1, true), "-----------");
  EXPECT_STREQ(zeq_default_search_mode_caption(2, true), "Error!");
  EXPECT_STREQ(zeq_default_search_mode_caption(3, false), BuiltInTextDefault({"", "товар, услуга"}));
  EXPECT_STREQ(zeq_default_search_mode_caption(9, false), BuiltInTextDefault({"", "все экспортеры"}));
  EXPECT_STREQ(zeq_default_field_caption(37), "locality");
  EXPECT_STREQ(zeq_default_field_caption(38), "Error!");
  for (const BuiltInText& text : zeq_caption_texts()) EXPECT_TRUE(BuiltInTextFits(text)) << text.id;
  // The walk over the field codes reads only fixed tables, so it works without a database.
  zeq_search search(nullptr);
  int32_t code = -1;
  int32_t fields = 0;
  for (bool more = search.first_field(&code); more; more = search.next_field(&code)) ++fields;
  EXPECT_EQ(fields, 35);
  // The call that ends the walk leaves the code as it was, so it still holds the last field.
  EXPECT_EQ(code, 34);
}

// The faults of stored tables: a negative relevance counts as 0; IDs outside their array are
// skipped with one log line a search.
TEST(ZeqSearchFaultsTest, NegativeRelevanceAndIdsOutsideTheirArrays) {
  const DemoDatabase& demo = DemoDatabase::get(50);
  ASSERT_FALSE(demo.database.empty()) << demo.error;
  const std::string copy = demo.root + "/faults";
  // A folder left by an earlier run would mix its files into the copy. The tables are changed in
  // the copy because other tests use the same demonstration edition.
  std::filesystem::remove_all(copy);
  std::filesystem::create_directories(copy);
  std::filesystem::copy(demo.database, copy + "/db", std::filesystem::copy_options::recursive);
  const std::string edition = copy + "/db/" + kDemoEditionFolder;
  {
    zeq_rlv_link rlv(1);
    link_table_writer writer(&rlv);
    ASSERT_TRUE(writer.begin(copy.c_str()));
    zeq_kwd1_link_key key;
    key.set(-1, kProductKeywordField, 2, "zzneg");
    // Item 5 exists and has a negative relevance; the other two lie above and below the item
    // array, so two IDs are to be skipped.
    for (const auto& [item, relevance] : std::vector<std::pair<int32_t, int32_t>>{{5, -1}, {9999999, 0}, {-3, 0}}) {
      link_kw_rlw_ID id;
      id.set_id(item);
      id.set_relevance(relevance);
      ASSERT_TRUE(writer.add(&key, &id));
    }
    ASSERT_TRUE(writer.finish(edition.c_str(), nullptr));
    zeq_kwd1_link kwd1(1);
    link_table_writer kwd1_writer(&kwd1);
    ASSERT_TRUE(kwd1_writer.begin(copy.c_str()));
    zeq_kwd1_link_key word;
    word.set(-1, 1, 2, "zzout");
    // The edition has companies 0 to 49, so 50 is the first number past the end, 777777 is far
    // beyond it, and 3 is the one that remains.
    for (int32_t company : {3, 50, 777777}) {
      link_ID id;
      id.set_id(company);
      ASSERT_TRUE(kwd1_writer.add(&word, &id));
    }
    ASSERT_TRUE(kwd1_writer.finish(edition.c_str(), nullptr));
  }
  const std::string log = copy + "/run.log";
  Brz_SetLogFile(log.c_str());
  Brz_SetLogFileON(1);
  {
    OpenDatabase open(copy + "/db", copy + "/work");
    ASSERT_TRUE(open.opened);
    zeq_search search(open.db.get());
    search.set_relevance_order(true);
    EXPECT_TRUE(search.product_search(2, "zzneg", 'F', true));
    ASSERT_GT(search.product_relevance().size(), 5u);
    EXPECT_EQ(search.product_marks()[5], zeq_search::kFound);
    search.product_search(2, "zzneg", 'F', false);
    // The stored relevance of -1 must not lower the item's score, which still reaches at least
    // 2500.
    EXPECT_EQ(search.product_relevance()[5] >= 2500, true);
    search_test::NumberList list;
    ASSERT_TRUE(search.field_search(2, "zzout", 14, &list, false, nullptr));
    EXPECT_EQ(list.numbers, (std::vector<int32_t>{3}));
  }
  // The log is detached before it is read back.
  Brz_SetLogFile(nullptr);
  std::ifstream in(log);
  std::string line;
  int product_lines = 0;
  int field_lines = 0;
  while (std::getline(in, line)) {
    if (line.find("product_search: 2 IDs outside their table skipped") != std::string::npos) ++product_lines;
    if (line.find("field_search: 2 IDs outside their table skipped") != std::string::npos) ++field_lines;
  }
  // Two product searches ran, the test mode included, and each logs one line for its two skipped
  // IDs; the single field search logs one.
  EXPECT_EQ(product_lines, 2);
  EXPECT_EQ(field_lines, 1);
}

}  // namespace

namespace {

// The words most companies hold, in their fields or through the items they make, find every such
// company once, in ascending order, over all data and in a region, and a word held only through
// products gives its companies field mask 0 (also when they hold a first word in their fields).
TEST_F(ZeqSearchDemoTest, TheCommonestWordsListEveryCompanyOnceInOrder) {
  BruteForce brute(db());
  std::string error;
  ASSERT_TRUE(brute.load(&error)) << error;
  // Keyed by language and word, so equal spellings in two languages stay apart. Words of key
  // language 0 are left out, as the searches below are meant to find their companies in the first
  // pass.
  std::map<std::pair<uint8_t, std::string>, std::set<int32_t>> field_holders;
  std::map<std::pair<uint8_t, std::string>, std::set<int32_t>> product_holders;
  for (int32_t c = 0; c < brute.companies(); ++c) {
    for (const word_of& w : brute.words(c)) {
      if (w.key_language != 0) field_holders[{w.key_language, w.word}].insert(c);
    }
    for (int32_t item : brute.makers(c)) {
      auto names = brute.product_words().find(item);
      // Items without any words have no entry in the map.
      if (names == brute.product_words().end()) continue;
      for (const auto& name : names->second) product_holders[name].insert(c);
    }
  }
  auto commonest = [](const auto& holders, size_t n) {
    std::vector<std::pair<size_t, std::pair<uint8_t, std::string>>> order;
    for (const auto& [word, companies] : holders) {
      if (word.second.size() > 2) order.push_back({companies.size(), word});
    }
    // Sorting backwards puts the most held words first, and words held equally often come in a
    // fixed order, so the chosen phrases do not vary.
    std::sort(order.rbegin(), order.rend());
    order.resize(std::min(order.size(), n));
    return order;
  };
  // Phrases: a word, or two words of one item's name, the first of which a company linked to the
  // item holds in its fields and the second not (its field mask must not stay that of the first).
  struct phrase_of {
    uint8_t language;
    std::vector<std::string> words;
  };
  // The order matters: 0 to 2 are field words, 3 to 5 product words and 6 to 8 word pairs. The
  // check of product_holders below relies on phrases[3] being the commonest product word.
  std::vector<phrase_of> phrases;
  for (const auto& [count, word] : commonest(field_holders, 3)) phrases.push_back({word.first, {word.second}});
  for (const auto& [count, word] : commonest(product_holders, 3)) phrases.push_back({word.first, {word.second}});
  auto holds = [&brute](int32_t c, uint8_t language, const std::string& word) {
    for (const word_of& w : brute.words(c)) {
      // rfind() with position 0 tests for a prefix, which is how the searches match a significant
      // keyword.
      if (w.key_language == language && w.word.rfind(word, 0) == 0) return true;
    }
    return false;
  };
  auto two_words = [&](int32_t c) {
    for (int32_t item : brute.makers(c)) {
      auto names = brute.product_words().find(item);
      if (names == brute.product_words().end()) continue;
      for (const auto& [language, first] : names->second) {
        // The first word must be in the company's fields and the second must not, so that the
        // company can be found only through the item and any mask left by the first word would
        // show.
        if (first.size() <= 2 || !holds(c, language, first)) continue;
        for (const auto& [other_language, second] : names->second) {
          if (other_language == language && second.size() > 2 && !holds(c, language, second)) {
            phrases.push_back({language, {first, second}});
            return;
          }
        }
      }
    }
  };
  // Each call adds at most one phrase, so the loop stops at exactly nine if enough companies fit.
  // The step of 101 spreads the tries over the edition.
  for (int32_t c = 0; c < brute.companies() && phrases.size() < 9; c += 101) two_words(c);
  ASSERT_EQ(phrases.size(), 9u);
  const std::pair<uint8_t, std::string> product_word{phrases[3].language, phrases[3].words[0]};
  // 12000 / 20 is 600, so the word reaches more than 600 companies through products and is a
  // common one indeed.
  ASSERT_GT(product_holders[product_word].size(), static_cast<size_t>(kCompanies / 20));
  const std::set<int32_t>& places = brute.places(0);
  ASSERT_FALSE(places.empty());
  zeq_search search(db());
  size_t through_products = 0;
  for (int32_t region : {-1, *places.begin()}) {
    for (const phrase_of& p : phrases) {
      std::string phrase;
      for (const std::string& w : p.words) phrase += (phrase.empty() ? "" : " ") + w;
      search.set_region(region);
      db()->receiver.clear();
      int32_t count = 0;
      search.full_search(p.language, phrase.c_str(), &count);
      const std::set<int32_t> expected = brute.full_search(p.language, phrase.c_str(), region);
      const std::vector<int32_t> listed(expected.begin(), expected.end());
      // The lists are compared as they came, so a repeated company or a wrong order fails as well
      // as a missing one.
      EXPECT_EQ(db()->receiver.list.numbers, listed) << phrase << " region " << region;
      EXPECT_EQ(count, static_cast<int32_t>(listed.size())) << phrase;
      for (int32_t c : listed) {
        bool in_fields = true;
        for (const std::string& word : p.words) {
          bool one = false;
          for (const word_of& w : brute.words(c)) one = one || (w.key_language == p.language && w.word.rfind(word, 0) == 0);
          in_fields = in_fields && one;
        }
        // A company that does not hold all the words in its own fields was found through an item,
        // and its mask must be 0 even if it holds some of them.
        if (!in_fields) {
          ++through_products;
          ASSERT_EQ(search.company_fields(c), 0u) << phrase << " company " << c;
        }
      }
    }
  }
  // Makes sure that the mask check ran at least once.
  EXPECT_GT(through_products, 0u);
}

// The company counts of the guides' lines (here, on the searches' demonstration edition): the
// employee classes of the whole database count every company once.
TEST_F(ZeqSearchDemoTest, TheCompanyCountsOfTheEmployeeClassesAddUpToTheCompanies) {
  zeq_main_link* link = db()->get_main_link();
  ASSERT_NE(link, nullptr);
  int64_t total = 0;
  // 64 is a bound above the number of classes; numbers past the last class add 0, as the check of
  // 1 << 30 below shows for a far larger one.
  for (int32_t item = 0; item < 64; ++item) {
    const int64_t all = classifier_company_count(link, -1, '6', item);
    total += all;
  }
  EXPECT_EQ(total, kCompanies);
  EXPECT_EQ(classifier_company_count(nullptr, -1, '6', 0), 0);
  EXPECT_EQ(classifier_company_count(link, -1, '6', 1 << 30), 0);
}

}  // namespace

namespace {

// The searches over tables written for them on a copy of the 50-company edition, language 2:
// "zzmany" in every company, "zzhalf" in companies 0-24, "zzrest" in 25-49, "zzfew" in 7, 30 and
// 44 (kwd2 with a field mask each, and kwd1 as names); language 0 (kwd2): "zzmany" and "12345"
// in company 7's postcode. One search object runs them all in turn, so each search starts from
// what the one before it left: many companies (cleared whole), few (cleared one by one), an AND
// whose second word empties the first's set, the retry in language 0 after a pass that touched
// every company.
class ZeqSearchTouchedTest : public ::testing::Test {
 protected:
  // Hides the constant of 12000 at the top within this fixture and its tests.
  static constexpr int32_t kCompanies = 50;

  void SetUp() override {
    const DemoDatabase& demo = DemoDatabase::get(kCompanies);
    ASSERT_FALSE(demo.database.empty()) << demo.error;
    const std::string copy = demo.root + "/touched";
    std::filesystem::remove_all(copy);
    std::filesystem::create_directories(copy);
    std::filesystem::copy(demo.database, copy + "/db", std::filesystem::copy_options::recursive);
    const std::string edition = copy + "/db/" + kDemoEditionFolder;
    bool long_keys = false;
    {
      // The edition is opened briefly to learn its key layout and closed again before its tables
      // are replaced. Keys of the other layout could not be read back as they were written.
      OpenDatabase probe(copy + "/db", copy + "/probe");
      ASSERT_TRUE(probe.opened);
      long_keys = probe.db->kwd2_long_keys();
    }
    zeq_kwd2_link kwd2(1, long_keys);
    link_table_writer kwd2_writer(&kwd2);
    zeq_kwd1_link kwd1(1);
    link_table_writer kwd1_writer(&kwd1);
    ASSERT_TRUE(kwd2_writer.begin(copy.c_str()));
    ASSERT_TRUE(kwd1_writer.begin(copy.c_str()));
    auto add = [&](uint8_t language, const char* word, uint32_t field, std::vector<int32_t> companies) {
      // The tables store keywords, not typed words, so the word goes through the same keyword
      // rules that a search phrase does.
      const std::string keyword = keyword_of(edition, language, word);
      ASSERT_FALSE(keyword.empty()) << word;
      for (int32_t company : companies) {
        zeq_kwd2_link_key_R2 long_key;
        zeq_kwd2_link_key_R3 short_key;
        // Both key objects exist, and the pointer picks the one whose layout fits the table being
        // written.
        zeq_kwd2_link_key* key2 = long_keys ? static_cast<zeq_kwd2_link_key*>(&long_key) : &short_key;
        key2->set(-1, language, keyword.c_str(), field);
        kwd2_rlw_ID id2;
        id2.set_id(company);
        id2.set_mask(field);
        ASSERT_TRUE(kwd2_writer.add(key2, &id2));
        // Words of language 0 go into kwd2 alone, so the field searches below, which read kwd1,
        // never meet them.
        if (language == 0) continue;
        zeq_kwd1_link_key key1;
        // The field is 1 for all words here, whatever their mask in kwd2, so a search of type 14
        // finds all of them.
        key1.set(-1, 1, language, keyword.c_str());
        link_ID id1;
        id1.set_id(company);
        ASSERT_TRUE(kwd1_writer.add(&key1, &id1));
      }
    };
    add(2, "zzmany", 1, range(0, 49));
    add(2, "zzhalf", 1, range(0, 24));
    add(2, "zzrest", 8192, range(25, 49));
    add(2, "zzfew", 0x10000, {7, 30, 44});
    add(0, "zzmany", 0x4000, {7});
    add(0, "12345", 0x4000, {7});
    ASSERT_TRUE(kwd2_writer.finish(edition.c_str(), nullptr));
    ASSERT_TRUE(kwd1_writer.finish(edition.c_str(), nullptr));
    // Opened only after both tables are finished, so the searches read the new ones.
    open_ = std::make_unique<OpenDatabase>(copy + "/db", copy + "/work");
    ASSERT_TRUE(open_->opened);
  }

  static std::vector<int32_t> range(int32_t first, int32_t last) {
    // Both ends are included: range(25, 49) gives 25 companies.
    std::vector<int32_t> out;
    for (int32_t c = first; c <= last; ++c) out.push_back(c);
    return out;
  }
  // The keyword the language's keyword set makes of a word.
  static std::string keyword_of(const std::string& edition, uint8_t language, const char* word) {
    KeyWord_user words(language, edition.c_str());
    // A word that gives no keyword or more than one yields an empty string, on which the caller's
    // check fails.
    return words.build_keywords(word) && words.last_entry() == 0 ? words.entry(0).keyword : "";
  }
  search_test::FakeDatabase* db() { return open_->db.get(); }
  std::unique_ptr<OpenDatabase> open_;
};

TEST_F(ZeqSearchTouchedTest, EachSearchSeesNothingTheOneBeforeItLeft) {
  zeq_search search(db());
  struct step {
    const char* phrase;
    std::vector<int32_t> found;  // in ascending order
    uint32_t fields;             // the fields of each found company
    uint32_t others;             // of every other company: the first word's of an AND, else none
    uint8_t keyword_language;    // the keyword set handed to the information box
  };
  // The order is part of the test, as wide and narrow results alternate. In the last step "zzmany"
  // has field 1 and "zzfew" 0x10000, which share no bit, so companies 7, 30 and 44 end with mask 0
  // while the other 47 keep the 1 of the first word.
  const std::vector<step> steps = {
      {"zzmany", range(0, 49), 1, 0, 2},
      {"zzfew", {7, 30, 44}, 0x10000, 0, 2},
      {"zzhalf", range(0, 24), 1, 0, 2},
      // Nothing in language 2, nor in language 0, whose pass leaves nothing of the first.
      {"zzhalf zzrest", {}, 0, 0, 0},
      {"zzrest", range(25, 49), 8192, 0, 2},
      {"zzmany 12345", {7}, 0x4000, 0, 0},
      {"zzfew", {7, 30, 44}, 0x10000, 0, 2},
      {"zzmany zzfew", {7, 30, 44}, 0, 1, 2},  // no field holds both words
  };
  for (const step& s : steps) {
    SCOPED_TRACE(s.phrase);
    db()->receiver.clear();
    int32_t count = -1;
    EXPECT_EQ(search.full_search(2, s.phrase, &count), !s.found.empty());
    EXPECT_EQ(db()->receiver.list.numbers, s.found);
    EXPECT_EQ(count, static_cast<int32_t>(s.found.size()));
    EXPECT_EQ(search.last_count(), count);
    EXPECT_EQ(db()->infobox_words, db()->keyword_user_for(s.keyword_language));
    EXPECT_EQ(db()->infobox_words->found_fields_union(), s.fields);
    for (int32_t c = 0; c < kCompanies; ++c) {
      const bool found = std::binary_search(s.found.begin(), s.found.end(), c);
      // All 50 companies are read, not just the found ones, since a mask left by an earlier search
      // would stand at a company this one did not find.
      EXPECT_EQ(search.company_fields(c), found ? s.fields : s.others) << "company " << c;
    }
  }

  // The field search, and its test mode, after searches of other sets.
  struct field_step {
    const char* phrase;
    bool test;
    std::vector<int32_t> found;  // in test mode: whether one is found
  };
  // Only whether found is empty matters in test mode. "zzfew zzrest" drops company 7, because
  // "zzrest" begins at 25.
  const std::vector<field_step> field_steps = {
      {"zzhalf", false, range(0, 24)},
      {"zzrest zzhalf", true, {}},
      {"zzrest", true, {25}},
      {"zzfew", false, {7, 30, 44}},
      {"zzhalf zzrest", true, {}},
      {"zzhalf zzfew", true, {7}},
      {"zzmany", false, range(0, 49)},
      {"zzfew zzrest", false, {30, 44}},
      {"zzmany zzfew", false, {7, 30, 44}},  // the rarer keyword walked first
  };
  for (const field_step& s : field_steps) {
    SCOPED_TRACE(s.phrase);
    search_test::NumberList list;
    EXPECT_EQ(search.field_search(2, s.phrase, 14, &list, s.test, nullptr), !s.found.empty());
    EXPECT_EQ(list.numbers, s.test ? std::vector<int32_t>{} : s.found);
    EXPECT_EQ(search.last_count(), s.test ? 0 : static_cast<int32_t>(s.found.size()));
    // The full searches above left masks behind, and a field search must leave none of them
    // readable.
    for (int32_t c = 0; c < kCompanies; ++c) EXPECT_EQ(search.company_fields(c), 0u) << "company " << c;
  }
  db()->receiver.clear();
  // The count pointer may be null; the companies are still delivered.
  EXPECT_TRUE(search.full_search(2, "zzfew", nullptr));
  EXPECT_EQ(db()->receiver.list.numbers, (std::vector<int32_t>{7, 30, 44}));
  EXPECT_EQ(search.company_fields(0), 0u);
}

// What a search leaves for its readers.
struct search_state {
  bool found = false;
  int32_t count = 0;
  int32_t last_count = 0;
  std::string event;
  std::string calls;
  std::vector<int32_t> list;
  std::vector<std::pair<int32_t, int32_t>> products;
  std::vector<int32_t> regions;
  uint32_t found_fields = 0;
  std::vector<uint32_t> company_fields;
  std::vector<uint8_t> product_marks;
  std::vector<int32_t> product_relevance;
  std::vector<bool> product_open;
  // The hits are copied into tuples so that whole lists can be compared with ==.
  std::vector<std::tuple<int32_t, int32_t, bool, bool, bool, std::string>> product_hits;
  std::vector<std::pair<int32_t, bool>> region_hits;
};

// One search of the sequence: 0 full, 1 field, 2 product, 3 geography.
struct sequence_step {
  int32_t kind;
  uint8_t language;
  std::string phrase;
  int32_t type;
  int32_t region;
  bool test;
  char scheme;
  bool relevance_order;
};

// Runs one step and copies out what its kind of search is answerable for. Members that the kind
// does not write keep their defaults, so two states of the same step can be compared member by
// member.
search_state run_step(zeq_search* search, search_test::FakeDatabase* db, const sequence_step& s) {
  search_state state;
  db->receiver.clear();
  // Region and relevance order persist in the search object, so both are set for each step;
  // otherwise the lasting object would carry over those of the step before.
  search->set_region(s.region);
  search->set_relevance_order(s.relevance_order);
  search_test::NumberList list;
  switch (s.kind) {
    case 0:
      state.found = search->full_search(s.language, s.phrase.c_str(), &state.count);
      break;
    case 1:
      state.found = search->field_search(s.language, s.phrase.c_str(), s.type, &list, s.test, nullptr);
      break;
    case 2:
      state.found = search->product_search(s.language, s.phrase.c_str(), s.scheme, s.test);
      break;
    default:
      state.found = search->geo_search(s.language, s.phrase.c_str(), s.test);
      break;
  }
  state.event = db->events.empty() ? "" : db->events.back();
  state.calls = db->receiver.calls;
  // The field search writes into the local list, the others into the receiver.
  state.list = s.kind == 1 ? list.numbers : db->receiver.list.numbers;
  state.products = db->receiver.products;
  state.regions = db->receiver.regions;
  // Each reader's state as the searches that write it leave it.
  if (s.kind <= 1) {
    // A product or geography search does not answer for these values. In a long-lived object they
    // would still be those of an earlier search, unlike in a new one, so they are left out for
    // such steps.
    state.last_count = search->last_count();
    const int32_t companies = static_cast<int32_t>(db->get_map()->fsa_LastIndex() + 1);
    for (int32_t c = 0; c < companies; ++c) state.company_fields.push_back(search->company_fields(c));
  }
  if (s.kind == 0) {
    KeyWord_user* words = db->infobox_words;
    state.found_fields = words != nullptr ? words->found_fields_union() : 0;
  }
  if (s.kind == 0 || s.kind == 2) {
    state.product_marks = search->product_marks();
    state.product_relevance = search->product_relevance();
    for (size_t item = 0; item < search->product_marks().size(); ++item)
      state.product_open.push_back(search->product_open(static_cast<int32_t>(item)));
  }
  if (s.kind == 2) {
    for (const zeq_product_hit& hit : search->product_hits()) {
      state.product_hits.emplace_back(hit.item, hit.order, hit.not_free_product, hit.first_flag, hit.second_flag,
                                      std::string(hit.record, sizeof hit.record));
    }
  }
  if (s.kind == 3) {
    for (const zeq_region_hit& hit : search->region_hits()) state.region_hits.emplace_back(hit.item, hit.marked);
  }
  return state;
}

// One search object running a long mixed sequence (frequent words that touch many companies,
// rare ones, ANDs of both, every kind of search, test modes, regions) leaves after each search
// what a new search object leaves after that search alone.
TEST_F(ZeqSearchDemoTest, ALongLivedSearchLeavesWhatAFreshOneLeaves) {
  BruteForce brute(db());
  std::string error;
  ASSERT_TRUE(brute.load(&error)) << error;
  // Words and 3-letter prefixes of the companies' languages by the companies holding them: the
  // most held touch many companies, the least held few.
  std::map<std::pair<uint8_t, std::string>, std::set<int32_t>> holders;
  for (int32_t c = 0; c < brute.companies(); ++c) {
    for (const word_of& w : brute.words(c)) {
      if (w.key_language == 0 || w.word.size() < 3) continue;
      holders[{w.key_language, w.word}].insert(c);
      // The prefix is entered as a word of its own, gathering the holders of all words that begin
      // with it, so prefixes rank among the most held entries.
      holders[{w.key_language, w.word.substr(0, 3)}].insert(c);
    }
  }
  std::vector<std::pair<size_t, std::pair<uint8_t, std::string>>> by_holders;
  for (const auto& [word, companies] : holders) by_holders.push_back({companies.size(), word});
  std::sort(by_holders.rbegin(), by_holders.rend());
  std::vector<std::pair<uint8_t, std::string>> frequent;
  std::vector<std::pair<uint8_t, std::string>> rare;
  for (const auto& [held, word] : by_holders) {
    if (frequent.size() < 12) frequent.push_back(word);
    // The entries come in descending order, so words held by three companies fill the list of 400
    // before those held by two or one.
    if (held <= 3 && rare.size() < 400) rare.push_back(word);
  }
  ASSERT_FALSE(rare.empty());

  std::mt19937 random(20261220);
  const std::vector<int32_t> places = [&] {
    std::vector<int32_t> out;
    // Companies 0, 601 and so on up to 11419 give at most 20 places, the highest item number of
    // each.
    for (int32_t c = 0; c < brute.companies() && out.size() < 20; c += 601) {
      if (!brute.places(c).empty()) out.push_back(*brute.places(c).rbegin());
    }
    return out;
  }();
  std::vector<sequence_step> steps;
  for (int32_t k = 0; k < 120; ++k) {
    // Each third step starts from a rare word and the others from one of the twelve most held, so
    // wide and narrow searches follow one another.
    const auto& [language, word] = k % 3 == 0 ? rare[random() % rare.size()] : frequent[random() % frequent.size()];
    sequence_step s{k % 4, language, word, 14, -1, random() % 3 == 0, random() % 2 == 0 ? 'K' : 'F', random() % 2 == 0};
    // The second word is drawn without regard to its language, so it often has no match in the
    // language of the step.
    if (k % 5 == 1) s.phrase += " " + rare[random() % rare.size()].second;  // an AND that mostly empties
    // The cut comes after the second word was appended and removes it again: step 16 is both 1
    // modulo 5 and 2 modulo 7, and ends as a plain prefix.
    if (k % 7 == 2) s.phrase = s.phrase.substr(0, 3);                       // a prefix
    if (k % 6 == 5 && !places.empty()) s.region = places[random() % places.size()];
    if (s.kind == 1) s.type = kFieldTypes[random() % (sizeof kFieldTypes / sizeof kFieldTypes[0])];
    steps.push_back(s);
  }
  zeq_search lasting(db());
  // Must be set alike on the lasting object and on each new one, or the results would differ for
  // that reason alone.
  lasting.set_follow_references(true);
  for (size_t k = 0; k < steps.size(); ++k) {
    const sequence_step& s = steps[k];
    SCOPED_TRACE("step " + std::to_string(k) + " kind " + std::to_string(s.kind) + " \"" + s.phrase + "\"");
    zeq_search fresh(db());
    fresh.set_follow_references(true);
    const search_state expected = run_step(&fresh, db(), s);
    // Both objects share one database. run_step() clears the receiver first and copies everything
    // out, so the state of the new object is not changed by this second run.
    const search_state seen = run_step(&lasting, db(), s);
    EXPECT_EQ(seen.found, expected.found);
    EXPECT_EQ(seen.count, expected.count);
    EXPECT_EQ(seen.last_count, expected.last_count);
    EXPECT_EQ(seen.event, expected.event);
    EXPECT_EQ(seen.calls, expected.calls);
    ASSERT_EQ(seen.list, expected.list);
    // Being equal to the new object's list does not prove the order, as both could be wrong alike,
    // so it is checked on its own.
    EXPECT_TRUE(std::is_sorted(seen.list.begin(), seen.list.end()));
    EXPECT_EQ(seen.products, expected.products);
    EXPECT_EQ(seen.regions, expected.regions);
    EXPECT_EQ(seen.found_fields, expected.found_fields);
    EXPECT_EQ(seen.company_fields, expected.company_fields);
    EXPECT_EQ(seen.product_marks, expected.product_marks);
    EXPECT_EQ(seen.product_relevance, expected.product_relevance);
    EXPECT_EQ(seen.product_open, expected.product_open);
    EXPECT_EQ(seen.product_hits, expected.product_hits);
    ASSERT_EQ(seen.region_hits, expected.region_hits);
  }
}

}  // namespace
