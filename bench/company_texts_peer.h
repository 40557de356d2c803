// The company facade over a demonstration edition and its SQLite peer, for the benchmarks that
// load companies both ways: the site as the facade sees it, the texts of a company that a list card
// and a profile page show (read through the facade's getters), and a SQLite table of those texts
// made from the same edition (one row a company, the company number as primary key, 1 GiB of
// cache and a mapped file), read by a prepared SELECT by id.
#ifndef BRZ_BENCH_COMPANY_TEXTS_PEER_H_
#define BRZ_BENCH_COMPANY_TEXTS_PEER_H_

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/demo_edition_fixture.h"
#include "model/co_info.h"
#include "model/co_info_host.h"
#include "model/zeq_database.h"

namespace demo_bench {

// The site as the facade sees it: no statistics, fixed scripts, the installed run mode.
class BenchHost : public brz9_co_info_host {
 public:
  void stat_event(int32_t) override {}
  void stat_value(int32_t, const char*) override {}
  void stat_long(int32_t, int32_t) override {}
  void stat_end() override {}
  void command_script(std::string* out, const char* command, bool) override {
    out->assign("f.usr_data.value='");
    out->append(command);
    out->append("';f.submit();");
  }
  int32_t next_element_number() override { return ++elements_; }
  int32_t run_mode() override { return 6; }
  bool to_page_utf8(const char*, std::string*) override { return false; }
  bool user_registered() override { return true; }
  int32_t current_geo() override { return -1; }
  bool field_caption(int32_t, uint8_t*, std::string*) override { return false; }
  bool search_mode_caption(int32_t, uint8_t*, std::string*, bool) override { return false; }

 private:
  int32_t elements_ = 0;
};

// The texts of one company that a page shows, as the SQLite table holds them.
struct CompanyTexts {
  std::string name, legal_form, address, region, locality, phones, faxes, email, www,
      description, business, contacts, products;
};

// The getters a result-list card calls.
inline void CardTexts(brz9_co_info* f, CompanyTexts* t) {
  uint8_t language = kDataLanguage;
  std::string script;
  f->get_name(&language, &t->name, &script, true, ", ");
  language = kDataLanguage;
  f->get_legal_form(&language, &t->legal_form, false);
  language = kDataLanguage;
  f->get_address(&language, &t->address);
  language = kDataLanguage;
  f->get_region(&language, &t->region);
  language = kDataLanguage;
  f->get_locality(&language, &t->locality);
  f->phone_numbers(kDataLanguage, &t->phones);
  f->fax_numbers(kDataLanguage, &t->faxes);
  f->get_email(&t->email);
  std::string address, link;
  uint8_t flag = 0;
  t->www.clear();
  for (bool more = f->first_www(&address, &link, &flag); more; more = f->next_www(&address, &link, &flag)) {
    t->www += address;
  }
  uint8_t cut = 0;
  language = kDataLanguage;
  f->get_description(&language, &t->description, &script, "LIST", "", true, &cut);
  language = kDataLanguage;
  f->get_nature_of_business(&language, &t->business, &script, "LIST", "", true, &cut);
  std::string path;
  int32_t width = 0, height = 0;
  f->get_logo(&path, &width, &height, &script);
}

// The getters a profile page calls beyond the card's.
inline void ProfileTexts(brz9_co_info* f, CompanyTexts* t) {
  CardTexts(f, t);
  std::string text;
  uint8_t language = kDataLanguage;
  f->get_description(&language, &t->description, nullptr, "", "", false, nullptr);
  for (auto getter : {&brz9_co_info::get_trade_names, &brz9_co_info::get_postal_address,
                      &brz9_co_info::get_employees, &brz9_co_info::get_capital,
                      &brz9_co_info::get_turnover, &brz9_co_info::get_branches,
                      &brz9_co_info::get_member_of, &brz9_co_info::get_parent_company,
                      &brz9_co_info::get_export_zone, &brz9_co_info::get_import_zone,
                      &brz9_co_info::get_office_hours, &brz9_co_info::get_quality,
                      &brz9_co_info::get_representatives, &brz9_co_info::get_partners,
                      &brz9_co_info::get_banks}) {
    language = kDataLanguage;
    (f->*getter)(&language, &text);
  }
  f->get_founded(&text);
  f->get_inn(&text);
  std::string name, title, calls;
  uint8_t l1 = kDataLanguage, l2 = kDataLanguage, l3 = kDataLanguage;
  t->contacts.clear();
  for (bool more = f->first_contact(&l1, &name, &l2, &title, &l3, &calls); more;
       more = f->next_contact(&l1, &name, &l2, &title, &l3, &calls)) {
    t->contacts += name + " " + title + " " + calls + "\n";
  }
  t->products.clear();
  co_product_line line;
  for (bool more = f->first_product(&line); more; more = f->next_product(&line)) {
    language = kDataLanguage;
    if (f->product_name(line, &language, &text)) t->products += text + "\n";
  }
  std::string path;
  int32_t width = 0, height = 0;
  for (bool more = f->first_trademark(&path, &width, &height); more;
       more = f->next_trademark(&path, &width, &height)) {
  }
}

// The database, opened as a database context, with the facade over it.
struct Edition {
  explicit Edition(const demo_bench::DemoDatabase& data) : context(data) {}
  bool Open() {
    if (!context.Open()) return false;
    db = context.db.get();
    facade = std::make_unique<brz9_co_info>(&host, db, db->get_pe());
    return true;
  }
  // Loads map index n; false when it is not company n + 1.
  bool Load(int64_t n) {
    return facade->load(static_cast<int32_t>(n), -1, 0, 0, -1) &&
           facade->company_sign()->ID == n + 1;
  }
  // The same, with the whole record read and checked.
  bool LoadWhole(int64_t n) { return Load(n) && facade->record()->Sign->ID == n + 1; }

  demo_bench::DemoContext context;
  BenchHost host;
  zeq_database* db = nullptr;
  std::unique_ptr<brz9_co_info> facade;
};

// The SQLite peer: a table of the same texts, made from the same edition.
struct Peer {
  ~Peer() { Close(); }
  void Close() {
    if (select != nullptr) sqlite3_finalize(select);
    if (db != nullptr) sqlite3_close(db);
    select = nullptr;
    db = nullptr;
  }
  bool Make(const std::string& path, Edition* edition, int64_t companies, std::string* error) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return Fail(error);
    if (sqlite3_exec(db,
                     // The same memory budget as the facade's cache (1 GiB).
                     "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                     "PRAGMA cache_size=-1048576; PRAGMA mmap_size=1073741824;"
                     "CREATE TABLE company(id INTEGER PRIMARY KEY, name TEXT, legal_form TEXT,"
                     " address TEXT, region TEXT, locality TEXT, phones TEXT, faxes TEXT,"
                     " email TEXT, www TEXT, description TEXT, business TEXT, contacts TEXT,"
                     " products TEXT); BEGIN;",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
      return Fail(error);
    }
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO company VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                           &insert, nullptr) != SQLITE_OK) {
      return Fail(error);
    }
    CompanyTexts t;
    for (int64_t n = 0; n < companies; ++n) {
      if (!edition->Load(n)) {
        sqlite3_finalize(insert);
        *error = "company " + std::to_string(n + 1) + " did not load";
        return false;
      }
      ProfileTexts(edition->facade.get(), &t);
      sqlite3_bind_int64(insert, 1, n + 1);
      int column = 2;
      for (const std::string* s : {&t.name, &t.legal_form, &t.address, &t.region, &t.locality,
                                   &t.phones, &t.faxes, &t.email, &t.www, &t.description,
                                   &t.business, &t.contacts, &t.products}) {
        sqlite3_bind_text(insert, column++, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      }
      if (sqlite3_step(insert) != SQLITE_DONE) {
        sqlite3_finalize(insert);
        return Fail(error);
      }
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail(error);
    return sqlite3_prepare_v2(db, "SELECT * FROM company WHERE id=?", -1, &select, nullptr) == SQLITE_OK ||
           Fail(error);
  }
  // Reads every column of company number id; false when the row is not that company.
  bool Look(int64_t id, CompanyTexts* t) {
    sqlite3_bind_int64(select, 1, id);
    bool ok = sqlite3_step(select) == SQLITE_ROW && sqlite3_column_int64(select, 0) == id;
    if (ok) {
      int column = 1;
      for (std::string* s : {&t->name, &t->legal_form, &t->address, &t->region, &t->locality,
                             &t->phones, &t->faxes, &t->email, &t->www, &t->description,
                             &t->business, &t->contacts, &t->products}) {
        const unsigned char* text = sqlite3_column_text(select, column);
        s->assign(text != nullptr ? reinterpret_cast<const char*>(text) : "",
                  static_cast<size_t>(sqlite3_column_bytes(select, column)));
        ++column;
      }
    }
    sqlite3_reset(select);
    return ok;
  }
  bool Fail(std::string* error) {
    *error = std::string("sqlite: ") + (db != nullptr ? sqlite3_errmsg(db) : "cannot open");
    return false;
  }

  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
};

}  // namespace demo_bench

#endif  // BRZ_BENCH_COMPANY_TEXTS_PEER_H_
