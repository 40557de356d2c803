// The window bridge over the main window and the engine.
#include "shell/brz9_win_shell.h"

#include <string>

#include "engine/brz_abs2.h"
#include "platform/file_system.h"
#include "site/brz9_2007_main.h"
#include "site/brz9_2007.h"
#include "site/brz_addresses.h"
#include "site/reporter_site.h"
#include "site/engine_front.h"
#include "text/log_file.h"
#include "users/brz9_2007_user.h"

namespace {

// The database list of the application object, one entry at a time.
class application_databases : public database_list_abs {
 public:
  // Lets the address list walk the application's databases through the small database_list_abs
  // interface. The application is not owned and may be null, which reads as a list without
  // entries.
  explicit application_databases(brz9_2007_main* application) : application_(application) {}
  bool first_database(std::string* address, std::string* caption) override { return take(true, address, caption); }
  bool next_database(std::string* address, std::string* caption) override { return take(false, address, caption); }

 private:
  // Both overrides come here, and the flag alone decides whether the walk restarts or goes on.
  // False means that there is no entry to take.
  bool take(bool first, std::string* address, std::string* caption) {
    if (application_ == nullptr) return false;
    // Each buffer has one byte beyond the stated size and starts all zero, which leaves room for a
    // terminator after a text of full size.
    char a[kDatabaseAddressSize + 1] = {};
    char c[kDatabaseCaptionSize + 1] = {};
    const bool got = first ? application_->first_database(a, c) : application_->next_database(a, c);
    // The caller's strings are written only for a real entry, so at the end of the list they keep
    // what they held.
    if (got) {
      *address = a;
      *caption = c;
    }
    return got;
  }
  brz9_2007_main* application_;
};

}  // namespace

// The three pointers are borrowed and must outlive the bridge: the destructor of progress_ closes
// an open dialog through the view. The dialog starts without a talk access, and progress_open
// supplies one.
brz9_win_shell::brz9_win_shell(shell_window_abs* window, engine_front* engine, progress_view_abs* progress_view)
    : window_(window), engine_(engine), progress_view_(progress_view), progress_(progress_view, nullptr) {}

// Asked anew on each use, never kept, so a change of the application or its user is followed. Null
// tells the callers to work with default texts.
usr_TALK_access* brz9_win_shell::talk() {
  brz9_2007_main* application = engine_->application();
  if (application == nullptr || application->user() == nullptr) return nullptr;
  return application->user();
}

// The adapter lives only for this call. The model is refilled first and then handed to the window,
// which shows what the model holds.
void brz9_win_shell::refill_address_list() {
  application_databases databases(engine_->application());
  addresses_.refill(&databases);
  window_->show_addresses(addresses_);
}

void brz9_win_shell::select_address(const char* text) {
  addresses_.select_address(text);
  window_->show_addresses(addresses_);
}

void brz9_win_shell::navigate(const char* address) {
  if (address != nullptr) window_->load_address(address);
}

// An empty name from write_home means there is no page to show, and the browser stays where it is.
void brz9_win_shell::go_home() {
  const std::string page = engine_->write_home();
  if (!page.empty()) window_->load_address(brz_file_address(page.c_str()));
}

void brz9_win_shell::export_report(const char* session, const char* request, bool online, const char* list_file,
                                   const char* list_order, const char* page) {
  run_report(false, session, request, online, list_file, list_order, page);
}

void brz9_win_shell::print_report(const char* session, const char* request, bool online, const char* list_file,
                                  const char* list_order, const char* page) {
  run_report(true, session, request, online, list_file, list_order, page);
}

// The common path of export and print, which differ only in the first argument. The window handle
// is taken afresh for each report.
void brz9_win_shell::run_report(bool print, const char* session, const char* request, bool online,
                                const char* list_file, const char* list_order, const char* page) {
  brz9_2007_main* application = engine_->application();
  // The cast gives null when there is no application, no site, or a site of another class. That
  // null is still passed on to run_site_report.
  auto* site = application != nullptr ? dynamic_cast<brz9_2007*>(application->site()) : nullptr;
  const site_report_request report =
      make_site_report_request(print, session, request, online, list_file, list_order, page);
  run_site_report(site, report, window_->handle(), WindowReportDialogs(), WindowReportProgress());
}

void brz9_win_shell::progress_open(const char* talk_id, int32_t language, const char* caption,
                                   const char* template_name) {
  // Must come before the opening, because open_localised looks the caption up through this access.
  progress_.set_talk(talk());
  // A template name is given in either case, so the type 3 does not decide the window here. The
  // null cancel object leaves Cancel disabled.
  progress_.open_localised(window_->handle(), talk_id, static_cast<uint8_t>(language), caption, 3, nullptr,
                           template_name != nullptr && template_name[0] != '\0' ? template_name
                                                                                : "brz_progress_brief2");
}

void brz9_win_shell::progress_close() { progress_.close(); }

int brz9_win_shell::message_box(const char* text_id, uint8_t text_language, const char* default_text,
                                const char* caption_id, uint8_t caption_language, const char* default_caption,
                                unsigned type) {
  usr_TALK_access* access = talk();
  // Copies turn a null default into an empty text and can be edited below.
  std::string text = default_text != nullptr ? default_text : "";
  std::string caption = default_caption != nullptr ? default_caption : "";
  if (access != nullptr) {
    text = access->load_text1(text_id, text_language, text.c_str());
    caption = access->load_text2(caption_id, caption_language, caption.c_str());
  } else {
    // Without a talk access the defaults are shown directly, so their "^" line marks are turned
    // into line breaks here: "Delete?^Sure?" becomes two lines.
    for (std::string* t : {&text, &caption}) {
      for (char& c : *t) {
        if (c == '^') c = '\n';
      }
    }
  }
  return SysMessageBox(window_->handle(), text.c_str(), caption.c_str(), type);
}

// The contents go first, and the folder itself only when all of them went. On false the folder may
// already be partly emptied.
bool brz9_win_shell::delete_tree(const char* folder) {
  if (folder == nullptr || folder[0] == '\0') return false;
  if (!delete_folder_contents(progress_view_, window_->handle(), folder)) return false;
  return brz::fs::RemoveFolder(folder);
}
