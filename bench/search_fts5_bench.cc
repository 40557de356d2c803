// Times the searches of the engine on the demonstration database side by side with SQLite FTS5
// answering the same questions over the same companies' words.
//
// The FTS5 side is built from the demonstration sources the way the builder makes its keyword
// tables: per company the keywords KeyWord_user makes of each searchable field
// (demo_keyword_fields), cut as the tables cut them, in UTF-8, one column per key language
// (w0, w2, w15, w18) plus the postcode and phone fields (pc, ph), the company's geography items
// (pl: "g<item>") and its classifier items (pr: "p<item>"); and a table of the names of the
// classifier items of levels 5 and 6 (n2, n15, n18), which the full search's product step reads.
// Tokens are the keywords themselves (unicode61, case kept apart by the keyword sets, no
// diacritic folding) with every byte that is not a letter or digit written "_XX", so that FTS5
// splits nothing a keyword holds; a keyword of significance 0 is matched whole, any other as a
// prefix, as the engine matches them.
//
// Queries (fixed, chosen from the FTS5 vocabulary by frequency, the same every run): single
// words of low, about 1 % and about 10 % frequency, 3-4 letter prefixes, two-word ANDs, phone and
// postcode field searches, and product+region (the companies of a product item in a region, and a
// one-word search with that region current). Before timing, both sides must give the same set
// for every query (count and hash); a difference stops the run. Then the queries run interleaved,
// warm, single thread, the day log off: the engine from the phrase to the sorted company numbers
// in an in-memory list, FTS5 from the prepared MATCH text to every row id in a vector (the FTS5
// MATCH texts are made outside the timing; the engine's keyword making is timed). Per class: p50,
// p95, p99 of the wall time and the p50 of the processor time, and the throughput over the set,
// with the ratio FTS5 / engine; and the p50 of a whole SEARCHNOW request through the engine front.
//
//   search_fts5_bench [--companies=N] [--rounds=R] [--class=NAME] [--engine-only]
//
// For profiles: --class keeps the queries of one class; --engine-only times the engine's side
// alone (no FTS5 figures or ratios).
//
// BRZ_BENCH_DATABASE names a database folder made by tools/brz_build_demo (at least N companies);
// BRZ_BENCH_FTS5 a file for the FTS5 database, built when missing or made for another size and
// reused otherwise (else it is built in the temporary folder and removed); BRZ_SOURCE_DIR the
// repository root whose demo/ holds the sources.
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/demo_bench_args.h"
#include "bench/demo_edition_fixture.h"
#include "bench/demo_program_fixture.h"
#include "bench/number_list.h"
#include "lexicon/keyword_user.h"
#include "model/demo_geography.h"
#include "model/demo_links.h"
#include "model/demo_products.h"
#include "model/demo_sources.h"
#include "model/geo_guide.h"
#include "model/geo_writer.h"
#include "model/integra.h"
#include "model/link_abs.h"
#include "pages/zeq_search.h"
#include "storage/coding.h"
#include "text/code_page_converter.h"
#include "text/lang_table.h"

namespace {

using demo_bench::Clock;
using demo_bench::g_companies;
namespace stdfs = std::filesystem;

constexpr int32_t kKwd1Cut = 31;
constexpr uint8_t kNameLanguages[] = {2, 15, 18};
constexpr uint32_t kPostcodeField = 0x4000;
constexpr uint32_t kPhoneField = 0x8000;

// ---------------------------------------------------------------------------------------------
// Keywords and tokens

using bench_lists::NumberList;

// The keyword sets of the languages over the edition's dictionaries, and the code-page converter.
class Keywords {
 public:
  explicit Keywords(std::string folder) : folder_(std::move(folder)) {}

  // The entries a phrase makes (in the code page of the language), at most `most`.
  std::vector<KeyWordEntry> entries(const std::string& phrase, uint8_t language, int32_t most = 32) {
    std::unique_ptr<KeyWord_user>& user = users_[language];
    if (user == nullptr) user = std::make_unique<KeyWord_user>(language, folder_.c_str());
    std::vector<KeyWordEntry> out;
    if (!user->build_keywords(phrase.c_str())) return out;
    for (int32_t i = 0; i <= user->last_entry() && i < most; ++i) out.push_back(user->entry(i));
    return out;
  }
  std::string to_utf8(const std::string& text, uint8_t language) {
    std::string out(text.size() * 4 + 1, '\0');
    converter_.to_utf8(out.data(), static_cast<int32_t>(out.size()), text.c_str(), language);
    out.resize(std::strlen(out.c_str()));
    return out;
  }
  std::string from_utf8(const std::string& text, uint8_t language) {
    std::string out(text.size() + 1, '\0');
    converter_.from_utf8(out.data(), static_cast<int32_t>(out.size()), text.c_str(), language);
    out.resize(std::strlen(out.c_str()));
    return out;
  }

 private:
  std::string folder_;
  std::map<uint8_t, std::unique_ptr<KeyWord_user>> users_;
  LangManager converter_;
};

// Letters FTS5's unicode61 keeps inside a token: ASCII letters and digits, Latin-1 and Latin
// Extended-A letters, Cyrillic.
bool TokenLetter(uint32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c >= 0xC0 && c <= 0x17F) return c != 0xD7 && c != 0xF7;
  return c >= 0x400 && c <= 0x4FF;
}

// A UTF-8 keyword as one FTS5 token: other characters as "_" and the hex of their bytes.
std::string Token(const std::string& utf8) {
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[at]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    length = std::min(length, utf8.size() - at);
    uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
    if (TokenLetter(c)) {
      out.append(utf8, at, length);
    } else {
      for (size_t k = 0; k < length; ++k) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "_%02X", static_cast<unsigned char>(utf8[at + k]));
        out += hex;
      }
    }
    at += length;
  }
  return out;
}

// The keyword back from its token (the inverse of Token).
std::string Untoken(const std::string& token) {
  std::string out;
  for (size_t at = 0; at < token.size(); ++at) {
    if (token[at] == '_' && at + 2 < token.size()) {
      out.push_back(static_cast<char>(std::stoi(token.substr(at + 1, 2), nullptr, 16)));
      at += 2;
    } else {
      out.push_back(token[at]);
    }
  }
  return out;
}

std::string Cut(const char* keyword, int32_t size) {
  return std::string(keyword, strnlen(keyword, static_cast<size_t>(size)));
}

// ---------------------------------------------------------------------------------------------
// SQLite

class Sqlite {
 public:
  ~Sqlite() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    if (db_ != nullptr) sqlite3_close(db_);
  }
  bool open(const std::string& path) { return sqlite3_open(path.c_str(), &db_) == SQLITE_OK; }
  bool exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    std::fprintf(stderr, "SQLite: %s\n  in %s\n", message != nullptr ? message : "?", sql.c_str());
    sqlite3_free(message);
    return false;
  }
  sqlite3_stmt* prepare(const std::string& sql) {
    sqlite3_stmt*& statement = statements_[sql];
    if (statement == nullptr && sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "SQLite: %s\n  in %s\n", sqlite3_errmsg(db_), sql.c_str());
      return nullptr;
    }
    sqlite3_reset(statement);
    return statement;
  }
  // The row ids a MATCH text gives; false on an SQLite error.
  bool match(const char* table, const std::string& expression, std::vector<int64_t>* rows) {
    rows->clear();
    sqlite3_stmt* s = prepare(std::string("SELECT rowid FROM ") + table + " WHERE " + table + " MATCH ?1");
    if (s == nullptr) return false;
    sqlite3_bind_text(s, 1, expression.c_str(), -1, SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) rows->push_back(sqlite3_column_int64(s, 0));
    if (rc != SQLITE_DONE) std::fprintf(stderr, "SQLite: %s\n  for %s\n", sqlite3_errmsg(db_), expression.c_str());
    return rc == SQLITE_DONE;
  }
  int64_t number(const std::string& sql) {
    sqlite3_stmt* s = prepare(sql);
    const int64_t value = s != nullptr && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    if (s != nullptr) sqlite3_reset(s);
    return value;
  }
  sqlite3* db() { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
};

const char* KeyColumn(uint8_t language) {
  switch (language) {
    case 0: return "w0";
    case 2: return "w2";
    case 15: return "w15";
    default: return "w18";
  }
}

// Builds the FTS5 database of the first `companies` companies of the sources. False with a
// message.
bool BuildFts(Sqlite* sql, const demo_bench::DemoDatabase& data, int64_t companies, int32_t kwd2_cut,
              brz9_integrated_products* classification, Keywords* keywords, std::string* error) {
  demo_sources sources;
  LangManager converter;
  demo_geography geography;
  geo_guide_writer geo_writer(kLangRussian);
  demo_products_summary products;
  const std::string peer = (data.folder / "peer").string();
  stdfs::create_directories(peer);
  if (!load_demo_sources(demo_bench::SourceFolder(), &sources, error) ||
      !load_demo_geography(demo_bench::SourceFolder(), &converter, &geography, error) ||
      !write_demo_geography(geography, peer, data.work(), &geo_writer, error) ||
      !write_demo_products(sources, companies, peer, data.work(), &products, error)) {
    return false;
  }
  const std::string schema =
      "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
      "CREATE VIRTUAL TABLE co USING fts5(w0, w2, w15, w18, pc, ph, pl, pr, "
      "tokenize=\"unicode61 remove_diacritics 0 tokenchars '_'\", prefix='1 2 3 4', detail=column);"
      "CREATE VIRTUAL TABLE it USING fts5(n2, n15, n18, "
      "tokenize=\"unicode61 remove_diacritics 0 tokenchars '_'\", prefix='1 2 3 4', detail=column);"
      "CREATE TABLE meta(companies INTEGER, kwd2_cut INTEGER);";
  if (!sql->exec(schema) || !sql->exec("BEGIN")) return false;
  sqlite3_stmt* add = sql->prepare("INSERT INTO co(rowid, w0, w2, w15, w18, pc, ph, pl, pr) VALUES (?,?,?,?,?,?,?,?,?)");
  if (add == nullptr) return false;
  const int64_t per_round = static_cast<int64_t>(sources.companies.size());
  for (int64_t k = 0; k < companies; ++k) {
    const demo_company_source& s = sources.companies[static_cast<size_t>(k % per_round)];
    std::map<std::string, std::string> columns;
    auto put = [&columns](const std::string& column, const std::string& token) {
      std::string& text = columns[column];
      if (!text.empty()) text += ' ';
      text += token;
    };
    for (const demo_keyword_field& f : demo_keyword_fields(s, k / per_round)) {
      if (f.text.empty()) continue;
      const std::string text = keywords->from_utf8(f.text, f.text_language);
      for (const KeyWordEntry& e : keywords->entries(text, f.text_language)) {
        put(KeyColumn(f.key_language), Token(keywords->to_utf8(Cut(e.keyword, kwd2_cut), f.text_language)));
        const std::string short_token = Token(keywords->to_utf8(Cut(e.keyword, kKwd1Cut), f.text_language));
        if (f.field == kPostcodeField) put("pc", short_token);
        if (f.field == kPhoneField) put("ph", short_token);
      }
    }
    for (int32_t place : geo_writer.link_items(demo_place_code(geography, s))) {
      if (place != -1) put("pl", "g" + std::to_string(place));
    }
    std::set<int32_t> items;
    for (const std::string& code : s.industries) {
      const auto found = products.items_of_code.find(code);
      if (found != products.items_of_code.end()) items.insert(found->second.begin(), found->second.end());
    }
    for (int32_t item : items) put("pr", "p" + std::to_string(item));
    sqlite3_reset(add);
    sqlite3_bind_int64(add, 1, k);
    const char* names[] = {"w0", "w2", "w15", "w18", "pc", "ph", "pl", "pr"};
    for (int c = 0; c < 8; ++c) sqlite3_bind_text(add, c + 2, columns[names[c]].c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(add) != SQLITE_DONE) {
      *error = std::string("insert: ") + sqlite3_errmsg(sql->db());
      return false;
    }
    if (k % 100000 == 99999) std::fprintf(stderr, "FTS5: %lld companies\n", static_cast<long long>(k + 1));
  }
  // The classifier items of levels 5 and 6 with the words of their names, by language.
  std::map<int32_t, std::map<uint8_t, std::string>> names;
  for (const demo_product_name& n : products.names) {
    const char level = classification->level_of_item(n.item);
    if (level != '5' && level != '6') continue;
    std::string& text = names[n.item][n.language];
    for (const KeyWordEntry& e : keywords->entries(n.name, n.language)) {
      if (!text.empty()) text += ' ';
      text += Token(keywords->to_utf8(Cut(e.keyword, kKwd1Cut), n.language));
    }
  }
  sqlite3_stmt* item = sql->prepare("INSERT INTO it(rowid, n2, n15, n18) VALUES (?,?,?,?)");
  for (auto& [number, by_language] : names) {
    sqlite3_reset(item);
    sqlite3_bind_int64(item, 1, number);
    for (int c = 0; c < 3; ++c) sqlite3_bind_text(item, c + 2, by_language[kNameLanguages[c]].c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(item) != SQLITE_DONE) {
      *error = std::string("insert item: ") + sqlite3_errmsg(sql->db());
      return false;
    }
  }
  return sql->exec("INSERT INTO meta VALUES (" + std::to_string(companies) + "," + std::to_string(kwd2_cut) + ")") &&
         sql->exec("COMMIT") && sql->exec("INSERT INTO co(co) VALUES('optimize'); INSERT INTO it(it) VALUES('optimize')");
}

// ---------------------------------------------------------------------------------------------
// Queries

enum class Kind { full, field, link };

struct Query {
  std::string klass;
  Kind kind = Kind::full;
  uint8_t language = 18;
  std::string phrase;   // code page of the language
  const char* zone = "co_Full";
  int32_t region = -1;  // geography item, -1 the whole database
  std::string region_code;
  int32_t item = -1;    // the product item of a link query
  // The FTS5 side, prepared: the MATCH of the first pass, of the language-0 retry, and the items
  // queries of the product step.
  std::string match, retry, items, retry_items;
};

std::string Describe(const Query& q, Keywords* keywords) {
  std::string text = q.klass + " \"" + keywords->to_utf8(q.phrase, q.language) + "\" lang " +
                     std::to_string(q.language) + " " + q.zone;
  if (q.region >= 0) text += " region " + std::to_string(q.region);
  if (q.item >= 0) text += " item " + std::to_string(q.item);
  return text;
}

// "col : (t1 AND t2 ...)" of the first eight entries, cut to `cut`; empty without entries.
std::string Terms(const std::vector<KeyWordEntry>& entries, const char* column, int32_t cut, uint8_t language,
                  Keywords* keywords) {
  std::string out;
  for (size_t i = 0; i < entries.size() && i < zeq_search::kMaxKeywords; ++i) {
    if (!out.empty()) out += " AND ";
    // Quoted, so that no keyword reads as an operator.
    out += "\"" + Token(keywords->to_utf8(Cut(entries[i].keyword, cut), language)) + "\"";
    if (entries[i].significance != 0) out += "*";
  }
  return out.empty() ? out : std::string(column) + " : (" + out + ")";
}

std::string InRegion(const std::string& match, int32_t region) {
  return region < 0 || match.empty() ? match : "(" + match + ") AND pl : g" + std::to_string(region);
}

const char* NameColumn(uint8_t language) {
  switch (language) {
    case 2: return "n2";
    case 15: return "n15";
    case 18: return "n18";
    default: return nullptr;
  }
}

void Prepare(Query* q, int32_t kwd2_cut, Keywords* keywords) {
  if (q->kind == Kind::link) {
    q->match = InRegion("pr : p" + std::to_string(q->item), q->region);
    return;
  }
  if (q->kind == Kind::field) {
    const char* column = std::strcmp(q->zone, "PostCode") == 0 ? "pc" : "ph";
    q->match = InRegion(Terms(keywords->entries(q->phrase, q->language), column, kKwd1Cut, q->language, keywords),
                        q->region);
    return;
  }
  auto pass = [&](uint8_t language, std::string* match, std::string* items) {
    const std::vector<KeyWordEntry> entries = keywords->entries(q->phrase, language);
    *match = Terms(entries, KeyColumn(language), kwd2_cut, language, keywords);
    const char* names = NameColumn(language);
    if (names != nullptr) *items = Terms(entries, names, kKwd1Cut, language, keywords);
  };
  pass(q->language, &q->match, &q->items);
  if (q->language != 0) pass(0, &q->retry, &q->retry_items);
}

// The FTS5 side of a query: the sorted company numbers.
bool RunFts(Sqlite* sql, const Query& q, std::vector<int64_t>* rows) {
  rows->clear();
  if (q.kind != Kind::full) return q.match.empty() || sql->match("co", q.match, rows);
  std::vector<int64_t> items;
  auto pass = [&](const std::string& match, const std::string& item_match) {
    if (match.empty()) return true;
    std::string expression = match;
    if (!item_match.empty()) {
      if (!sql->match("it", item_match, &items)) return false;
      if (!items.empty()) {
        expression = "(" + expression + ") OR (pr : (";
        for (size_t i = 0; i < items.size(); ++i) expression += (i == 0 ? "p" : " OR p") + std::to_string(items[i]);
        expression += "))";
      }
    }
    return sql->match("co", InRegion(expression, q.region), rows);
  };
  if (!pass(q.match, q.items)) return false;
  if (rows->empty() && !q.retry.empty()) return pass(q.retry, q.retry_items);
  return true;
}

// The engine's side: the sorted company numbers.
void RunEngine(brz9_2007* site, const Query& q, NumberList* list) {
  list->numbers.clear();
  if (q.kind == Kind::link) {
    uint8_t language = 18;
    char title[256];
    site->searches()->companies_by_link(list, '2', q.item, q.region, &language, title, sizeof title);
  } else {
    if (q.region >= 0) site->set_search_region(q.region_code.c_str(), q.region);
    site->run_search_into(list, q.language, q.phrase.c_str(), q.zone);
    if (q.region >= 0) site->set_search_region("--", -1);
  }
  // The searches append in ascending order already; the check keeps the bench honest.
  if (!std::is_sorted(list->numbers.begin(), list->numbers.end())) std::sort(list->numbers.begin(), list->numbers.end());
}

uint64_t Hash(const std::vector<int64_t>& rows) {
  uint64_t h = 1469598103934665603ull;
  for (int64_t r : rows) h = (h ^ static_cast<uint64_t>(r)) * 1099511628211ull;
  return h;
}

// The terms of a column of the vocabulary with a document count in [low, high], in term order.
std::vector<std::string> Vocabulary(Sqlite* sql, const char* column, int64_t low, int64_t high, size_t most,
                                    size_t min_length = 1) {
  std::vector<std::string> out;
  sqlite3_stmt* s = sql->prepare(std::string("SELECT term FROM vocab WHERE col='") + column +
                                 "' AND doc BETWEEN ?1 AND ?2 AND length(term) >= ?3 ORDER BY doc DESC, term");
  sqlite3_bind_int64(s, 1, low);
  sqlite3_bind_int64(s, 2, high);
  sqlite3_bind_int64(s, 3, static_cast<int64_t>(min_length));
  while (out.size() < most && sqlite3_step(s) == SQLITE_ROW) {
    const std::string term = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    if (term.find('_') == std::string::npos) out.push_back(term);
  }
  sqlite3_reset(s);
  return out;
}

// The tokens of one column of a company row.
std::vector<std::string> RowTokens(Sqlite* sql, const char* column, int64_t row) {
  sqlite3_stmt* s = sql->prepare(std::string("SELECT ") + column + " FROM co WHERE rowid = ?1");
  sqlite3_bind_int64(s, 1, row);
  std::vector<std::string> out;
  if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0) != nullptr) {
    const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    for (size_t at = 0; at < text.size();) {
      const size_t end = std::min(text.find(' ', at), text.size());
      if (end > at) out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
  }
  sqlite3_reset(s);
  return out;
}

// The fixed query set.
std::vector<Query> MakeQueries(Sqlite* sql, brz9_2007* site, Keywords* keywords) {
  const int64_t n = g_companies;
  std::vector<Query> queries;
  auto word = [&](const std::string& klass, const std::string& term, uint8_t language, int32_t region = -1) {
    Query q;
    q.klass = klass;
    q.language = language;
    q.phrase = keywords->from_utf8(Untoken(term), language);
    q.region = region;
    queries.push_back(q);
  };
  const int64_t one = std::max<int64_t>(n / 100, 2);
  const int64_t ten = std::max<int64_t>(n / 10, 3);
  for (const auto& [column, language] : {std::pair<const char*, uint8_t>{"w18", 18}, {"w2", 2}}) {
    // Rare: at most 0.05 % (the sources repeat every 5,000 companies, so no word of a large edition
    // is rarer than that).
    for (const std::string& t : Vocabulary(sql, column, 2, std::max<int64_t>(n / 2000, 5), 4, 4)) word("rare word", t, language);
    for (const std::string& t : Vocabulary(sql, column, one / 2, one * 2, 5, 3)) word("1% word", t, language);
    for (const std::string& t : Vocabulary(sql, column, ten * 6 / 10, ten * 15 / 10, 3, 3)) word("10% word", t, language);
    // Prefixes: the first three or four letters of middle-frequency words.
    size_t k = 0;
    for (const std::string& t : Vocabulary(sql, column, one / 4, one * 3, 5, 6)) {
      const std::string keyword = Untoken(t);
      size_t length = 3 + (k++ % 2);
      // Whole UTF-8 characters.
      size_t bytes = 0;
      for (size_t chars = 0; bytes < keyword.size() && chars < length; ++chars) {
        bytes += (static_cast<unsigned char>(keyword[bytes]) & 0x80) == 0 ? 1 : 2;
      }
      word("prefix", keyword.substr(0, bytes), language);
    }
  }
  // Two-word ANDs and the field searches: the words of sample companies.
  for (const auto& [column, language] : {std::pair<const char*, uint8_t>{"w18", 18}, {"w2", 2}}) {
    int found = 0;
    for (int64_t row = n / 7; row < n && found < 3; row += n / 7 + 1) {
      std::vector<std::string> tokens = RowTokens(sql, column, row);
      tokens.erase(std::remove_if(tokens.begin(), tokens.end(),
                                  [](const std::string& t) { return t.size() < 4 || t.find('_') != std::string::npos; }),
                   tokens.end());
      if (tokens.size() < 2) {
        row -= n / 7;  // the next company instead
        continue;
      }
      Query q;
      q.klass = "two words";
      q.language = language;
      q.phrase = keywords->from_utf8(tokens[0] + " " + tokens[tokens.size() - 1], language);
      queries.push_back(q);
      ++found;
    }
  }
  for (int64_t i = 0; i < 5; ++i) {
    const int64_t row = (n / 6) * (i + 1) + 3 * i;
    for (const auto& [column, zone] : {std::pair<const char*, const char*>{"ph", "Phone"}, {"pc", "PostCode"}}) {
      const std::vector<std::string> tokens = RowTokens(sql, column, row);
      if (tokens.empty()) continue;
      std::string phrase;
      for (const std::string& t : tokens) phrase += (phrase.empty() ? "" : " ") + Untoken(t);
      Query q;
      q.klass = std::strcmp(zone, "Phone") == 0 ? "phone" : "postcode";
      q.kind = Kind::field;
      q.zone = zone;
      q.language = 18;
      q.phrase = phrase;
      queries.push_back(q);
    }
  }
  // Product + region: regions of about 1 % to 10 % of the companies, products common in them.
  brz9_geo* geo = site->get_geo();
  std::vector<std::string> regions;
  for (const std::string& t : Vocabulary(sql, "pl", one, ten * 2, 200)) {
    const int32_t place = std::stoi(t.substr(1));
    char code[32] = {};
    if (geo != nullptr && geo->code(code, sizeof code, place) && std::strlen(code) == kGeoRegionCodeLength) {
      regions.push_back(t);
      if (regions.size() == 3) break;
    }
  }
  const std::vector<std::string> items = Vocabulary(sql, "pr", one / 2, ten * 3, 3);
  const std::vector<std::string> russian = Vocabulary(sql, "w18", one / 2, ten, 40, 4);
  const std::vector<std::string> english = Vocabulary(sql, "w2", one / 2, ten, 40, 4);
  for (size_t r = 0; r < regions.size(); ++r) {
    const int32_t place = std::stoi(regions[r].substr(1));
    char code[32] = {};
    geo->code(code, sizeof code, place);
    for (const std::string& item : items) {
      Query q;
      q.klass = "product+region";
      q.kind = Kind::link;
      q.zone = "link 2";
      q.item = std::stoi(item.substr(1));
      q.region = place;
      q.region_code = code;
      queries.push_back(q);
    }
    // A word that companies of the region hold, Russian if there is one.
    std::vector<int64_t> rows;
    bool chosen = false;
    for (const auto& [words, language] : {std::pair<const std::vector<std::string>*, uint8_t>{&russian, 18}, {&english, 2}}) {
      for (const std::string& w : *words) {
        if (chosen) break;
        const std::string match = std::string(KeyColumn(language)) + " : \"" + w + "\" AND pl : g" + std::to_string(place);
        if (sql->match("co", match, &rows) && !rows.empty()) {
          word("word in region", w, language, place);
          queries.back().region_code = code;
          chosen = true;
        }
      }
    }
  }
  return queries;
}

// ---------------------------------------------------------------------------------------------
// Timing

double Now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[at];
}

struct Samples {
  std::vector<double> wall, cpu;
};

}  // namespace

int main(int argc, char** argv) {
  int64_t rounds = 20;
  std::string only_class;
  bool engine_only = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--companies=", 12) == 0) {
      g_companies = demo_bench::ParseCount(argv[i] + 12);
    } else if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      rounds = demo_bench::ParseCount(argv[i] + 9);
    } else if (std::strncmp(argv[i], "--class=", 8) == 0) {
      only_class = argv[i] + 8;
    } else if (std::strcmp(argv[i], "--engine-only") == 0) {
      engine_only = true;
    } else {
      std::fprintf(stderr, "usage: %s [--companies=N] [--rounds=R] [--class=NAME] [--engine-only]\n", argv[0]);
      return 2;
    }
  }
  if (const int64_t n = demo_bench::ParseCount(std::getenv("BRZ_BENCH_COMPANIES")); n > 0) g_companies = n;
  if (g_companies <= 0 || rounds <= 0) {
    std::fprintf(stderr, "the counts must be whole numbers of at least 1\n");
    return 2;
  }
  demo_bench::DemoDatabase data("search_fts5_bench");
  demo_bench::DemoProgram program(data, false);
  if (!program.ready) {
    std::fprintf(stderr, "%s\n", program.error.c_str());
    return 1;
  }
  brz9_2007* site = program.site();
  zeq_map* map = site->get_map();
  if (map == nullptr || map->fsa_LastIndex() + 1 < g_companies || site->get_kwd2_link() == nullptr ||
      site->get_products() == nullptr) {
    std::fprintf(stderr, "the database holds fewer than %lld companies or lacks its tables\n",
                 static_cast<long long>(g_companies));
    return 1;
  }
  if (map->fsa_LastIndex() + 1 != g_companies) {
    std::fprintf(stderr, "the database holds %lld companies: run with --companies=%lld\n",
                 static_cast<long long>(map->fsa_LastIndex() + 1), static_cast<long long>(map->fsa_LastIndex() + 1));
    return 1;
  }
  const int32_t kwd2_cut = site->get_kwd2_link()->long_keys() ? 47 : 31;
  Keywords keywords(data.edition);

  // The FTS5 database: reused when it was made for this size, else built.
  const char* given = std::getenv("BRZ_BENCH_FTS5");
  const std::string path = given != nullptr ? given : (data.folder / "fts5.db").string();
  Sqlite sql;
  bool reuse = stdfs::exists(path);
  if (reuse) {
    Sqlite probe;
    reuse = probe.open(path) &&
            probe.number("SELECT companies FROM meta") == g_companies && probe.number("SELECT kwd2_cut FROM meta") == kwd2_cut;
  }
  if (!reuse) {
    const std::string building = path + ".building";
    stdfs::remove(building);
    Sqlite fresh;
    std::string error;
    const auto start = Clock::now();
    if (!fresh.open(building) || !BuildFts(&fresh, data, g_companies, kwd2_cut, site->get_products(), &keywords, &error)) {
      std::fprintf(stderr, "the FTS5 database was not built: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "FTS5 database of %lld companies built in %.1f s\n", static_cast<long long>(g_companies),
                 demo_bench::Seconds(start));
    stdfs::rename(building, path);
  }
  if (!sql.open(path) || !sql.exec("CREATE VIRTUAL TABLE temp.vocab USING fts5vocab(main, co, col)")) return 1;

  std::vector<Query> queries = MakeQueries(&sql, site, &keywords);
  if (!only_class.empty()) {
    std::erase_if(queries, [&](const Query& q) { return q.klass != only_class; });
    if (queries.empty()) {
      std::fprintf(stderr, "no query of the class \"%s\"\n", only_class.c_str());
      return 2;
    }
  }
  for (Query& q : queries) Prepare(&q, kwd2_cut, &keywords);

  // The same sets on both sides, else the run stops.
  NumberList list;
  std::vector<int64_t> rows;
  std::map<std::string, int> per_class;
  for (const Query& q : queries) {
    RunEngine(site, q, &list);
    if (!RunFts(&sql, q, &rows)) return 1;
    const std::vector<int64_t> engine(list.numbers.begin(), list.numbers.end());
    if (engine != rows) {
      std::fprintf(stderr, "DIFFERENT SETS for %s: engine %zu (hash %016" PRIx64 "), FTS5 %zu (hash %016" PRIx64
                   ")\n  FTS5 MATCH: %s\n",
                   Describe(q, &keywords).c_str(), engine.size(), Hash(engine), rows.size(), Hash(rows), q.match.c_str());
      for (int64_t c : engine) {
        if (!std::binary_search(rows.begin(), rows.end(), c)) {
          std::fprintf(stderr, "  first on the engine's side only: company %lld\n", static_cast<long long>(c));
          break;
        }
      }
      for (int64_t c : rows) {
        if (!std::binary_search(engine.begin(), engine.end(), c)) {
          std::fprintf(stderr, "  first on the FTS5 side only: company %lld\n", static_cast<long long>(c));
          break;
        }
      }
      return 1;
    }
    std::printf("%-15s %8zu  %s\n", q.klass.c_str(), rows.size(), Describe(q, &keywords).c_str());
    ++per_class[q.klass];
  }
  std::printf("%zu queries, every set equal on both sides\n", queries.size());

  // Interleaved, warm: each round runs every query on both sides, the side going first alternating.
  std::map<std::string, Samples> engine_times, fts_times;
  double engine_wall = 0, engine_cpu = 0, fts_wall = 0, fts_cpu = 0;
  for (int64_t r = 0; r < rounds; ++r) {
    for (size_t i = 0; i < queries.size(); ++i) {
      const Query& q = queries[i];
      for (int side = 0; side < 2; ++side) {
        const bool engine_side = (side == 0) == ((r + static_cast<int64_t>(i)) % 2 == 0);
        if (engine_only && !engine_side) continue;
        const double w0 = Now(CLOCK_MONOTONIC), c0 = Now(CLOCK_THREAD_CPUTIME_ID);
        if (engine_side) RunEngine(site, q, &list);
        else RunFts(&sql, q, &rows);
        const double wall = Now(CLOCK_MONOTONIC) - w0, cpu = Now(CLOCK_THREAD_CPUTIME_ID) - c0;
        Samples& s = (engine_side ? engine_times : fts_times)[q.klass];
        s.wall.push_back(wall);
        s.cpu.push_back(cpu);
        (engine_side ? engine_wall : fts_wall) += wall;
        (engine_side ? engine_cpu : fts_cpu) += cpu;
      }
    }
  }

  // Whole SEARCHNOW requests through the engine front (a 1 % word, all data).
  std::vector<double> request_times;
  const Query* sample = nullptr;
  for (const Query& q : queries) {
    if (q.klass == "1% word" && q.language == 18) {
      sample = &q;
      break;
    }
  }
  if (sample != nullptr) {
    std::string encoded;
    for (unsigned char c : keywords.to_utf8(sample->phrase, 18)) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      encoded += hex;
    }
    for (int i = 0; i < 21; ++i) {
      const double w0 = Now(CLOCK_MONOTONIC);
      program.front.answer("usr_data=SEARCHNOW&Cpage=UTF8&SearchZone=co_Full&SearchText=" + encoded);
      if (i > 0) request_times.push_back(Now(CLOCK_MONOTONIC) - w0);
    }
  }

  const double ms = 1000.0;
  std::printf("\n%lld companies, %zu queries x %lld rounds, interleaved, single thread (times in ms)\n",
              static_cast<long long>(g_companies), queries.size(), static_cast<long long>(rounds));
  if (engine_only) {
    std::printf("%-15s %3s | %9s %9s %9s %9s\n", "class", "n", "eng p50", "eng p95", "eng p99", "eng cpu50");
  } else {
    std::printf("%-15s %3s | %9s %9s %9s %9s | %9s %9s %9s %9s | %7s %7s %7s %7s\n", "class", "n", "eng p50",
                "eng p95", "eng p99", "eng cpu50", "fts p50", "fts p95", "fts p99", "fts cpu50", "r p50", "r p95",
                "r p99", "r cpu50");
  }
  for (const auto& [klass, count] : per_class) {
    const Samples& e = engine_times[klass];
    const Samples& f = fts_times[klass];
    const double e50 = Percentile(e.wall, 0.5), e95 = Percentile(e.wall, 0.95), e99 = Percentile(e.wall, 0.99);
    const double f50 = Percentile(f.wall, 0.5), f95 = Percentile(f.wall, 0.95), f99 = Percentile(f.wall, 0.99);
    const double ec = Percentile(e.cpu, 0.5), fc = Percentile(f.cpu, 0.5);
    if (engine_only) {
      std::printf("%-15s %3d | %9.3f %9.3f %9.3f %9.3f\n", klass.c_str(), count, e50 * ms, e95 * ms, e99 * ms, ec * ms);
      continue;
    }
    std::printf("%-15s %3d | %9.3f %9.3f %9.3f %9.3f | %9.3f %9.3f %9.3f %9.3f | %7.2f %7.2f %7.2f %7.2f\n",
                klass.c_str(), count, e50 * ms, e95 * ms, e99 * ms, ec * ms, f50 * ms, f95 * ms, f99 * ms, fc * ms,
                f50 / e50, f95 / e95, f99 / e99, fc / ec);
  }
  const double total = static_cast<double>(queries.size() * static_cast<size_t>(rounds));
  if (engine_only) {
    std::printf("throughput (queries/s): engine %.1f wall, %.1f cpu\n", total / engine_wall, total / engine_cpu);
  } else {
      std::printf("throughput (queries/s): engine %.1f wall, %.1f cpu; FTS5 %.1f wall, %.1f cpu; ratio FTS5/engine "
                "(time) %.2f wall, %.2f cpu\n",
                total / engine_wall, total / engine_cpu, total / fts_wall, total / fts_cpu, fts_wall / engine_wall,
                fts_cpu / engine_cpu);
  }
  if (!request_times.empty()) {
    std::printf("SEARCHNOW request through the engine front (\"%s\", all data): p50 %.3f ms\n",
                keywords.to_utf8(sample->phrase, 18).c_str(), Percentile(request_times, 0.5) * ms);
  }
  return 0;
}
