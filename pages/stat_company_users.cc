// The users page of the statistics: the registered users who saw a company in a month (or who
// made one search), five a page, each with the contact data of his settings file unless he
// refused to show them.
#include <algorithm>
#include <cstring>
#include <string>

#include "lexicon/built_in_texts.h"
#include "pages/crr_stt_co.h"
#include "pages/stat_pages.h"
#include "text/lang_names.h"
#include "text/str_copy.h"
#include "users/brz9_statistics2.h"
#include "users/user_ini.h"

namespace {

// Writes one page of the registered users behind a company's month or behind one search.
// write_stat_company_users loads the list and clamps the page. The corrector's on_call then steps
// through the users, and load_user reads each one's settings file before the block for that user
// is written. on_span_text fills the fields from that file through setting, so user_, ini_, known_
// and language_ always belong to the same user. on_tag builds the paging links and the links to
// one user's trace and searches.
constexpr BuiltInText kRefused{"stat_user_refused", "пользователь отказался от демонстрации данных"};
constexpr BuiltInText kNoName{"stat_user_noname", "имя не указано"};
constexpr char kUnknown[] = "UNKNOWN";
constexpr size_t kValueSize = 1024;

bool Is(const char* text, const char* name) { return text != nullptr && std::strcmp(text, name) == 0; }

// Users made by the on-line start of a disc: "@" at 8 and "$$" at 17-18.
bool OnlineDiscUser(const char* name) {
  // The length test comes first so that positions 17 and 18 exist before they are read.
  return std::strlen(name) >= 19 && name[8] == '@' && name[17] == '$' && name[18] == '$';
}

}  // namespace

crr_sttCo_users::crr_sttCo_users(stat_pages_site_abs* site, brz9_statistics2* stats, int32_t first,
                                 int32_t last)
    : crr_stt_base(site, stats), first_(first), last_(last) {}

void crr_sttCo_users::load_user(const char* name) {
  // A fresh object for each user keeps the settings of the previous one from showing through.
  ini_ = std::make_unique<fa_PrivIniFile>();
  char path[kUserPathSize] = {};
  // known_ must be set before the next line, because setting looks at it. The path is used only
  // when the user was found, and a file that does not load makes the user unknown.
  known_ = site_->user_ini_path(name, path, sizeof path) && ini_->Load(path) == 1;
  // An unknown user, or one without this key, falls back to "ru", and a name that gives no
  // language id falls back to 18.
  const uint8_t language = GetLangIDByName(setting("UFormLang", "ru").c_str());
  language_ = language != 0 ? language : 18;
}

std::string crr_sttCo_users::setting(const char* key, const char* default_value) {
  char value[kValueSize] = {};
  // Without a loaded file each key yields its default, so callers need no test of their own.
  if (ini_ == nullptr || !known_) return default_value;
  ini_->GetString(kUserSection, key, value, sizeof value, default_value);
  return value;
}

bool crr_sttCo_users::on_call(const char* text) {
  if (!Is(text, "co_users_list")) return false;
  for (int32_t i = first_; i <= last_; ++i) {
    const brz9_stat_user* user = stats_->user_at(i);
    if (user == nullptr) break;
    // user_ borrows the name from the list entry, so the list in stats_ has to stay as it is until
    // the block is written.
    user_ = user->name;
    load_user(user_);
    stat_write_block(site_, "co_one_user", this, output_stream());
  }
  user_ = "";
  return true;
}

void crr_sttCo_users::on_tag(const char* tag, const char* id) {
  if (tag == nullptr || tag[0] == '/' || id == nullptr) return;
  const int32_t list_last = stats_->users_last();
  const int32_t from = stats_->argument(2);
  if (Is(id, "a_co_users_prior")) {
    const int32_t first = std::max(from - kStatUsersPage, 0);
    stats_->command("users", stats_->company_index(), first, first + kStatUsersPage - 1, list_last,
                    stats_->month(), stats_->year(), stats_->condition(), stats_->argument(8));
    set_command_click();
  } else if (Is(id, "a_co_users_next")) {
    // With five a page and a last index of 11, from 5 gives 10 to 11, since 14 is cut to 11. From
    // 10 it gives 11 to 11. The outer max keeps both bounds at 0 or above when the list is empty.
    const int32_t first = std::max(std::min(from + kStatUsersPage, list_last), 0);
    const int32_t last = std::max(std::min(from + 2 * kStatUsersPage - 1, list_last), first);
    stats_->command("users", stats_->company_index(), first, last, list_last, stats_->month(),
                    stats_->year(), stats_->condition(), stats_->argument(8));
    set_command_click();
  } else if (Is(id, "a_one_user_trace")) {
    stats_->user_command("u_trace", user_, stats_->month(), stats_->year(), stats_->company_index());
    set_command_click();
  } else if (Is(id, "a_one_user_rqsts")) {
    // On a page that already shows the users of one search, the link to all searches of a user is
    // hidden.
    if (stats_->condition() != -1) {
      hide_element();
      return;
    }
    stats_->user_command("u_conds", user_, stats_->month(), stats_->year(), stats_->company_index());
    set_command_click();
  } else {
    crr_stt_base::on_tag(tag, id);
  }
}

bool crr_sttCo_users::on_span_text(const char* id, char* text, int32_t size, uint8_t* language) {
  if (id == nullptr) return false;
  if (Is(id, "co_users_date")) {
    *language = 2;
    return span_text(text, size, stat_month_text(stats_->month(), stats_->year()).c_str(), false);
  }
  if (std::strncmp(id, "co_one_user_", 12) != 0) return false;
  const char* field = id + 12;
  // Data counts as open unless the file says "0". This also holds for an unknown user, whose other
  // fields then come out empty through the defaults.
  const bool open = setting("OpenMyData", "1") != "0";
  *language = language_;
  if (Is(field, "mode")) {
    *language = 2;
    const std::string mode = std::string(OnlineDiscUser(user_) ? "cd-rom Online" : "Internet") +
                             " (" + user_ + ")";
    return span_text(text, size, mode.c_str());
  }
  if (Is(field, "name")) {
    // The unknown user is tested before the refusal, since without a file there is no answer to
    // the question of consent.
    if (!known_) {
      *language = 2;
      return span_text(text, size, kUnknown);
    }
    if (!open) {
      *language = 18;
      return span_text(text, size, BuiltInTextDefault(kRefused), false);
    }
    std::string name;
    // The keys are tried in this order and the first one with a value wins.
    for (const char* key : {"Salutation", "FullName", "Person", "Company", "Name"}) {
      name = setting(key);
      if (!name.empty()) break;
    }
    // A value equal to the one under kKeyName does not count as a real name; this includes the
    // case where both are empty.
    if (name == setting(kKeyName)) {
      *language = 18;
      return span_text(text, size, BuiltInTextDefault(kNoName), false);
    }
    return span_text(text, size, name.c_str());
  }
  if (Is(field, "pos")) return span_text(text, size, "");
  if (Is(field, "co")) return span_text(text, size, open ? setting("Company").c_str() : "");
  if (Is(field, "adr")) return span_text(text, size, open ? setting("FullAddress").c_str() : "");
  if (Is(field, "tel")) return span_text(text, size, open ? setting("Phone").c_str() : "");
  if (Is(field, "reg")) {
    std::string code = known_ ? setting(kKeyRegion, "--:--") : "--:--";
    // An empty code, or one that starts with "-" or "X", names no region. The default "--:--" for
    // unknown users ends here too.
    if (code.empty() || code[0] == '-' || code[0] == 'X') return span_text(text, size, "");
    const size_t colon = code.find(':');
    // A code with two equal halves is cut to one: "RU:RU" becomes "RU", while "RU:77" stays whole.
    if (colon != std::string::npos && code.substr(0, colon) == code.substr(colon + 1)) {
      code = code.substr(0, colon);
    }
    char name[kValueSize] = {};
    // The lookup also sets *language, which replaces the user's own language chosen above.
    if (!site_->region_name(code.c_str(), name, sizeof name, language)) name[0] = '\0';
    return span_text(text, size, name);
  }
  return false;
}

void write_stat_company_users(stat_pages_site_abs* site, brz9_statistics2* stats, OutputSream* out) {
  stats->load(stats->condition() == -1, -1, -1);
  int32_t first = stats->argument(2);
  int32_t last = stats->argument(3);
  if (!stat_clamp_page(&first, &last, stats->users_last(), kStatUsersPage)) {
    // These bounds stop on_call before its first user, so the page appears with an empty list.
    first = 0;
    last = -1;
  }
  crr_sttCo_users corrector(site, stats, first, last);
  stat_write_block(site, "co_users_block", &corrector, out);
  stat_write_block(site, "close_statist", &corrector, out);
}
