// The builder of the demonstration database: company records from the sources, the containers,
// the company map, the re-registration table, the database header and the editions file.
#include "model/demo_edition_builder.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/database_info.h"
#include "engine/editions.h"
#include "model/atom_environment.h"
#include "model/company_container.h"
#include "model/company_map.h"
#include "model/company_ref.h"
#include "model/demo_geography.h"
#include "model/demo_links.h"
#include "model/demo_order_tables.h"
#include "model/demo_maker_classification.h"
#include "model/demo_picture.h"
#include "model/demo_products.h"
#include "model/kwd_index.h"
#include "model/paid_entries.h"
#include "model/zeq_company.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/priv_ini_file.h"
#include "text/code_page_converter.h"
#include "lexicon/folder_utils.h"
#include "text/lang_names.h"
#include "text/lang_table.h"

namespace {

// Bytes of the header of "brz9.bin" that the database context reads.
constexpr int kHeaderSize = 1035;
// Page size of the atoms' value store.
constexpr uint32_t kStorePageSize = 32768;

// The job title of a company's chief, in the language of its record (UTF-8).
const char* chief_title(uint8_t language) {
  switch (language) {
    case kLangRussian: return "Руководитель";
    case kLangGerman: return "Geschäftsführer";
    default: return "Chief executive";
  }
}

// Converts and stores the texts of one source company, remembering the first fault.
class company_filler {
 public:
  company_filler(const demo_company_source& source, ConvertText_abs* converter, std::string* error)
      : source_(source), converter_(converter), error_(error) {}

  bool ok() const { return ok_; }

  // The UTF-8 text in the language's code page; empty (and a fault) when it does not convert.
  std::string convert(const std::string& text, uint8_t language, const char* field) {
    // The buffer is the UTF-8 length plus a NUL. A converted text may be shorter, so the string is
    // afterwards cut at its NUL; otherwise its size, which the capacity test in text() uses, would
    // count the unused tail.
    std::string out(text.size() + 1, '\0');
    if (!converter_->from_utf8(out.data(), static_cast<int32_t>(out.size()), text.c_str(), language)) {
      fail(field, "a character outside the code page of its language");
      return std::string();
    }
    out.resize(std::strlen(out.c_str()));
    return out;
  }
  // A one-text field; nothing for an empty text.
  void text(SimpleAtom* atom, const std::string& utf8, const char* field) {
    // After the first fault the text() calls do nothing, so fill_demo_company can set its fields
    // one after another and ask ok() once at the end.
    if (!ok_ || utf8.empty()) return;
    std::string t = convert(utf8, source_.language, field);
    if (!ok_) return;
    // The capacity counts the NUL: with 16 bytes a text of 15 passes, and one of 16 is refused as
    // longer than 15 characters. A capacity of 0 or less turns this test off and leaves the
    // decision to set_value.
    if (atom->capacity() > 0 && t.size() >= static_cast<size_t>(atom->capacity())) {
      fail(field, ("longer than " + std::to_string(atom->capacity() - 1) + " characters").c_str());
      return;
    }
    if (!atom->set_value(t.c_str(), 0)) fail(field, "cannot be stored");
  }
  // A multilingual field in one language; nothing for an empty text.
  void text(MLangAtom* atom, const std::string& utf8, uint8_t language, const char* field) {
    if (!ok_ || utf8.empty()) return;
    std::string t = convert(utf8, language, field);
    if (ok_ && !atom->set_value(t.c_str(), language)) fail(field, "cannot be stored");
  }
  void fail(const char* field, const char* what) {
    // The first fault wins: a later one would otherwise overwrite the message that names the
    // earlier cause.
    if (!ok_) return;
    ok_ = false;
    *error_ = source_.origin + ": " + field + ": " + what;
  }

 private:
  const demo_company_source& source_;
  ConvertText_abs* converter_;
  std::string* error_;
  bool ok_ = true;
};

// The row text of a company's general contact: telephones, faxes and e-mail addresses.
std::string contact_row(const demo_company_source& s) {
  std::string row;
  // The prefix carries the blank that parse_contact_text needs after it, and the list goes in with
  // its own commas. Telephones "1, 2", no fax and the e-mail text "a" give "t 1, 2; Em a": an
  // empty list leaves neither a prefix nor a stray semicolon.
  auto item = [&row](const char* prefix, const std::string& list) {
    if (list.empty()) return;
    if (!row.empty()) row += "; ";
    row += prefix;
    row += list;
  };
  item("t ", s.phone);
  item("f ", s.fax);
  item("Em ", s.email);
  return row;
}

// The NUL is not copied, so the field must be longer than the text and hold zeros from the text's
// end on; fill_demo_company calls this after resetting the record.
void put_text(char* field, const char* text) { std::memcpy(field, text, std::strlen(text)); }

// The temporary database folder: removed with everything in it unless kept.
class build_folder {
 public:
  explicit build_folder(std::string path) : path_(std::move(path)) {}
  // Runs on each early return of build_demo_edition once the folder object exists, so a failed
  // build cleans up after itself. An empty path, set by keep(), means there is nothing to remove.
  ~build_folder() {
    if (path_.empty()) return;
    Brz_ClearDirectory(path_.c_str());
    brz::fs::RemoveFolder(path_.c_str());
  }
  const std::string& path() const { return path_; }
  void keep() { path_.clear(); }

 private:
  std::string path_;
};

// Removes the build folders of this database that builders now gone (killed) left beside it: the
// temporary names of the database whose process no longer runs. A live builder's folder stays.
void remove_stale_build_folders(const std::string& database) {
  const std::string parent = brz::fs::FolderOf(brz::fs::NormalizePath(database.c_str()));
  std::vector<brz::fs::FolderEntry> entries;
  if (!brz::fs::ListFolder(parent.empty() ? "." : parent.c_str(), &entries)) return;
  for (const brz::fs::FolderEntry& entry : entries) {
    if (!entry.is_folder || entry.is_link) continue;
    const int32_t builder = brz::fs::TempNameProcess(database, entry.name);
    if (builder == 0 || brz::ProcessExists(builder)) continue;
    // The object exists for its destructor, which clears and removes the stale folder at the end
    // of this pass of the loop.
    build_folder stale(brz::fs::JoinPath(parent, entry.name));
  }
}

// The first work file left below the folder ("" when none; the folder itself when it cannot be
// listed). The writers remove their work blocks (a "$" in the name) and temporary files (".new"), so
// one that is still there is one whose removal failed.
std::string leftover_work_file(const std::string& folder) {
  std::vector<brz::fs::FolderEntry> entries;
  // A folder that cannot be listed is reported like a leftover, so build_demo_edition stops rather
  // than take it for finished.
  if (!brz::fs::ListFolder(folder.c_str(), &entries)) return folder;
  const std::string temporary = ".new";
  for (const brz::fs::FolderEntry& entry : entries) {
    const std::string path = brz::fs::JoinPath(folder, entry.name);
    if (entry.is_folder && !entry.is_link) {
      // Real folders are searched in depth, but their own names are not tested; a link is judged
      // by its name and not followed.
      const std::string left = leftover_work_file(path);
      if (!left.empty()) return left;
    } else if (entry.name.find('$') != std::string::npos ||
               (entry.name.size() > temporary.size() &&
                entry.name.compare(entry.name.size() - temporary.size(), temporary.size(), temporary) == 0)) {
      return path;
    }
  }
  return "";
}

// Fills one record for each company number from 1 to count, adds it to the containers and notes
// the place it got, then writes the map of those places. It runs on a second thread in
// build_demo_edition, so its faults go to an error text of its own.
bool write_companies(const demo_edition_options& options, const demo_sources& sources,
                     const demo_geography& geography, const std::string& edition, int64_t count,
                     demo_edition_summary* summary, std::string* error) {
  LangManager converter;
  std::vector<zeq_map_record> map;
  map.reserve(static_cast<size_t>(count));
  {
    // The record is filled and emptied once a company: its store stays in memory.
    zeq_memory_atoms_environment environment(kStorePageSize);
    zeq_company record(&environment);
    zeq_container_writer writer(edition.c_str(), options.container_bytes);
    // The sources are used over and over until count is reached. With 10 sources and k = 12,
    // company 13 is made from source 2 (counted from 0) in round 1. The divisor is not zero
    // because build_demo_edition refuses an empty source list.
    const int64_t per_round = static_cast<int64_t>(sources.companies.size());
    for (int64_t k = 0; k < count; ++k) {
      const int32_t id = static_cast<int32_t>(k + 1);
      if (!fill_demo_company(&record, sources.companies[k % per_round], sources, geography, id,
                             k / per_round, &converter, error))
        return false;
      bbe_InStream_position where;
      if (!writer.add(&record, options.text_form, &where)) {
        *error = edition + ": company " + std::to_string(id) + " cannot be placed in a container";
        return false;
      }
      zeq_map_record r = {};
      std::strcpy(r.SrcBase, kDemoSourceLabel);
      r.ID = id;
      r.container = where.container;
      r.offset = where.offset;
      map.push_back(r);
    }
    // The containers are finished before the map is written, since the map's offsets point into
    // them. Their number is read inside this block because the writer ends with it.
    if (!writer.finish()) {
      *error = edition + ": a container cannot be written";
      return false;
    }
    summary->containers = writer.containers();
  }
  if (!write_company_map(edition.c_str(), &map)) {
    *error = edition + ": the company map cannot be written";
    return false;
  }
  summary->companies = count;
  return true;
}

bool write_reregistrations(const demo_sources& sources, const std::string& edition, int64_t count,
                           demo_edition_summary* summary, std::string* error) {
  all_db_labels labels;
  std::vector<co_reg_entry> entries;
  for (const demo_reregistration& e : sources.reregistrations) {
    const int16_t old_code = labels.code_of(e.old_label.c_str());
    const int16_t code = labels.code_of(e.label.c_str());
    // Checked before the filter below, so an unknown label stops the build even in a row that this
    // edition would leave out.
    if (old_code < 0 || code < 0) {
      *error = e.origin + ": a label that is not in the label table";
      return false;
    }
    // Only companies of this edition are registered again in it.
    if (e.label != kDemoSourceLabel || e.id < 1 || e.id > count) continue;
    entries.push_back({old_code, e.old_id, code, e.id});
  }
  // write_co_reg sorts its own copy, so the list may stand in source order. It also refuses two
  // entries with the same old sign, which is then reported here as a file that cannot be written.
  if (!write_co_reg(edition.c_str(), entries)) {
    *error = edition + ": co_reg.bin cannot be written";
    return false;
  }
  summary->reregistrations = static_cast<int32_t>(entries.size());
  return true;
}

// The picture of a paid entry: a badge with its code, of a size that suits its kind, in one of a
// few colours taken in turn.
std::string demo_entry_picture(const pe_entry& e, size_t index) {
  constexpr uint32_t kColours[] = {0x1F3A60, 0xC8102E, 0x2E7D32, 0xE08E0B, 0x6A1B9A, 0x00838F};
  const uint32_t colour = kColours[index % (sizeof kColours / sizeof kColours[0])];
  if (e.kind == kPeBusinessCard) return demo_picture_gif(e.code, 180, 100, colour);
  if (e.kind == kPeLogo) return demo_picture_gif(e.code, 140, 60, colour);
  return demo_picture_gif(e.code, 120, 60, colour);
}

pe_entry demo_pe_entry(const char* code, int16_t kind, const char* picture) {
  pe_entry e;
  std::strcpy(e.code, code);
  e.kind = kind;
  std::strcpy(e.picture, picture);
  return e;
}

pe_link demo_pe_link(int32_t geo, const char* name, int32_t id, int32_t entry) {
  pe_link l;
  l.geo = geo;
  std::strcpy(l.name, name);
  l.id = id;
  l.entry = entry;
  return l;
}

// "pe/pe_2006.bin" and its pictures: a logo of company 1 and a business card of the home page for
// the whole database (-1), a logo of the last company and a business card of the home page for
// the geography item `region` when it is not -1, and the trade marks of company 1 (-1).
bool write_demo_paid_entries(const std::string& edition, const std::string& work, int64_t count,
                             int32_t region, std::string* error) {
  const std::string folder = edition + "/" + kPeFolderName;
  if (!brz::fs::MakeFolder(folder.c_str())) {
    *error = folder + ": the folder cannot be made";
    return false;
  }
  pe_file_contents c;
  // Links name entries by their place in this list, so the order counts: LOGO1 is 0 and CARD1 is
  // 1, the numbers that the two links below carry.
  c.entries = {demo_pe_entry("LOGO1", kPeLogo, "logo1.gif"),
               demo_pe_entry("CARD1", kPeBusinessCard, "card1.gif")};
  c.companies = {demo_pe_link(-1, kDemoSourceLabel, 1, 0)};
  c.pages = {demo_pe_link(-1, "HOME", 0, 1)};
  if (region != -1) {
    // These two must come straight after the first two, because their links use the fixed places 2
    // and 3. The company linked is number count, the last one.
    c.entries.push_back(demo_pe_entry("LOGO2", kPeLogo, "logo2.gif"));
    c.entries.push_back(demo_pe_entry("CARD2", kPeBusinessCard, "card2.gif"));
    c.companies.push_back(demo_pe_link(region, kDemoSourceLabel, static_cast<int32_t>(count), 2));
    c.pages.push_back(demo_pe_link(region, "HOME", 0, 3));
  }
  for (int32_t n = 1; n <= kDemoTrademarks; ++n) {
    const std::string code = "TM" + std::to_string(n);
    const std::string picture = "tm" + std::to_string(n) + ".gif";
    // The link is added before its entry, so the present size is the place the entry is about to
    // get: 2 for TM1 without a region, 4 with one. Swapping the two lines would make each link
    // point one place too far.
    c.companies.push_back(demo_pe_link(-1, kDemoSourceLabel, 1, static_cast<int32_t>(c.entries.size())));
    c.entries.push_back(demo_pe_entry(code.c_str(), kPeTrademark, picture.c_str()));
  }
  for (size_t n = 0; n < c.entries.size(); ++n) {
    const pe_entry& e = c.entries[n];
    const std::string picture = folder + "/" + e.picture;
    const std::string bytes = demo_entry_picture(e, n);
    if (!brz::fs::ReplaceFileContents(picture.c_str(), bytes.data(), bytes.size())) {
      *error = picture + ": cannot be written";
      return false;
    }
  }
  ExDBSet pool(work.c_str());
  if (!write_pe_file((folder + "/" + kPeFileName).c_str(), c, &pool)) {
    *error = folder + ": " + kPeFileName + " cannot be written";
    return false;
  }
  return true;
}

bool write_editions_file(const std::string& database, const std::string& work,
                         std::string* error) {
  ExDataBlock block;
  bool ok = block.Create(nullptr, kStorePageSize, (work + "/ini.$$$").c_str()) == 1;
  if (ok) {
    PrivIniFile ini(&block);
    // The chain stops at the first step that fails, so Save runs only once all four keys are set.
    ok = ini.Load((database + "/" + kEditionsFileName).c_str()) == 1 &&
         ini.SetLong(kEditionsSection, "autoincrement", 1) &&
         ini.SetLong(kEditionsSection, "cur_edition", kDemoEditionNumber) &&
         ini.SetString(kEditionsSection, "CurEdtFolderShort", kDemoEditionFolder) &&
         ini.SetLong(kEditionsSection, "PE_OPEN_count", 0) && ini.Save(0) == 1;
  }
  if (!ok) *error = database + ": efolders.ini cannot be written";
  return ok;
}

}  // namespace

std::string demo_database_header() {
  database_info_fields fields;
  std::strcpy(fields.name, kDemoDatabaseName);
  fields.first_value = 1;
  fields.second_value = 3;
  fields.variant_flag = 1;
  fields.first_flag = 1;
  fields.second_flag = 1;
  fields.number = kDemoEditionNumber;
  std::strcpy(fields.code, kDemoEditionCode);
  std::string h(kHeaderSize, '\0');
  EncodeDatabaseInfo(fields, reinterpret_cast<uint8_t*>(h.data()));
  return h;
}

bool fill_demo_company(zeq_company* record, const demo_company_source& s,
                       const demo_sources& sources, const demo_geography& geography, int32_t id,
                       int64_t round, ConvertText_abs* converter, std::string* error) {
  // The same record serves one company after another. Without the reset, fields that an empty
  // source text skips would keep the previous company's values.
  record->reset();
  company_filler f(s, converter, error);
  const uint8_t lang = s.language;

  // The code must be shorter than its field, which leaves room for the NUL.
  if (s.country.empty() || s.country.size() >= sizeof record->Sign->Country) {
    f.fail("country", "not a country code");
    return false;
  }
  put_text(record->Sign->Country, s.country.c_str());
  put_text(record->Sign->SrcBase, kDemoSourceLabel);
  record->Sign->ID = id;

  char short_name[kLangShortNameSize];
  f.text(record->Status, "0", "status");
  f.text(record->State, company_status_name(0, true), "state");
  f.text(record->NatLang, GetLangShortName(lang, short_name), "language");
  // Repeats of a source are told apart by a number: round 0 keeps the plain name, round 1 adds "
  // 2".
  f.text(record->Name, round == 0 ? s.name : s.name + " " + std::to_string(round + 1), lang, "name");
  f.text(record->LegForm->Name, s.legal_form, lang, "legal_form");
  f.text(record->LegForm->ShName, s.legal_form, lang, "legal_form");
  f.text(record->Found, s.founded, "founded");

  zeq_company_Place* place = record->Place;
  // at() throws for a key it does not have, so the loaded sources must name every country a
  // company uses; the same holds for the currencies and the industry titles below.
  f.text(place->Top, sources.country_names.at(s.country), kLangEnglish, "country");
  f.text(place->RegionID, geography.region_code(s.country, s.admin1), "region");
  f.text(place->RegionCode, s.admin1, "region");  // within the country: "RU" and "48" make "RU:48"
  f.text(place->PostCode, s.postcode, "postcode");
  f.text(place->Local, s.town, kLangEnglish, "town");
  f.text(place->LocalID, geography.town_code(s.country, s.admin1, s.town), "town");
  f.text(place->LocAdr, s.street, lang, "street");
  // The address line the profile shows (the town stays in its English field).
  const std::string address_line =
      s.postcode.empty() || s.street.empty() ? s.postcode + s.street : s.postcode + ", " + s.street;
  f.text(place->ViewRow, address_line, lang, "street");

  const std::string row = contact_row(s);
  if (!row.empty()) {
    zeq_ONE_CONTACT* general = record->Contacts->add_contact();
    f.text(general->Titul.Type, "ForContacts", "contact");
    // The row is converted as a whole before parsing, so the table stores text that is already in
    // the code page. After a fault nothing is parsed. Numbers past the table's 32 entries are
    // dropped there without a fault.
    std::string converted = f.convert(row, lang, "phone, fax or email");
    if (f.ok()) general->CallsRow.parse_contact_text(converted.c_str(), lang);
  }
  if (!s.chief.empty()) {
    zeq_ONE_CONTACT* chief = record->Contacts->add_contact();
    f.text(&chief->Name, s.chief, lang, "chief");
    f.text(chief->Titul.Name, chief_title(lang), lang, "chief");
    f.text(chief->Titul.Type, "ContPerson", "chief");
  }
  f.text(record->Email, s.email, "email");
  f.text(record->WWW, s.www, "www");
  f.text(record->Empl->Value, s.staff, "staff");
  f.text(record->Empl->ViewRow, s.staff, lang, "staff");
  const std::string& currency = sources.currencies.at(s.country);
  // Without an amount the currency is left out too, so that it does not stand alone in the record;
  // the turnover below follows the same rule.
  if (!s.capital.empty()) {
    f.text(record->Capital->Value, s.capital, "capital");
    f.text(record->Capital->Valut, currency, "currency");
    f.text(record->Capital->ViewRow, s.capital + " " + currency, lang, "capital");
  }
  if (!s.turnover.empty()) {
    f.text(record->Turn->Value, s.turnover, "turnover");
    f.text(record->Turn->Valut, currency, "currency");
    f.text(record->Turn->ViewRow, s.turnover + " " + currency, lang, "turnover");
  }
  f.text(record->Descr, s.note, kLangEnglish, "note");
  for (const std::string& code : s.industries) {
    zeq_company_Prod_next* line = record->Prod->add_prod();
    // A null line means the record holds no more. The fault makes the whole build fail instead of
    // silently dropping the industries left over.
    if (line == nullptr) {
      f.fail("industries", "more product lines than a record holds");
      break;
    }
    f.text(line->ProdID, code, "industries");
    f.text(line->Name, sources.industry_titles.at(code), kLangEnglish, "industries");
    const std::string maker = demo_maker_code(code);
    if (maker.empty()) continue;
    f.text(line->DravCode, maker, "industries");
    f.text(line->Version, kDemoMakerVersion, "industries");
    f.text(line->ActivDefCode, std::string(1, demo_industry_role(code)), "industries");
    if (demo_industry_exports(code)) f.text(line->Export, "E", "industries");
    if (demo_industry_imports(code)) f.text(line->Import, "I", "industries");
  }
  return f.ok();
}

// The free-product word indexes "fp_ex_<ll>_idx/_lnk/_rlv" of the edition's languages, beside
// their "fp_ex_<ll>.bin" in the edition folder of the database being built.
static bool write_demo_free_product_indexes(const std::string& database, const std::string& edition,
                                            std::string* error) {
  constexpr uint8_t kLanguages[] = {kLangRussian, kLangEnglish, kLangGerman};
  brz_editions_mgr editions(nullptr, nullptr, nullptr, nullptr, database.c_str(), nullptr);
  for (uint8_t language : kLanguages) {
    if (!write_free_product_index(&editions, true, language, edition, error)) return false;
  }
  return true;
}

// The database folder's path as typed, without the "/" a user may put after a folder's name; ""
// for the root folder itself.
static std::string database_path(const std::string& typed) {
  // "data/demo/" becomes "data/demo", and "/" becomes "", which build_demo_edition tells from a
  // missing folder name by looking at the typed text too.
  std::string path = brz::fs::NormalizePath(typed.c_str());
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// Builds everything in a temporary folder and renames it as the last step, so the target name
// appears only once the build is complete. The order follows what the steps read: sources,
// geography, then companies and links side by side, then word indexes, paid entries, header and
// editions file. Each failure sets the error text and returns false.
bool build_demo_edition(const demo_edition_options& options, demo_edition_summary* summary,
                        std::string* error) {
  *summary = demo_edition_summary();
  const std::string target = database_path(options.database);
  if (!options.database.empty() && target.empty()) {
    *error = options.database + ": the root folder cannot be a database folder";
    return false;
  }
  brz::fs::FileStat stat;
  if (target.empty() || brz::fs::Stat(target.c_str(), &stat)) {
    *error = options.database + ": the database folder exists already (or no folder was given)";
    return false;
  }
  // Company numbers are 32-bit, hence the upper limit. 0 is let through and means one company for
  // each source.
  if (options.companies < 0 || options.companies > INT32_MAX) {
    *error = "the number of companies must lie within 0 .. 2147483647";
    return false;
  }
  demo_sources sources;
  if (!load_demo_sources(options.sources, &sources, error)) return false;
  if (sources.companies.empty()) {
    *error = options.sources + ": no companies";
    return false;
  }
  const int64_t count = options.companies == 0 ? static_cast<int64_t>(sources.companies.size())
                                               : options.companies;

  remove_stale_build_folders(target);
  // It lies beside the target so that the final rename stays within one parent folder.
  build_folder folder(brz::fs::TempNameBeside(target));
  const std::string& database = folder.path();
  const std::string edition = database + "/" + kDemoEditionFolder;
  const std::string work = database + "/$work";
  if (!brz::fs::MakeFolder(database.c_str()) || !brz::fs::MakeFolder(edition.c_str()) ||
      !brz::fs::MakeFolder(work.c_str())) {
    *error = database + ": the folders cannot be made";
    return false;
  }
  // The range tables are appended now because write_demo_links is given the whole header; the file
  // itself is written after the links and indexes are done.
  std::string header = demo_database_header();
  if (!append_demo_range_tables(&header)) {
    *error = edition + ": the range tables cannot be made";
    return false;
  }
  LangManager converter;
  demo_geography geography;
  geo_guide_writer geo_writer(kLangRussian);
  if (!load_demo_geography(options.sources, &converter, &geography, error) ||
      !write_demo_geography(geography, edition, work, &geo_writer, error) ||
      !write_demo_dravent(sources, edition, work, error))
    return false;
  // The companies' files and the link tables share nothing but what is read here: they are
  // written side by side, each by its own thread.
  std::string companies_error;
  // Belongs to the thread until join(), like companies_error and the summary, so the main thread
  // must not touch them before that.
  bool companies_ok = false;
  // No return may stand between this line and join(), since destroying a thread that is still
  // joinable ends the program. That is why a failure on the main thread is kept in links_ok
  // instead of being returned at once. write_companies makes its own converter, so the one above
  // is used by the main thread alone.
  std::thread companies([&] {
    companies_ok = write_companies(options, sources, geography, edition, count, summary, &companies_error) &&
                   write_demo_order_tables(sources, geography, count, edition, &companies_error) &&
                   write_reregistrations(sources, edition, count, summary, &companies_error);
  });
  demo_products_summary products;
  std::string links_error;
  // The links come after the products, whose summary they are given; when the products fail, the
  // links are skipped.
  const bool links_ok = write_demo_products(sources, count, edition, work, &products, &links_error) &&
                        write_demo_links(sources, count, header, geography, geo_writer, products, edition,
                                         work, &converter, &links_error);
  companies.join();
  if (!companies_ok || !links_ok) {
    *error = !companies_ok ? companies_error : links_error;
    return false;
  }
  if (!write_demo_free_product_indexes(database, edition, error)) return false;
  // The same remainder as in write_companies finds the source of the last company: with 25
  // companies and 10 sources, 24 % 10 = 4.
  const demo_company_source& last = sources.companies[static_cast<size_t>((count - 1) %
                                                       static_cast<int64_t>(sources.companies.size()))];
  const int32_t region = geo_writer.index_of(geography.region_code(last.country, last.admin1));
  if (!write_demo_paid_entries(edition, work, count, region, error)) return false;
  if (!brz::fs::ReplaceFileContents((edition + "/" + kEditionHeaderFileName).c_str(), header.data(),
                                    header.size())) {
    *error = edition + ": brz9.bin cannot be written";
    return false;
  }
  if (!write_editions_file(database, work, error)) return false;
  if (!brz::fs::RemoveFolder(work.c_str())) {
    *error = work + ": the work folder cannot be removed";
    return false;
  }
  // Looks for work files elsewhere in the build, which would otherwise move into place with the
  // database.
  const std::string left = leftover_work_file(database);
  if (!left.empty()) {
    *error = left + ": a work file cannot be removed";
    return false;
  }
  if (!brz::fs::Rename(database.c_str(), target.c_str())) {
    *error = options.database + ": the built database cannot be moved into place";
    return false;
  }
  // The build now has the target name, so the destructor must find nothing to remove. keep()
  // empties the very string that `database` refers to, so that name must not be used after this
  // line.
  folder.keep();
  return true;
}
