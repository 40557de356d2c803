// The company facade's host over the site object.
#include "site/co_info_site_host.h"

#include "site/brz9_2007.h"
#include "site/site_user.h"

namespace {

// Answers the company facade's questions by passing them on to the site object. The statistics
// calls go through User, which looks up the request's user afresh each time; without a user they
// do nothing and user_registered is false. Scripts and captions are made in stack buffers and then
// copied to the caller's string.
constexpr size_t kScriptSize = 1024;
constexpr size_t kCaptionSize = 256;

brz9_2007_user* User(brz9_2007* site) {
  return site->site_user() != nullptr ? site->site_user()->user() : nullptr;
}

}  // namespace

void brz9_2007_co_info_host::stat_event(int32_t event) {
  if (brz9_2007_user* user = User(site_)) user->put_event(event);
}

void brz9_2007_co_info_host::stat_value(int32_t key, const char* text) {
  // A null text is recorded as an empty one.
  if (brz9_2007_user* user = User(site_)) user->put_value(key, text != nullptr ? text : "");
}

void brz9_2007_co_info_host::stat_long(int32_t key, int32_t number) {
  if (brz9_2007_user* user = User(site_)) user->put_long(key, number);
}

void brz9_2007_co_info_host::stat_end() {
  if (brz9_2007_user* user = User(site_)) user->end_event();
}

void brz9_2007_co_info_host::command_script(std::string* out, const char* command, bool partial) {
  char script[kScriptSize];
  // Assigning in both cases keeps a failed script from leaving the old contents in out.
  out->assign(site_->command_script(script, sizeof script, command, partial, false) ? script : "");
}

int32_t brz9_2007_co_info_host::next_element_number() { return site_->next_form_element(); }

int32_t brz9_2007_co_info_host::run_mode() { return site_->run_mode(); }

bool brz9_2007_co_info_host::user_registered() {
  brz9_2007_user* user = User(site_);
  return user != nullptr && !user->is_guest();
}

int32_t brz9_2007_co_info_host::current_geo() { return site_->search_region_code(); }

bool brz9_2007_co_info_host::field_caption(int32_t field, uint8_t* language, std::string* out) {
  // The buffer starts zeroed, so a caption the site does not fill in comes out empty and the
  // result is false.
  char caption[kCaptionSize] = {};
  site_->field_caption(field, language, caption, sizeof caption);
  out->assign(caption);
  return !out->empty();
}

bool brz9_2007_co_info_host::search_mode_caption(int32_t mode, uint8_t* language, std::string* out,
                                                 bool by) {
  char caption[kCaptionSize] = {};
  site_->search_mode_caption(mode, language, caption, sizeof caption, by);
  out->assign(caption);
  return !out->empty();
}
