// The company facade: loading, the answer language, the visibility questions, statistics events
// and the getters of single fields.
#include "model/co_info.h"

#include <cstring>

#include "html/local_html_file.h"
#include "model/atom_environment.h"
#include "model/co_info_host.h"
#include "model/company_cache.h"
#include "model/company_ref.h"
#include "model/paid_entries.h"
#include "model/zeq_company.h"
#include "model/zeq_database.h"
#include "text/case_conversion.h"
#include "text/lang_names.h"

namespace {

// Passed to StrToLower for the country code, and the fallback value_language() gives when the data
// language is the default 18.
constexpr uint8_t kEnglish = 2;
constexpr uint8_t kUnknownLanguage = 255;

// The record and store of the last facade of this thread that went away, for the next facade:
// a record is a tree of about 150 atoms over a 64 KB page, which each company page would
// otherwise make and delete. A kept record is read as a new one is: its reader counts from the
// start, and every load resets the record before a getter sees more than the sign.
struct kept_record {
  // Declared before the record so that it is destroyed after it: the record was built on a raw
  // pointer to this store.
  std::unique_ptr<zeq_atoms_environment> atoms;
  std::unique_ptr<zeq_company> record;
};
thread_local kept_record spare_record;

}  // namespace

brz9_co_info::brz9_co_info(brz9_co_info_host* host, zeq_database* database,
                           brz9_PE_db* paid_entries)
    : host_(host), database_(database), paid_entries_(paid_entries) {}

brz9_co_info::~brz9_co_info() {
  // The slot holds one record per thread, so only a facade that finds it empty hands over its own.
  // Record and store move together, because the record was made over exactly this store.
  if (record_ && !spare_record.record) {
    spare_record.record = std::move(record_);
    spare_record.atoms = std::move(atoms_);
    return;
  }
  // The record goes first, then the store it was built on.
  record_.reset();
  atoms_.reset();
}

// Takes the record from the first source that has one: this facade's earlier load, the thread's
// spare, or a new one over a new store. Without a database it gives false, and both loads then
// return with loaded_ still false.
bool brz9_co_info::make_record() {
  if (record_) return true;
  if (database_ == nullptr) return false;
  if (spare_record.record) {
    record_ = std::move(spare_record.record);
    atoms_ = std::move(spare_record.atoms);
    // Its reader counts bytes from 0 and lines from 1 again (error lines name them), as a new
    // reader does. What it holds is emptied by the load, which resets the record before it reads
    // more than the sign.
    record_->count_bytes(-record_->byte_count(), 1 - record_->line_count());
    return true;
  }
  atoms_ = std::make_unique<zeq_memory_atoms_environment>(kCoInfoStorePage);
  record_ = std::make_unique<zeq_company>(atoms_.get());
  return true;
}

bool brz9_co_info::load(int32_t map_index, int32_t geo, int32_t list_position, uint8_t flag,
                        int32_t event) {
  // The flags are cleared before make_record(), so a load that stops there leaves the facade
  // unloaded and without the last company's pending read.
  map_index_ = map_index;
  list_position_ = list_position;
  flag_ = flag;
  geo_ = geo;
  loaded_ = false;
  from_file_ = false;
  pending_ = false;
  partial_ = false;
  if (!make_record()) return false;
  zeq_company_cache* cache = database_->get_company_cache();
  bool read = false;
  // Without a cache nothing is read: the record is emptied and the load still runs to its end, so
  // loaded_ becomes true while the answer is false. Getters then work on an empty record.
  if (cache == nullptr) {
    record_->reset();
  } else if (read_company_sign_cached(record_.get(), cache, map_index)) {
    read = true;
    pending_ = true;
  } else {
    read = read_company_cached(record_.get(), cache, map_index);
  }
  // Needs pending_ already decided: after a sign-only read it must leave the data language alone,
  // since NatLang has not been read.
  after_read();
  ask_paid_entries(geo);
  // Must come before the event: may_show_details() answers false while loaded_ is false, so the
  // state would be "Esc" for every company.
  loaded_ = true;
  if (event != -1) {
    // The sign is taken straight from the record, because going through record() would force the
    // rest to be read.
    log_event(event, record_->Sign->SrcBase, record_->Sign->ID, fully_visible_,
              may_show_details() ? "OK" : "Esc");
  }
  return read;
}

bool brz9_co_info::load_file(const char* path, int32_t offset) {
  map_index_ = -1;
  list_position_ = -1;
  flag_ = 0;
  loaded_ = false;
  from_file_ = true;
  pending_ = false;
  partial_ = false;
  if (!make_record()) return false;
  record_->reset();
  bbe_InStream_file file(path);
  bool read = false;
  // A file that does not open leaves the emptied record in place: the answer is false, yet loaded_
  // is still set below.
  if (file.is_open()) {
    file.seek(offset);
    read = record_->parse(&file);
  }
  after_read();
  // Without a paid-entry database this flag alone decides the gates, so all of them are open here.
  // After load() it is false in that case, which closes all but gate::none.
  fully_visible_ = true;
  if (paid_entries_ != nullptr) {
    paid_entries_->attach_company(record_.get(), -1);
    paid_entries_->set_loaded_from_file(true);
  }
  loaded_ = true;
  return read;
}

void brz9_co_info::ask_paid_entries(int32_t geo) {
  fully_visible_ = false;
  if (paid_entries_ == nullptr) return;
  paid_entries_->set_loaded_from_file(false);
  paid_entries_->attach_company(record_.get(), map_index_);
  fully_visible_ = paid_entries_->company_has_entry(geo);
}

brz9_PE_db* brz9_co_info::own_paid_entries() {
  if (paid_entries_ == nullptr) return nullptr;
  // Other facades attach their records to the same database object, so the current record is
  // compared by address and attached again only when it differs.
  if (paid_entries_->current_company() != record_.get()) {
    paid_entries_->attach_company(record_.get(), map_index_);
  }
  // The file flag is shared as well, so it is set on each call, even when the record was still
  // current.
  paid_entries_->set_loaded_from_file(from_file_);
  return paid_entries_;
}

zeq_company* brz9_co_info::record() {
  return record_ ? company() : nullptr;
}

const _cmp_FullSign_stru* brz9_co_info::company_sign() const {
  return record_ ? record_->Sign : nullptr;
}

zeq_company* brz9_co_info::company() {
  if (!pending_ && !partial_) return record_.get();
  // A copy, not a pointer: the read below refills the record, and after_rest_read() needs the sign
  // as it was before.
  const _cmp_FullSign_stru sign = *record_->Sign;
  if (partial_) {
    // The record is read again from its start: its reader counts on as after one read of it.
    record_->count_bytes(-partial_bytes_, -partial_lines_);
  }
  // Cleared before the read and not set again when it fails, so the rest of a record is asked for
  // once and not anew by each getter.
  pending_ = false;
  partial_ = false;
  zeq_company_cache* cache = database_->get_company_cache();
  if (cache != nullptr) {
    read_company_cached(record_.get(), cache, map_index_);
  } else {
    record_->reset();
  }
  after_rest_read(sign);
  return record_.get();
}

zeq_company* brz9_co_info::card_company() {
  if (!pending_) return record_.get();  // the card's parts or the whole record read already
  if (!card_reads_) return company();
  zeq_company_cache* cache = database_->get_company_cache();
  if (cache == nullptr) return company();
  pending_ = false;
  const _cmp_FullSign_stru sign = *record_->Sign;
  zeq_company* r = record_.get();
  // The parts the card's getters look at.
  bbe_atom_abs* const shown[] = {r->Sign,       r->NatLang,     r->Name,     r->LegForm,
                                 r->LegFrmPrnRu, r->LegFrmPrnTr, r->Place,    r->Contacts,
                                 r->Email,       r->WWW,         r->NatOfBusiness, r->Descr};
  company_parts card;
  for (bbe_atom_abs* part : shown) {
    // A part with a negative tag index is left out, because the cast to size_t would turn it into
    // a huge position.
    if (part->tag_index() >= 0) card.set(static_cast<size_t>(part->tag_index()));
  }
  const int32_t bytes = r->byte_count();
  const int32_t lines = r->line_count();
  // partial_ is filled by this read: when it comes back true, the next company() call reads the
  // record whole.
  read_company_cached(r, cache, map_index_, &card, &partial_);
  // Kept as differences so that company() can take exactly this read off again: counts of 400
  // before and 9400 after store 9000, and the later whole read counts on from 400.
  partial_bytes_ = r->byte_count() - bytes;
  partial_lines_ = r->line_count() - lines;
  after_rest_read(sign);
  return r;
}

void brz9_co_info::after_rest_read(const _cmp_FullSign_stru& first_sign) {
  read_language();
  // A tree with a second sign further on: its questions are asked again of the sign read last,
  // as a load of the whole record asks them.
  if (std::memcmp(&first_sign, static_cast<_cmp_FullSign_stru*>(record_->Sign), sizeof first_sign) != 0) {
    read_country();
    // Uses the geography item kept from load(), since this runs later, inside whichever getter
    // first needed the rest.
    ask_paid_entries(geo_);
  }
}

void brz9_co_info::read_language() {
  // A missing NatLang counts as 0. Both 0 and 255 from the name lookup end as the default 18, so
  // neither is left in data_language_.
  const char* natlang = record_->NatLang->get_value(nullptr);
  data_language_ = natlang != nullptr ? GetLangIDByName(natlang) : 0;
  if (data_language_ == 0 || data_language_ == kUnknownLanguage) {
    data_language_ = kCoInfoDefaultLanguage;
  }
}

void brz9_co_info::read_country() {
  // Works on a copy, so the record's sign keeps its case, and ends it with a NUL in case the
  // stored field fills its whole array. The three bytes copied last are two letters and the NUL:
  // "RUS" becomes "rus", then "ru".
  char country[sizeof record_->Sign->Country];
  std::memcpy(country, record_->Sign->Country, sizeof country);
  country[sizeof country - 1] = '\0';
  StrToLower(country, kEnglish);
  country[2] = '\0';
  std::memcpy(country_, country, 3);
}

uint8_t brz9_co_info::data_language() {
  // Until NatLang has been read, data_language_ may still be the previous company's. A card read
  // is enough, as NatLang is among its parts.
  card_company();
  return data_language_;
}

// The data language (once the record is read whole) and the country of the record just read; the
// walks of the last company end.
void brz9_co_info::after_read() {
  if (!pending_) read_language();
  read_country();
  www_list_.clear();
  www_next_ = std::string::npos;
  contact_index_ = -1;
  product_lines_.clear();
  product_next_ = 0;
  if (trademarks_) trademarks_->active = false;
}

uint8_t brz9_co_info::value_language(uint8_t requested) {
  card_company();
  // With data language 18, a request for 5 gives 2 and a request for 18 gives 18. With data
  // language 7, both give 7.
  if (data_language_ == kCoInfoDefaultLanguage && requested != kCoInfoDefaultLanguage) {
    return kEnglish;
  }
  return data_language_;
}

bool brz9_co_info::allowed(gate g) {
  if (!loaded_) return false;
  // Ungated fields still need a loaded company, but they leave the paid-entry database untouched.
  if (g == gate::none) return true;
  brz9_PE_db* pe = own_paid_entries();
  if (pe == nullptr) return fully_visible_;
  // Fetched anew for each question, so the answer follows the host's present geography item and
  // not the one given to load(); -1 without a host.
  const int32_t geo = host_ != nullptr ? host_->current_geo() : -1;
  switch (g) {
    case gate::details: return pe->details_allowed(geo);
    case gate::address: return pe->address_allowed(geo);
    case gate::phones: return pe->phones_allowed(geo);
    case gate::faxes: return pe->faxes_allowed(geo);
    case gate::www: return pe->www_allowed(geo);
    case gate::link: return pe->link_allowed(geo);
    case gate::contacts: return pe->contacts_allowed(geo);
    case gate::business: return pe->business_allowed(geo);
    // Answered before the switch; it stands here so that the switch names each gate.
    case gate::none: break;
  }
  return true;
}

bool brz9_co_info::may_show_details() { return allowed(gate::details); }
bool brz9_co_info::address_allowed() { return allowed(gate::address); }
bool brz9_co_info::phones_allowed() { return allowed(gate::phones); }
bool brz9_co_info::faxes_allowed() { return allowed(gate::faxes); }
bool brz9_co_info::www_allowed() { return allowed(gate::www); }
bool brz9_co_info::link_allowed() { return allowed(gate::link); }
bool brz9_co_info::contacts_allowed() { return allowed(gate::contacts); }
bool brz9_co_info::business_allowed() { return allowed(gate::business); }

void brz9_co_info::log_event(int32_t event, const char* label, int32_t id, bool visible,
                             const char* state, const co_info_stat_pair* pairs,
                             int32_t pair_count) {
  if (host_ == nullptr) return;
  host_->stat_event(event);
  host_->stat_value(kStatKeySrcBase, label);
  host_->stat_long(kStatKeyId, id);
  host_->stat_long(kStatKeyAccOn, visible ? 1 : 0);
  host_->stat_value(kStatKeyStatus, state);
  // At most three pairs are looked at, and a skipped one uses up its place: with the keys 255, 2,
  // 3 and 5, only 2 and 3 are written.
  for (int32_t i = 0; i < pair_count && i < 3; ++i) {
    if (pairs[i].key != kStatNoKey) host_->stat_value(pairs[i].key, pairs[i].text);
  }
  host_->stat_end();
}

void brz9_co_info::log_paid_item(const char* label, int32_t id, const char* type) {
  if (host_ == nullptr) return;
  host_->stat_event(kStatAdvView);
  host_->stat_value(kStatKeySrcBase, label);
  host_->stat_long(kStatKeyId, id);
  host_->stat_value(kStatKeyType, type);
  host_->stat_end();
}

bool brz9_co_info::ml_text(MLangValue* atom, uint8_t* language, std::string* out) {
  out->clear();
  if (atom == nullptr) return false;
  // The lookup may overwrite *language with the language it found, so the request is saved and put
  // back when there is no text.
  const uint8_t requested = *language;
  const char* text = atom->lookup(language, value_language(requested), nullptr);
  if (text == nullptr) {
    *language = requested;
    return false;
  }
  out->assign(text);
  // An empty stored text counts as no answer.
  return !out->empty();
}

bool brz9_co_info::ml_field(MLangValue* atom, gate g, uint8_t* language, std::string* out) {
  out->clear();
  // The caller has fetched the atom before this question is asked, so a getter that goes through
  // company() reads the record whole even when the gate then denies the text.
  if (!allowed(g)) return false;
  return ml_text(atom, language, out);
}

bool brz9_co_info::s_field(SimpleValue* atom, gate g, std::string* out) {
  out->clear();
  if (!allowed(g)) return false;
  const char* text = atom->get_value(nullptr);
  if (text != nullptr) out->assign(text);
  return !out->empty();
}

bool brz9_co_info::get_legal_form(uint8_t* language, std::string* out, bool full) {
  // Checked here although allowed() checks it too: the arguments below are evaluated first, and
  // company() gives null before the first load.
  if (!loaded_) {
    out->clear();
    return false;
  }
  return ml_field(full ? company()->LegForm->Name : company()->LegForm->ShName, gate::none, language,
                  out);
}

bool brz9_co_info::get_trade_names(uint8_t* language, std::string* out) {
  // The comma expression empties out and yields false, so the caller keeps no old text when
  // nothing is loaded.
  return loaded_ ? ml_field(company()->TradeNames, gate::details, language, out)
                 : (out->clear(), false);
}

bool brz9_co_info::get_founded(std::string* out) {
  return loaded_ ? s_field(company()->Found, gate::details, out) : (out->clear(), false);
}

bool brz9_co_info::get_inn(std::string* out) {
  return loaded_ ? s_field(company()->INN, gate::details, out) : (out->clear(), false);
}

bool brz9_co_info::get_email(std::string* out) {
  // Email is among the card's parts, so the card read is enough. A getter of a part outside that
  // list must use company(), or it would find the part unread in card mode.
  return loaded_ ? s_field(card_company()->Email, gate::none, out) : (out->clear(), false);
}

// The field is pasted behind company()->, so it may be a path such as Place->Dirmail. The loaded_
// test must stay ahead of it, as that path is followed before ml_field() runs.
#define BRZ_CO_INFO_DETAIL(getter, field)                                \
  bool brz9_co_info::getter(uint8_t* language, std::string* out) {       \
    if (!loaded_) {                                                      \
      out->clear();                                                      \
      return false;                                                      \
    }                                                                    \
    return ml_field(company()->field, gate::details, language, out);       \
  }

BRZ_CO_INFO_DETAIL(get_postal_address, Place->Dirmail)
BRZ_CO_INFO_DETAIL(get_employees, Empl->ViewRow)
BRZ_CO_INFO_DETAIL(get_capital, Capital->ViewRow)
BRZ_CO_INFO_DETAIL(get_turnover, Turn->ViewRow)
BRZ_CO_INFO_DETAIL(get_branches, Brances)
BRZ_CO_INFO_DETAIL(get_member_of, MemberOf)
BRZ_CO_INFO_DETAIL(get_parent_company, ParentCo)
BRZ_CO_INFO_DETAIL(get_export_zone, ExportZone)
BRZ_CO_INFO_DETAIL(get_import_zone, ImportZone)
BRZ_CO_INFO_DETAIL(get_export_import, ExportImport)
BRZ_CO_INFO_DETAIL(get_office_hours, OfficeHours)
BRZ_CO_INFO_DETAIL(get_quality, QuolityAss)
BRZ_CO_INFO_DETAIL(get_representatives, Representatives)
BRZ_CO_INFO_DETAIL(get_established_by, EstablishedBy)
BRZ_CO_INFO_DETAIL(get_partners, Partners)
BRZ_CO_INFO_DETAIL(get_unstructured_note, UnstruNote)

#undef BRZ_CO_INFO_DETAIL

bool brz9_co_info::get_banks(uint8_t* language, std::string* out) {
  out->clear();
  // Asked before company() is called, so a denied request does not cause the rest of the record to
  // be read.
  if (!allowed(gate::details)) return false;
  return company()->banks_text(language, out, value_language(*language));
}
