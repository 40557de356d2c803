// brz9j_scheme_abs: construction (the fixed country and region), the text conversion, the base
// answers of the scheme's questions, the menu-box store and the page writing.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/editions.h"
#include "engine/site_user.h"
#include "html/htm_bin_processor.h"
#include "html/html_sream.h"
#include "html/menu_box.h"
#include "html/page_scripts.h"
#include "html/template_folder_cache.h"
#include "model/company_map.h"
#include "model/geo_guide.h"
#include "model/zeq_database.h"
#include "pages/brz9j_scheme.h"
#include "pages/outside_counter.h"
#include "pages/site_helpers.h"
#include "platform/file_system.h"
#include "storage/fa_priv_ini_file.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Gives a page scheme its default behaviour. Construction stores the page and database and at once
// settles fixed_country_ and fixed_region_, which later selection questions read; some questions
// have a built-in answer when there is no database. A page is written as a fixed series of
// template blocks, and write_block hands each to the template processor with this object as the
// corrector unless the caller names another. Menu boxes are created on request, stay owned by this
// object and are cleared when it is destroyed.
constexpr char kEditionInfoFile[] = "cur_edt.inf";
constexpr size_t kStartDateSize = 22;

// The countries of the guide, at most two (enough to tell "exactly one").
int32_t CountCountries(brz9_geo* geo, int32_t* only) {
  char code[kGeoCodeSize];
  int32_t count = 0;
  // The walk stops at the second hit, so a guide of 80 countries returns 2 and leaves the second
  // one in *only. Callers may use *only just when the result is 1; with no countries it is left
  // untouched.
  for (bool more = geo->first_country(code, sizeof code, true); more && count < 2;
       more = geo->next_country(code, sizeof code)) {
    *only = geo->find(code);
    ++count;
  }
  return count;
}

// The regions of a country, at most two.
int32_t CountRegions(brz9_geo* geo, int32_t country, int32_t* only) {
  char country_code[kGeoCodeSize];
  // The region walk starts from a country code, not an id. A country whose code cannot be had
  // counts as having no regions, so no region gets fixed.
  if (!geo->code(country_code, sizeof country_code, country)) return 0;
  char code[kGeoCodeSize];
  int32_t count = 0;
  for (bool more = geo->first_region(country_code, code, sizeof code, true); more && count < 2;
       more = geo->next_region(code, sizeof code)) {
    *only = geo->find(code);
    ++count;
  }
  return count;
}

}  // namespace

brz9j_scheme_abs::brz9j_scheme_abs(brz_page_abs* page, zeq_database* database)
    : htm_bin_corrector(),
      html_element_abs(page != nullptr ? page->page_stream() : nullptr),
      page_(page),
      database_(database),
      work_text_(std::make_unique<BigStr>(kWorkTextSize)) {
  // Runs in the constructor body because it reads database_, which the initializer list has set by
  // then.
  fix_country_and_region();
}

brz9j_scheme_abs::~brz9j_scheme_abs() {
  // Goes from the newest box to the oldest and calls clear() on each before releasing it; the
  // array's own destruction would release the boxes without that call.
  for (int32_t i = last_box_; i >= 0; --i) {
    if (boxes_[i] != nullptr) boxes_[i]->clear();
    boxes_[i].reset();
  }
}

void brz9j_scheme_abs::fix_country_and_region() {
  brz9_geo* geo = database_ != nullptr ? database_->get_geo() : nullptr;
  if (geo == nullptr) return;
  const std::vector<int32_t>& countries = geo->scope_countries();
  const std::vector<int32_t>& regions = geo->scope_regions();
  // The configured scope comes first. One region fixes that region and the first country listed;
  // several regions fix only the first country. For example, regions 7 and 9 with country 3 give
  // country 3 and leave the region at -1.
  if (regions.size() == 1) {
    fixed_region_ = regions[0];
    if (!countries.empty()) fixed_country_ = countries[0];
  } else if (regions.size() > 1) {
    if (!countries.empty()) fixed_country_ = countries[0];
  } else if (countries.size() == 1) {
    fixed_country_ = countries[0];
  }
  // The guide is counted only when the scope fixed nothing. A guide with one country of one region
  // fixes both, one country with several regions fixes the country alone, and two countries fix
  // neither.
  if (fixed_country_ != -1 || fixed_region_ != -1) return;
  int32_t country = -1;
  if (CountCountries(geo, &country) != 1 || country < 0) return;
  fixed_country_ = country;
  int32_t region = -1;
  if (CountRegions(geo, country, &region) == 1 && region >= 0) fixed_region_ = region;
}

bool brz9j_scheme_abs::convert_text(char* destination, int32_t size, const char* source,
                                    uint8_t language) {
  page_user_abs* user = page_ != nullptr ? page_->user() : nullptr;
  // The return value tells which path ran: false after the base class's conversion, true for this
  // class's own, even when the destination is null or has no room and nothing is written.
  if (language == 0 || (user != nullptr && user->non_utf8_requests() != nullptr)) {
    htm_bin_corrector::convert_text(destination, size, source, language);
    return false;
  }
  if (destination == nullptr || size <= 0) return true;
  HTML_Sream* stream = page_ != nullptr ? page_->page_stream() : nullptr;
  ConvertText_abs* converter = stream != nullptr ? stream->converter() : nullptr;
  const char* text = source != nullptr ? source : "";
  // Without a converter the bytes are copied as they are and cut to the buffer size.
  if (converter == nullptr) {
    StrCheckCopy(destination, text, static_cast<size_t>(size));
    return true;
  }
  // The converter is given the smaller of the buffer size and kTranslateLimit, and the NUL goes on
  // the last byte of that range, so the text ends within it whatever the converter wrote.
  const int32_t limit = size < kTranslateLimit ? size : kTranslateLimit;
  converter->to_utf8(destination, limit, text, language);
  destination[limit - 1] = '\0';
  return true;
}

void brz9j_scheme_abs::ensure_talk_texts() {
  if (talk_taken_) return;
  // Set before the call, so a null result is remembered too and talk_texts() is not asked again
  // for each text.
  talk_taken_ = true;
  talk_ = talk_texts();
}

void brz9j_scheme_abs::page_talk_text(const char* id, const char* russian, char* buffer, size_t size) {
  if (size == 0) return;
  ensure_talk_texts();
  // The fallback text is passed on as language 18. When talk_ exists, its language is read only
  // after load_text1 has run, so that text and language belong together.
  uint8_t language = 18;
  const char* text = russian;
  if (talk_ != nullptr) {
    text = talk_->load_text1(id, 18, russian);
    language = talk_->text1_language();
  }
  convert_text(buffer, static_cast<int32_t>(size), text != nullptr ? text : "", language);
}

bool brz9j_scheme_abs::database_size(int32_t* count) {
  if (database_ == nullptr) {
    *count = kDefaultDatabaseSize;
    return true;
  }
  // A database without a map fails and leaves *count alone. Otherwise the count is the last index
  // plus one: 99 gives 100.
  zeq_map* map = database_->get_map();
  if (map == nullptr) return false;
  *count = static_cast<int32_t>(map->fsa_LastIndex() + 1);
  return true;
}

bool brz9j_scheme_abs::edition_start_date(char* date, size_t size) {
  if (size == 0) return false;
  if (database_ == nullptr) {
    StrCheckCopy(date, kDefaultEditionDate, size);
    return true;
  }
  brz_editions_mgr* editions = database_->get_editions();
  const char* folder = editions != nullptr ? editions->cur_edition_folder() : nullptr;
  if (folder == nullptr || folder[0] == '\0') return false;
  const std::string path = brz::fs::JoinPath(folder, kEditionInfoFile);
  fa_PrivIniFile ini;
  // The path is tested first, so Load is not tried on a missing file; either failure leaves the
  // caller's date unwritten.
  if (template_path_missing(path) || ini.Load(path.c_str()) != 1) return false;
  // Room for 22 characters and the NUL; the copy below cuts the value again to the caller's size.
  // True is returned for an empty value as well, so callers must be ready for an empty date.
  char value[kStartDateSize + 1] = {};
  ini.GetString("ON", "start_date", value, sizeof value, "");
  StrCheckCopy(date, value, size);
  return true;
}

bool brz9j_scheme_abs::database_open() {
  // Differs from database_size, which reports a default count and success without a database; here
  // that case is false.
  return database_ != nullptr && database_->get_map() != nullptr;
}

bool brz9j_scheme_abs::no_country_selected() { return database_ == nullptr || fixed_country_ < 0; }

bool brz9j_scheme_abs::no_region_selected() { return database_ == nullptr || fixed_region_ < 0; }

void brz9j_scheme_abs::user_region(char* buffer, size_t size) {
  if (size > 0) buffer[0] = '\0';
}

namespace {

void EmptyLatin(uint8_t* language, char* buffer, size_t size) {
  // The language is set even when the buffer has no room, so callers get a defined language along
  // with the empty text.
  if (language != nullptr) *language = 2;
  if (size > 0) buffer[0] = '\0';
}

}  // namespace

void brz9j_scheme_abs::user_person(uint8_t* language, char* buffer, size_t size) {
  EmptyLatin(language, buffer, size);
}
void brz9j_scheme_abs::user_company(uint8_t* language, char* buffer, size_t size) {
  EmptyLatin(language, buffer, size);
}
void brz9j_scheme_abs::user_title(uint8_t* language, char* buffer, size_t size) {
  EmptyLatin(language, buffer, size);
}
void brz9j_scheme_abs::user_phone(uint8_t* language, char* buffer, size_t size) {
  EmptyLatin(language, buffer, size);
}
void brz9j_scheme_abs::user_email(uint8_t* language, char* buffer, size_t size) {
  EmptyLatin(language, buffer, size);
}

const char* brz9j_scheme_abs::search_text_value(uint8_t* language) {
  if (language != nullptr) *language = 18;
  return "";
}

void brz9j_scheme_abs::write_ext_counts(OutputSream* out) {
  const char* address = outside_counter_address();
  if (out == nullptr || address == nullptr || address[0] == '\0') return;
  write_outside_counter(out, address);
}

bool brz9j_scheme_abs::write_send_personal_data(OutputSream* out) {
  write_block(out, "snd_pers_data");
  return true;
}

bool brz9j_scheme_abs::write_region_office_block(OutputSream* /*out*/) { return true; }

bool brz9j_scheme_abs::write_block(OutputSream* out, const char* block, htm_bin_corrector* corrector) {
  if (out == nullptr) return false;
  htm_bin_processor* engine = template_processor(out);
  if (engine == nullptr) return false;
  // This object is itself an htm_bin_corrector, so a null argument makes it the corrector for the
  // block.
  return engine->write_part(out, block, corrector != nullptr ? corrector : this, false);
}

void brz9j_scheme_abs::write_content(OutputSream* out) { write_page(stream_, out); }

void brz9j_scheme_abs::write_page(HTML_Sream* /*page_stream*/, OutputSream* out) {
  // The setup block precedes header and body, and the two hooks enclose all three. A block that
  // cannot be written does not stop the following ones.
  before_page(out);
  write_block(out, "brz9j_setup");
  write_block(out, "tbl_header");
  write_block(out, "tbl_body");
  after_page(out);
}

brz9_menu_box* brz9j_scheme_abs::new_menu_box() {
  // last_box_ is the index of the newest box, -1 when there is none. The test comes before the
  // counter moves, so a refused box uses up no name; callers must handle null.
  if (last_box_ + 1 >= kMaxMenuBoxes) {
    Brz_WriteToLogFile("brz9j_scheme: a page holds 64 menu boxes; a further box is refused");
    return nullptr;
  }
  ++box_counter_;
  // The name is the prefix followed by the counter: 5 gives "x45". It is given to the box through
  // reset() right after creation.
  std::snprintf(next_box_name_, sizeof next_box_name_, "x4%d", static_cast<int>(box_counter_));
  boxes_[++last_box_] = std::make_unique<brz9_menu_box>(stream_);
  boxes_[last_box_]->reset(next_box_name_);
  // The pointer is borrowed: boxes_ keeps ownership and the caller must not delete it.
  return boxes_[last_box_].get();
}

brz9_menu_box* brz9j_scheme_abs::menu_box(int32_t i) const {
  return i >= 0 && i <= last_box_ ? boxes_[i].get() : nullptr;
}
