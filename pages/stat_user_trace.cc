// A user's trace: what he did in a month, record by record from the day files, a page ending
// after the first record with a search, a list or a company; the next page starts after it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/brz_abs2.h"
#include "lexicon/built_in_texts.h"
#include "pages/crr_stt_co.h"
#include "pages/stat_pages.h"
#include "text/lang_names.h"
#include "text/str_number.h"
#include "users/brz9_statistics2.h"
#include "users/lg2_events.h"

namespace {

// Replays a user's month from the day log as a sequence of template blocks. While the block
// "u_trace_block" is written, on_call starts write_records, which loads records one by one into
// reader_ and passes each event to write_event. Every line goes through write_record_block, which
// leaves its texts in event_ and parameters_ for on_span_text to pick up. A page ends after a
// record with a telling event; write_stat_user_trace then stores the next start in a hidden field,
// from which the following request resumes.
constexpr BuiltInText kSearch{"stat_tr_search", "Поиск"};
constexpr BuiltInText kExtendedSearch{"stat_tr_ext_search", "<b>расширенный поиск</b>"};
constexpr BuiltInText kNewSession{"stat_tr_session", "начало работы"};
constexpr BuiltInText kPage{"stat_tr_page", "страница"};
constexpr BuiltInText kWords{"stat_tr_words", "поиск по словам"};
constexpr BuiltInText kByProducts{"stat_tr_by_products", " (по товарам и услугам)"};
constexpr BuiltInText kByPlace{"stat_tr_by_place", " (по расположению)"};
constexpr BuiltInText kSelect{"stat_tr_select", "выбор компаний"};
constexpr BuiltInText kCompany{"stat_tr_company", "компания"};
constexpr BuiltInText kNextPart{"stat_tr_next_part", "след. страница"};
constexpr BuiltInText kMail{"stat_tr_mail", "отправлено сообщение"};
constexpr BuiltInText kNextPage{"stat_tr_next_page", "следующая страница"};
struct page_caption {
  const char* kind;
  BuiltInText text;
};
// Page kinds with a readable caption; a kind that is not listed here is shown under its logged
// name.
constexpr page_caption kPageKinds[] = {
    {"SGUIDE", {"stat_pg_SGUIDE", "Формирование условий поиска"}},
    {"PS", {"stat_pg_PS", "Товары и услуги"}},
    {"GEO", {"stat_pg_GEO", "Географический справочник"}},
    {"LIST", {"stat_pg_LIST", "Список компаний"}},
    {"PROFILE", {"stat_pg_PROFILE", "Полные данные о компаниии"}},
};
constexpr size_t kCaptionSize = 256;

bool Is(const char* text, const char* name) { return text != nullptr && std::strcmp(text, name) == 0; }

// The pairs of an event by key name.
std::map<std::string, std::string> EventPairs(lg2_process* reader, int32_t i) {
  std::map<std::string, std::string> pairs;
  char key[kLg2KeyNameSize] = {};
  // next_pair goes on from the state that first_pair set in the reader, so nothing else may walk
  // the pairs of reader before this loop ends.
  for (const char* value = reader->first_pair(i, key); value != nullptr;
       value = reader->next_pair(key)) {
    // emplace does not overwrite, so if a key occurs twice the first value stays.
    pairs.emplace(key, value);
  }
  return pairs;
}

std::string Value(const std::map<std::string, std::string>& pairs, const char* key) {
  auto it = pairs.find(key);
  // A missing key reads as an empty string, the same as a key with an empty value.
  return it != pairs.end() ? it->second : std::string();
}

// A language code of the day log ("ru"); Russian when it names none.
uint8_t LanguageOf(const std::string& code) {
  const uint8_t language = GetLangIDByName(code.c_str());
  return language != 0 ? language : 18;
}

}  // namespace

crr_sttCo_utrace::crr_sttCo_utrace(stat_pages_site_abs* site, brz9_statistics2* stats,
                                   const char* user)
    : crr_stt_base(site, stats), user_(user != nullptr ? user : ""), reader_(stats->events()) {
  // Without the module or the pool trace_ stays null, and write_records then writes no records.
  if (site->users_module() != nullptr && site->block_pool() != nullptr) {
    trace_ = std::make_unique<brz9_user_trace>(site->users_module(), site->block_pool(),
                                               site->session_folder(), user_.c_str(),
                                               stats->user_year(), stats->user_month());
  }
}

crr_sttCo_utrace::~crr_sttCo_utrace() = default;

bool crr_sttCo_utrace::on_call(const char* text) {
  if (!Is(text, "users_processes_list")) return false;
  write_records();
  return true;
}

void crr_sttCo_utrace::write_record_block(const char* block, const char* event,
                                          const std::string& parameters) {
  // A null event keeps the heading of the line before, which lets a status block follow its search
  // under the same heading. Both texts are copied, so callers may pass temporaries.
  if (event != nullptr) event_ = event;
  parameters_ = parameters;
  stat_write_block(site_, block, this, output_stream());
}

void crr_sttCo_utrace::write_records() {
  // Reset before the first return, so that a page without a trace also reports no next page.
  next_start_ = -1;
  if (trace_ == nullptr) return;
  int32_t start = text_to_long(site_->request_field("utrace_start"));
  // The start comes from the request and is forced into the allowed range; a negative one becomes
  // 0.
  start = std::clamp(start, 0, kStatTraceLastStart);
  const int32_t last = trace_->last_item();
  bool stop = false;
  int32_t i = start;
  for (; i <= last && i <= kStatTraceLastStart && !stop; ++i) {
    // Skipped records do not end the page, so the loop runs on until a record stops it or the
    // records run out.
    if (!trace_->load_record(&reader_, i) || brz9_user_trace::record_skipped(&reader_)) continue;
    event_.clear();
    parameters_.clear();
    stat_write_block(site_, "one_u_trace_time", this, output_stream());
    // A first pass looks for a list of the subtype "Complex" and writes the extended search line
    // ahead of the record's other events. The break keeps it to one line per record.
    for (int32_t e = 0; e <= reader_.last_event_index(); ++e) {
      if (reader_.event_code(e) == kEvList && Value(EventPairs(&reader_, e), "subtype") == "Complex") {
        write_record_block("u_trace_record", stat_page_text(site_, BuiltInTextDefault(kSearch), 18, false).c_str(),
                           stat_page_text(site_, BuiltInTextDefault(kExtendedSearch), 18, false));
        break;
      }
    }
    // Setting stop does not cut the record short: its remaining events are still written, and the
    // outer loop ends afterwards.
    for (int32_t e = 0; e <= reader_.last_event_index(); ++e) write_event(e, &stop);
  }
  // The loop has already stepped past the last record handled. If record 2 of 0 to 9 stops the
  // page, i is 3 and the next page starts there; if record 9 does, i is 10 and there is none.
  if (i <= last) next_start_ = i;
}

void crr_sttCo_utrace::write_event(int32_t i, bool* stop) {
  const int16_t code = reader_.event_code(i);
  const auto text = [this](const BuiltInText& t) {
    return stat_page_text(site_, BuiltInTextDefault(t), 18, false);
  };
  const std::map<std::string, std::string> pairs = EventPairs(&reader_, i);
  switch (code) {
    case kEvNewSession:
      write_record_block("u_trace_record", text(kNewSession).c_str(), "");
      break;
    case kEvPg: {
      const std::string kind = Value(pairs, "type");
      // These two page kinds leave no line in the trace.
      if (kind == "DIALOG" || kind == "SttPage") break;
      // The logged name is the fallback and is escaped; a match in kPageKinds replaces it with a
      // program text.
      std::string caption = stat_page_text(site_, kind.c_str(), 2, true);
      for (const page_caption& known : kPageKinds) {
        if (kind == known.kind) caption = text(known.text);
      }
      write_record_block("u_trace_record", text(kPage).c_str(), caption);
      break;
    }
    case kEvTblKWSearch: {
      const std::string kind = Value(pairs, "type");
      // The search text is escaped here, before the additions below. They may not go through this
      // escaping, since program texts can hold markup.
      std::string parameters =
          stat_page_text(site_, Value(pairs, "Cond").c_str(), LanguageOf(Value(pairs, "Lang")), true);
      if (kind == "PS") {
        parameters += text(kByProducts);
      } else if (kind == "GEO") {
        parameters += text(kByPlace);
      } else if (kind == "Cmp") {
        // The caption comes in a stored code page that the site reports through language, so it is
        // converted with that value and not with the language of the search.
        char caption[kCaptionSize] = {};
        uint8_t language = 18;
        site_->search_mode_caption(Value(pairs, "subtype").c_str(), &language, caption, sizeof caption);
        parameters += " (" + stat_page_text(site_, caption, language, true) + ")";
      }
      write_record_block("u_trace_record_kws", text(kWords).c_str(), parameters);
      // Any status other than "ok", a missing one included, takes the error block. The null event
      // keeps the heading from the line above.
      write_record_block(Value(pairs, "Status") == "ok" ? "u_trace_record_ok" : "u_trace_record_err",
                         nullptr, parameters);
      *stop = true;
      break;
    }
    case kEvSelect: {
      const std::string parameters =
          stat_page_text(site_, Value(pairs, "Cond").c_str(), LanguageOf(Value(pairs, "Lang")), true);
      write_record_block("u_trace_record_sel", text(kSelect).c_str(), parameters);
      // A selection has no status to test, so the ok block always follows it.
      write_record_block("u_trace_record_ok", nullptr, parameters);
      *stop = true;
      break;
    }
    case kEvList:
      write_record_block("u_trace_record_list", nullptr, "");
      *stop = true;
      break;
    case kEvCoInList:
    case kEvVCo: {
      const std::string sign = Value(pairs, "SrcBase");
      const int32_t number = text_to_long(Value(pairs, "id").c_str());
      std::string caption;
      // A company that is not in the map is shown as its sign and number, such as "AB:15". This
      // fallback is escaped here because a caption from the site arrives escaped already.
      if (!site_->company_caption(sign.c_str(), number, &caption)) {
        caption = stat_page_text(site_, (sign + ":" + std::to_string(number)).c_str(), 2, true);
      }
      // A full view has its own block whichever company it is; just the list entries set the
      // current company apart.
      const char* block = code == kEvVCo ? "u_trace_record_VCo"
                          : site_->is_current_company(sign.c_str(), number)
                              ? "u_trace_record_LstCoCur"
                              : "u_trace_record_LstCo";
      write_record_block(block, text(kCompany).c_str(), caption);
      *stop = true;
      break;
    }
    case kEvCoInfo:
      write_record_block("u_trace_record", text(kNextPart).c_str(), "-");
      break;
    case kEvEm:
      write_record_block("u_trace_record", text(kMail).c_str(), "");
      break;
    case kEvHtmSwap:
      write_record_block("u_trace_record", text(kNextPage).c_str(), "");
      break;
    default:
      break;
  }
}

void crr_sttCo_utrace::on_tag(const char* tag, const char* id) {
  if (tag == nullptr || tag[0] == '/' || id == nullptr) return;
  if (Is(id, "a_u_trace_next")) {
    // The link repeats the same user, month and company. The place to go on from is not among its
    // arguments but travels in the hidden field "utrace_start".
    stats_->user_command("u_trace", user_.c_str(), stats_->user_month(), stats_->user_year(),
                         stats_->user_company());
    set_command_click();
  } else {
    crr_stt_base::on_tag(tag, id);
  }
}

bool crr_sttCo_utrace::on_span_text(const char* id, char* text, int32_t size, uint8_t* language) {
  if (Is(id, "u_trace_time")) {
    // The time is that of the record in reader_, so this span makes sense only inside a block
    // written after load_record has succeeded.
    char time[64];
    std::snprintf(time, sizeof time, "%.2d-%.2d-%.4d [%.2d:%.2d:%.2d]", reader_.day(),
                  reader_.month(), static_cast<int>(reader_.year()), reader_.hour(),
                  reader_.minute(), reader_.second());
    *language = 2;
    return span_text(text, size, time, false);
  }
  if (Is(id, "u_trace_ev") || Is(id, "u_trace_ev_prms")) {
    *language = 0;  // already the page's text
    // Both texts were converted, and where needed escaped, when the line was built, so they must
    // not be treated a second time.
    return span_text(text, size, Is(id, "u_trace_ev") ? event_.c_str() : parameters_.c_str(), false);
  }
  if (Is(id, "co_users_date")) {
    *language = 2;
    return span_text(text, size, stat_month_text(stats_->user_month(), stats_->user_year()).c_str(),
                     false);
  }
  return false;
}

void write_stat_user_trace(stat_pages_site_abs* site, brz9_statistics2* stats, const char* user,
                           OutputSream* out) {
  crr_sttCo_utrace corrector(site, stats, user);
  stat_write_block(site, "u_trace_block", &corrector, out);
  // The next start is known only after the block above has been written, because write_records
  // runs during it. With -1 the field is left alone.
  if (corrector.next_start() != -1) {
    char start[32];
    std::snprintf(start, sizeof start, "%ld", static_cast<long>(corrector.next_start()));
    // write_records reads this same name from the next request, so the two must be changed
    // together.
    site->site_base()->set_hidden_field("utrace_start", start);
  }
  stat_write_block(site, "close_statist", &corrector, out);
}
