// The searches that found a company in a month, twenty a page, each with the number of users who
// made it and the link to them.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pages/crr_stt_co.h"
#include "pages/stat_pages.h"
#include "users/brz9_statistics2.h"

namespace {

// Writes one page of the searches that led to a company in a month. write_stat_company_conds loads
// the month, clamps the page bounds and gives them to a corrector, which the template blocks call
// back: on_call for the list, on_tag for links, on_span_text for texts. on_call puts the current
// row into condition_ and users_, and the other two read them, so row values hold only while a row
// block is being written.
constexpr size_t kConditionSize = 1024;

bool Is(const char* text, const char* name) { return text != nullptr && std::strcmp(text, name) == 0; }

}  // namespace

crr_sttCo_conds::crr_sttCo_conds(stat_pages_site_abs* site, brz9_statistics2* stats, int32_t first,
                                 int32_t last)
    : crr_stt_base(site, stats), first_(first), last_(last) {}

bool crr_sttCo_conds::on_call(const char* text) {
  if (!Is(text, "co_cond_list")) return false;
  for (int32_t i = first_; i <= last_; ++i) {
    condition_ = stats_->condition_at(i);
    if (condition_ == -1) break;
    // The call gives the index of the last user, so -1 becomes a count of zero and picks the block
    // for a search without users.
    users_ = stats_->conditions()->find_condition_users(condition_) + 1;
    stat_write_block(site_, users_ > 0 ? "one_co_cond" : "one_co_cond_NOUSRs", this,
                     output_stream());
  }
  condition_ = -1;
  return true;
}

void crr_sttCo_conds::on_tag(const char* tag, const char* id) {
  if (tag == nullptr || tag[0] == '/' || id == nullptr) return;
  const int32_t list_last = stats_->company_conditions();
  const int32_t from = stats_->argument(2);
  int32_t first = 0;
  int32_t last = 0;
  if (Is(id, "a_co_conds_prior")) {
    first = std::max(from - kStatCondsPage, 0);
    last = first + kStatCondsPage - 1;
  } else if (Is(id, "a_co_conds_next")) {
    // With twenty a page and from at 20, the next page is 40 to 59. If the list ends at 30, the
    // link starts at 30 instead and runs to argument 3, here 39.
    first = from + kStatCondsPage;
    last = from + 2 * kStatCondsPage - 1;
    if (list_last < first) {
      first = std::max(list_last, 0);
      last = std::max(stats_->argument(3), first);
    }
  } else if (Is(id, "a_one_co_cond_users")) {
    // The row's condition_ goes along as the search, which narrows the users page to those who
    // made it.
    stats_->command("users", stats_->company_index(), 0, kStatUsersPage - 1, -1, stats_->month(),
                    stats_->year(), condition_, 0);
    set_command_click();
    return;
  } else {
    crr_stt_base::on_tag(tag, id);
    return;
  }
  stats_->command("conds", stats_->company_index(), first, last, list_last, stats_->month(),
                  stats_->year(), -1, stats_->argument(8));
  set_command_click();
}

bool crr_sttCo_conds::on_span_text(const char* id, char* text, int32_t size, uint8_t* language) {
  if (Is(id, "co_conds_date")) {
    *language = 2;
    return span_text(text, size, stat_month_text(stats_->month(), stats_->year()).c_str(), false);
  }
  if (Is(id, "txt_one_co_cond")) {
    char stored[kConditionSize] = {};
    uint8_t stored_language = 18;
    if (!stats_->condition_text(&stored_language, stored, sizeof stored, condition_)) {
      stored[0] = '\0';
    }
    *language = stored_language != 0 ? stored_language : 18;
    return span_text(text, size, stored);
  }
  if (Is(id, "one_co_cond_usr_no")) {
    char number[32];
    std::snprintf(number, sizeof number, "&nbsp;%ld&nbsp;", static_cast<long>(users_));
    *language = 2;
    return span_text(text, size, number, false);
  }
  return false;
}

void write_stat_company_conds(stat_pages_site_abs* site, brz9_statistics2* stats, OutputSream* out) {
  stats->load(true, -1, -1);
  int32_t first = stats->argument(2);
  int32_t last = stats->argument(3);
  if (!stat_clamp_page(&first, &last, stats->company_conditions(), kStatCondsPage)) {
    // An empty range: the loop in on_call makes no pass, yet both blocks are still written.
    first = 0;
    last = -1;
  }
  crr_sttCo_conds corrector(site, stats, first, last);
  stat_write_block(site, "co_conds_block", &corrector, out);
  stat_write_block(site, "close_statist", &corrector, out);
}
