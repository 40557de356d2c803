// The road of one request: reset, decoding, command and state, the day-log record, then a partial
// answer into the next swap file or a full page into the next page file.
#include <cstdlib>
#include <cstring>

#include "engine/brz9_2007_module.h"
#include "engine/brz_abs2.h"
#include "engine/xmodule_abs.h"
#include "html/swap_channel.h"
#include "html/unipage.h"
#include "platform/after_answer.h"
#include "site/brz_main_abs.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "users/lg2_stat.h"
#include "users/usr_base.h"

namespace {

// The font sizes of the site's page; a click_SETFONT argument is kept only when it is one of them.
constexpr const char* kPageFontSizes[] = {"9px", "10px", "13px", "15px", "17px",
                                          "21px", "25px", "28px", "32px"};

// The match is exact and case-sensitive: "13px" passes, while "13" or "13PX" is refused. The
// argument must not be null, since strcmp reads it directly.
bool IsPageFontSize(const char* size) {
  for (const char* known : kPageFontSizes) {
    if (std::strcmp(known, size) == 0) return true;
  }
  return false;
}

// The default stands in both for a request without a decoder and for an absent field. A field that
// is present but empty gives its empty text, not the default.
const char* FieldOr(DecodInput* fields, const char* name, const char* default_text) {
  if (fields == nullptr) return default_text;
  const char* value = fields->Find(name);
  return value != nullptr ? value : default_text;
}

}  // namespace

// Gives the path of the answer's file, or null before the start or without a site. The path lies
// in a member buffer of this object, so the caller must not free it.
const char* brz_main_abs::process_request(const char* request) {
  if (!started_ || site_ == nullptr) return nullptr;
  // What the answer before left is done before this request reads anything.
  brz::DoWorkLeftAfterAnswer();
  site_->reset_request();
  DecodInput* fields = site_->user()->request_fields();
  // Everything below reads the decoded fields, so the decoding stands right after the reset. A
  // null request is decoded as an empty text.
  if (fields != nullptr) fields->ReadEnviroment(0, nullptr, request != nullptr ? request : "");
  site_->parse_request_state();
  open_day_log_record();
  // Only the buffer's address is taken here; answer_full_page fills the name in later through
  // page_file_name.
  const char* result = page_file_;
  if (dispatch_swap_request(project_.get(), swap_file_)) {
    site_->reset_zones();
    result = swap_file_;
  } else {
    answer_full_page();
  }
  // The record is closed on either road.
  close_day_log_record();
  return result;
}

// The user's font and language changes come first, so that they are in place when the page is
// built.
void brz_main_abs::answer_full_page() {
  page_file_name(page_file_, main_module());
  const char* command = site_->command_name();
  if (std::strcmp(command, "click_SETFONT") == 0) {
    const char* size = site_->argument(0);
    if (IsPageFontSize(size)) set_user_font_size(size);
  }
  if (std::strcmp(command, "ChangeDataLang") == 0 && site_->is_multilingual()) {
    // An absent DataLanguage field counts as "ru". The range test below drops 0 and codes from 128
    // up, leaving the old language in force.
    const uint8_t language = GetLangIDByName(FieldOr(site_->user()->request_fields(), "DataLanguage", "ru"));
    if (language != 0 && language < 128) {
      set_user_data_language(language);
      site_->set_data_language(language);
    }
  }
  // A special request ends here without a page being built; process_request still returns
  // page_file_.
  if (site_->special_request()) return;
  const std::string address = swap_address(swap_file_);
  UNIPAGE* page = new_page(page_file_, swap_file_, address.c_str(), project_.get());
  site_->process(page);
  // The page is written only after process has run on it, and deleted only after it is written.
  page->write();
  delete_page(page);
  site_->reset_zones();
}

// True means the request was a partial one, and process_request then builds no page. The label
// alone decides: with no handler for it, an answer without any item is still written and the
// result is true.
bool brz_main_abs::dispatch_swap_request(htm_SWAP_project_abs* project, const char* /*swap_file*/) {
  DecodInput* fields = site_->user()->request_fields();
  const char* label = FieldOr(fields, "procX17", "");
  if (label[0] == '\0') return false;
  LogValue("htm_SWAP", "%s", "yes");
  project->begin_answer(1);
  htm_SWAP_ansver answer(swap_file_, main_module(), site_->user());
  htm_SWAP_process_abs* handler = project->find_processor(label);
  htm_SWAP_id id(FieldOr(fields, "fun_id", ""));
  if (handler != nullptr) {
    Brz_WriteToLogFile("htm_SWAP step #1");
    handler->process_item(&answer, &id);
    Brz_WriteToLogFile("htm_SWAP step #2");
    handler->finish_item(&answer);
    Brz_WriteToLogFile("htm_SWAP step #3");
  }
  answer.write();
  // The handler is given back to the project only after the answer it worked on is written.
  if (handler != nullptr) project->release_processor(handler);
  Brz_WriteToLogFile("htm_SWAP OK!");
  return true;
}

// A non-empty day_log_folder_ marks an open session log, and close_day_log_record relies on it. It
// is cleared first, so each early way out leaves nothing to close.
void brz_main_abs::open_day_log_record() {
  day_log_folder_.clear();
  if (events() == nullptr || main_module() == nullptr || main_user() == nullptr) return;
  char folder[kNameSize] = {};
  if (main_module()->day_log_folder(folder) && lg2_stat::day_log_on(folder)) day_log_folder_ = folder;
  if (!day_log_folder_.empty()) {
    usr_base* user = main_user();
    const char* name = user->user_name();
    user->open_session_log(name != nullptr && name[0] != '\0' ? name : nullptr, events());
  }
  // Runs even when the day log is off; only a missing event object, module or user prevents it.
  log_request_events();
}

void brz_main_abs::close_day_log_record() {
  if (!day_log_folder_.empty() && main_user() != nullptr) {
    main_user()->close_session_log(day_log_folder_.c_str());
  }
  day_log_folder_.clear();
}
