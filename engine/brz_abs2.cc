// The router of the site and the base's own operations: the request reset, the forced pages, the
// login form, the list operations on marked documents, the corrector calls passed on to the current
// corrector, and the swap items of the base.
#include "engine/brz_abs2.h"

#include <cstdio>
#include <cstring>

#include "engine/doc_list.h"
#include "engine/localiser.h"
#include "engine/editions.h"
#include "engine/sys_hiddens.h"
#include "html/htm_bin_processor.h"
#include "html/html_sream.h"
#include "html/swap_channel.h"
#include "html/unipage.h"
#include "platform/file_system.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "lexicon/built_in_texts.h"
#include "text/code_page_converter.h"
#include "lexicon/keyword_user.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "lexicon/text_checker.h"

namespace {

constexpr char kListZone[] = "LIST";
// The same form that write_page builds from a name, kept as a finished text because
// write_list_page has to look at the dispatcher's answer, which write_page ignores.
constexpr char kListPage[] = "wrPage(LIST)";
constexpr char kListNotProcessed[] = "wrPage(LIST) NOT processed!!!";
constexpr char kChangedState[] = "CHN";
constexpr int32_t kMessageSize = 512;

void Log(const char* text) { Brz_WriteToLogFile(text); }

}  // namespace

brz_abs2::brz_abs2(brz9_2007_module* module, brz_site_user_abs* user)
    : htm_SWAP_process_abs(module, user, "brz"),
      brz_request_state(user),
      site_module_(module),
      site_user_(user),
      sys_hiddens_(std::make_unique<brz_SYS_HIDDENS_item>(module, user)),
      page_form_(std::make_unique<brz_htm_SWAP_FORM>(module, user)) {
  // Runs while the object is still a brz_abs2, so the virtual calls inside, reset_zones and
  // drop_request_lists, reach the empty versions of this class and not those of a derived site. A
  // site that needs its own reset at the start must call it itself.
  reset_request();
}

brz_abs2::~brz_abs2() {
  sys_hiddens_.reset();
  page_form_.reset();
  debug_items_.clear();
  program_template_.reset();
  edition_template_.reset();
  selection_.reset();
  text_checker_.reset();
  ExDBSet* pool = site_user_ != nullptr ? site_user_->block_pool() : nullptr;
  // The block belongs to the user's pool and is handed back here, so the user must still exist
  // when the site is destroyed. A negative index means that no block was ever taken.
  if (pool != nullptr && scratch_index_ >= 0) pool->FreeBlock(scratch_index_);
  drop_keyword_users();
}

void brz_abs2::reset_request() {
  if (site_module_ != nullptr) site_module_->clear_messages(true);
  reset_request_state();
  sys_hiddens_ = std::make_unique<brz_SYS_HIDDENS_item>(site_module_, site_user_);
  reset_zones();
  debug_items_.clear();
  search_language_ = 0;
  search_text_.reset();
  // Kept apart from the pointer because an empty search field also gives null; the flag tells "not
  // made yet" from "made, and empty".
  search_text_made_ = false;
  // Only the edition's processor is dropped; the program's stays open for the following requests.
  edition_template_.reset();
  exit_seen_ = 0;
  list_changed_ = 0;
  lists_of_request_.clear();
  drop_request_lists();
  partial_answer_ = 0;
  scroll_ = 0;
}

// The first case that applies ends the routing, so the order of the tests is part of the
// behaviour. Every path that gets past the calls returns true; the numbered log lines show which
// one was taken.
bool brz_abs2::process(UNIPAGE* page) {
  // Noted before anything is written, because convert_text finds its character converter through
  // the current page.
  set_current_page(page);
  exit_seen_ = 0;
  if (debug_command(page)) {
    Log("brz_abs2::process exit #1");
    return true;
  }
  if (pre_dispatch(page)) {
    Log("brz_abs2::process exit #2");
    return true;
  }
  // Read after pre_dispatch, so a command that the site changed there is the one routed below.
  const char* command = command_name();
  if (std::strcmp(command, "EXIT") == 0) {
    // No page is written for EXIT; the flag, read through exit_seen(), is what tells the caller.
    exit_seen_ = 1;
    set_zone_name(nullptr);
    Log("brz_abs2::process exit #3");
    return true;
  }
  // try_login also returns true for a refused login. With a database open, the user therefore gets
  // the "RESTORE!" page in both cases, with the error messages queued after a refusal. With none
  // open, the request goes on to the database pages below.
  if (std::strcmp(command, "try_UNamePWord") == 0 && try_login() && is_db_open()) {
    Log("brz_abs2::process exit #4");
    write_page(page, "RESTORE!");
    return true;
  }
  // This test stands before HOME and the site's dispatcher, so both are reached with a database
  // open.
  if (!is_db_open()) {
    write_page(page, edition_count_ > 0 ? "Choose_DataBase" : "NO_DataBase");
    Log("brz_abs2::process exit #5");
    return true;
  }
  if (std::strcmp(command, "HOME") == 0) {
    set_zone_name(nullptr);
    write_page(page, "HOME");
    Log("brz_abs2::process exit #7");
    return true;
  }
  // The null means that no page is forced and the site handles the request's own command.
  if (dispatch_command(page, nullptr)) {
    Log("brz_abs2::process exit OK - external...");
    return true;
  }
  Log("brz_abs2::process px-77");
  // A command nobody handled leads to the first page, except in the list zone, where the two
  // operations on marked documents are still to be tried.
  if (std::strcmp(zone_name(), kListZone) != 0) {
    write_page(page, "HOME");
    Log("brz_abs2::process px-999999 - ok...");
    return true;
  }
  const bool kill = std::strcmp(command, "exec_KillSel") == 0;
  if (kill || std::strcmp(command, "exec_SaveSel") == 0) {
    run_list_operation(kill);
  } else {
    Log("brz_abs2::process px-91");
  }
  // Written after the operation, so that the page is made under the list name the operation may
  // have set. It also follows an operation that stopped early and an unknown command of this zone.
  write_list_page(page);
  return true;
}

// The result says whether a login was attempted, not whether it succeeded. False means that a
// field was missing or empty, or that there was no form or user, and routing then goes on as if no
// login had been asked for.
bool brz_abs2::try_login() {
  DecodInput* fields = current_fields();
  if (fields == nullptr || site_user_ == nullptr) return false;
  const char* name = fields->Find("new_UName");
  const char* password = fields->Find("new_PWord");
  if (name == nullptr || name[0] == '\0' || password == nullptr || password[0] == '\0') return false;
  int32_t code = 0;
  if (site_user_->login(name, password, &code)) {
    site_user_->apply_languages();
    return true;
  }
  Log("try_UNamePWord - the login failed");
  if (site_module_ == nullptr) return true;
  talk3* tables = site_module_->talk_tables();
  char text[kMessageSize];
  // Passed by address to the lookup, which may change it, so it is set to 18 again before each
  // further text.
  uint8_t language = 18;
  LookUpBuiltInText(tables, kRouterLoginFailed, &language, text, kMessageSize);
  site_module_->set_error_message(language, text);
  const BuiltInText* first = nullptr;
  const BuiltInText* second = nullptr;
  if (code == kLoginNoSuchUser) {
    first = &kRouterLoginWrongName;
    second = &kRouterLoginRepeat;
  } else if (code == kLoginWrongPassword) {
    first = &kRouterLoginBadPassword;
    second = &kRouterLoginAskSupport;
  }
  // A code other than the two known ones leaves both pointers null and the headline stands alone.
  // A wrong password gives three messages: the failed login, the bad password and the advice to
  // ask for support.
  for (const BuiltInText* message : {first, second}) {
    if (message == nullptr) continue;
    language = 18;
    LookUpBuiltInText(tables, *message, &language, text, kMessageSize);
    site_module_->add_error_message(language, text);
  }
  return true;
}

void brz_abs2::queue_list_messages(const BuiltInText& error) {
  if (site_module_ == nullptr) return;
  talk3* tables = site_module_->talk_tables();
  char text[kMessageSize];
  // Asked for anew before the second lookup as well, since the first may have changed the
  // variable.
  uint8_t language = talk_language();
  LookUpBuiltInText(tables, kRouterOperationCancelled, &language, text, kMessageSize);
  site_module_->set_error_message(language, text);
  language = talk_language();
  LookUpBuiltInText(tables, error, &language, text, kMessageSize);
  site_module_->add_error_message(language, text);
}

// Copies the marked documents into a temporary list, then saves either that list or, for kill,
// what remains of the source without it. The source must go back through close_saved_list on every
// way out, and a temporary list must be either saved or deleted.
void brz_abs2::run_list_operation(bool kill) {
  // The list name comes from the request and names a file of the user's folder.
  if (!is_list_name(list_name())) {
    Log("brz_abs2::process - the list name is not a plain name");
    return;
  }
  brz_list_abs* source = open_saved_list(list_name(), true);
  if (source == nullptr) return;
  {
    // The view works on source, so it is confined to this block and gone before the list is walked
    // or closed. It is given the request's fields and reads them before the marks are looked at.
    brz_documents_list_abs view(this);
    view.set_source(source, current_fields(), false);
    view.read_request();
  }
  // Starting from -1 searches from the first position; a negative answer means that no further
  // document is marked. The copying loop below goes on with the same call.
  const int32_t first = source->next_marked(-1);
  if (first < 0) {
    close_saved_list(source);
    queue_list_messages(kRouterSelectSomePosition);
    return;
  }
  brz_list_abs* marked = new_temp_list();
  if (marked == nullptr) {
    Log("brz_abs2::process - no temporary list for the marked documents");
    close_saved_list(source);
    return;
  }
  for (int32_t index = first; index >= 0; index = source->next_marked(index)) {
    bool mark = false;
    if (const void* record = source->order_item(index, &mark); record != nullptr) marked->add_item(record);
  }
  marked->sort_items();
  std::unique_ptr<brz_list_names_abs> names =
      site_user_ != nullptr ? site_user_->list_names_processor(source) : nullptr;
  // save_result_list writes the final name back into its argument, so it gets a local copy and the
  // request state changes only through set_list_name.
  char name[kStateTextSize];
  StrCheckCopy(name, list_name(), sizeof name);

  brz_list_abs* result = marked;
  if (kill) {
    result = new_temp_list();
    // The marked documents are taken away from the source: with 10 documents and 3 of them marked,
    // 7 remain. The order of the two lists matters.
    if (result != nullptr) result->merge_lists(source, marked, kMergeDifference);
    // Deleted whether or not the result list could be made; from here on result is the only
    // temporary list left to care for.
    delete_temp_list(marked);
    if (result == nullptr || result->order_count() < 0) {
      delete_temp_list(result);
      queue_list_messages(kRouterTryKillAll);
      close_saved_list(source);
      return;
    }
  } else {
    close_saved_list(source);
    // Cleared so that the closing call at the end, which accepts null, does not give the same list
    // back twice. For kill the source stays open until then.
    source = nullptr;
  }
  if (names != nullptr) {
    names->set_state(kChangedState);
    names->store_into(result);
  }
  // A successful save consumes the list, so it must not be touched afterwards; after a failure it
  // is still ours and is deleted. An empty name leaves the current list name unchanged.
  if (save_result_list(result, name, sizeof name)) {
    if (name[0] != '\0') set_list_name(name);
  } else {
    delete_temp_list(result);
  }
  list_changed_ = 1;
  Log(kill ? "brz_abs2::process px-89" : "brz_abs2::process px-90.1");
  close_saved_list(source);
}

bool brz_abs2::write_page(UNIPAGE* page, const char* name) {
  char cut[kForcedNameMax + 1];
  StrCheckCopy(cut, name, sizeof cut);
  // The longest text needs 72 bytes: 7 for "wrPage(", 63 for the name, 1 for the bracket and 1 for
  // the closing zero. The 16 extra bytes cover the 9 beyond the name.
  char forced[kForcedNameMax + 16];
  std::snprintf(forced, sizeof forced, "wrPage(%s)", cut);
  dispatch_command(page, forced);
  return true;
}

bool brz_abs2::write_list_page(UNIPAGE* page) {
  if (!dispatch_command(page, kListPage)) sys_hiddens()->set_caption(2, kListNotProcessed);
  return true;
}

bool brz_abs2::process_item(htm_SWAP_ansver* answer, htm_SWAP_id* /*id*/) {
  // Set before the routing so that the code writing the page can see that a partial answer is
  // wanted. The zones and the state fields follow the routing because it may change them.
  partial_answer_ = 1;
  if (!process(answer)) return false;
  write_swap_zones(answer);
  write_state_fields();
  if (answer != nullptr) {
    sys_hiddens_->render(answer->page_stream());
    answer->add_item(sys_hiddens_.get());
    if (scroll_ != 0) answer->add_script("zscroll()", true);
  }
  return true;
}

// The pointer returned stays the site's own and ends with the next reset_request, which makes the
// hidden fields anew.
htm_SWAP_item_abs* brz_abs2::find_swap_item(const char* name) {
  if (name != nullptr && std::strcmp(name, "SSHN") == 0) return sys_hiddens_.get();
  return nullptr;
}

htm_SWAP_item_abs* brz_abs2::get_swap_item(const char* name) {
  if (htm_SWAP_item_abs* item = find_swap_item(name); item != nullptr) return item;
  if (site_user_ == nullptr) return nullptr;
  // Each call for an unknown name adds another item, even for a repeated name. The vector holds
  // pointers, so items handed out earlier stay where they are when it grows.
  debug_items_.push_back(
      std::make_unique<brz_htm_SWAP_item_DEBUG>(site_module_, site_user_, name != nullptr ? name : ""));
  return debug_items_.back().get();
}

htm_SWAP_FORM_abs* brz_abs2::page_form() { return page_form_.get(); }

brz_SYS_HIDDENS* brz_abs2::sys_hiddens() { return sys_hiddens_.get(); }

bool brz_abs2::convert_text(char* destination, int32_t size, const char* source, uint8_t mode) {
  if (destination == nullptr || size <= 0) return true;
  // The comparison with this keeps the site from calling itself without end when it is the current
  // corrector. The same test guards the other calls passed on below.
  if (current_corrector_ != nullptr && current_corrector_ != this) {
    current_corrector_->convert_text(destination, size, source, mode);
    return true;
  }
  HTML_Sream* stream = current_page_ != nullptr ? current_page_->page_stream() : nullptr;
  ConvertText_abs* converter = stream != nullptr ? stream->converter() : nullptr;
  if (converter != nullptr && is_multilingual()) {
    // The size is capped, so a buffer of 100000 bytes is offered to the converter as 64000, while
    // a smaller one keeps its own size.
    converter->to_utf8(destination, size < kConvertSize ? size : kConvertSize, source != nullptr ? source : "",
                       mode);
    return true;
  }
  StrCheckCopy(destination, source, static_cast<size_t>(size));
  return true;
}

bool brz_abs2::on_call(const char* text) {
  if (current_corrector_ == nullptr || current_corrector_ == this) return false;
  // Shared again before every call, so that the corrector works with the binding this object has
  // at that moment.
  share_binding(current_corrector_);
  return current_corrector_->on_call(text);
}

void brz_abs2::on_tag(const char* tag, const char* id) {
  if (current_corrector_ == nullptr || current_corrector_ == this) return;
  share_binding(current_corrector_);
  current_corrector_->on_tag(tag, id);
}

void brz_abs2::after_tag(const char* tag, const char* id) {
  if (current_corrector_ == nullptr || current_corrector_ == this) return;
  share_binding(current_corrector_);
  current_corrector_->after_tag(tag, id);
}

bool brz_abs2::on_span_text(const char* id, char* text, int32_t size, uint8_t* mode) {
  bool replaced = false;
  if (current_corrector_ != nullptr && current_corrector_ != this) {
    share_binding(current_corrector_);
    replaced = current_corrector_->on_span_text(id, text, size, mode);
  }
  if (replaced || !use_talk_texts() || site_user_ == nullptr || id == nullptr || id[0] == '\0' ||
      text == nullptr || size <= 0) {
    return true;
  }
  const char* talk = site_user_->load_text1(id, talk_language(), text);
  // The span's own text was given as the default and may come back as the same pointer; the
  // comparison avoids copying the buffer onto itself.
  if (talk != nullptr && talk != text) StrCheckCopy(text, talk, static_cast<size_t>(size));
  // Must follow load_text1, since it asks for the language belonging to the text just loaded.
  if (mode != nullptr) *mode = site_user_->text1_language();
  return true;
}

void brz_abs2::edition_title(const char* /*database_folder*/, const char* name, uint8_t* language,
                             char* title, size_t title_size, char* number_text, size_t number_size,
                             bool /*brief*/) {
  if (language != nullptr) *language = 2;
  if (title != nullptr && title_size > 0) StrCheckCopy(title, name, title_size);
  if (number_text != nullptr && number_size > 0) {
    StrCheckCopy(number_text, "data base brief info...", number_size);
  }
}

void brz_abs2::set_start_names(const char* settings_file, const char* pseudo_host) {
  StrCheckCopy(settings_file_, settings_file, sizeof settings_file_);
  StrCheckCopy(pseudo_host_, pseudo_host, sizeof pseudo_host_);
}

int32_t brz_abs2::run_mode() const {
  return site_module_ != nullptr ? site_module_->run_mode() : rtMode_UNKNOWN;
}

ExDataBlock* brz_abs2::scratch_block() {
  ExDBSet* pool = site_user_ != nullptr ? site_user_->block_pool() : nullptr;
  if (pool == nullptr) return nullptr;
  // The index is remembered, not the block's address, and a failed attempt leaves it negative, so
  // the next call tries again.
  if (scratch_index_ < 0) scratch_index_ = pool->OcupateBlock();
  return scratch_index_ >= 0 ? pool->Block(scratch_index_) : nullptr;
}

int32_t* brz_abs2::selection_array() {
  // The numbers are zero only when the array is first made. Later calls give the same array with
  // its contents, and reset_request does not clear it.
  if (selection_ == nullptr) selection_ = std::make_unique<int32_t[]>(kSelectionSize);
  return selection_.get();
}

// Any checker set before is deleted, so pointers obtained from checker() must not be kept across
// this call.
void brz_abs2::set_checker(std::unique_ptr<text_checker> checker) { text_checker_ = std::move(checker); }
