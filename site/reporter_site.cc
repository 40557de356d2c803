// The site's reporter and the run of one report.
#include "site/reporter_site.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/brz9_2007_module.h"
#include "engine/decod_input.h"
#include "online/remote_call.h"
#include "pages/zeq_search_tables.h"
#include "reports/report_mission.h"
#include "site/brz9_2007.h"
#include "text/log_file.h"
#include "text/temp_files.h"
#include "users/brz9_2007_user.h"

namespace {

// Null becomes empty, and a longer text is cut to kRequestTextSize - 1 characters, which leaves
// room for a terminating zero.
std::string cut(const char* text) {
  std::string out = text != nullptr ? text : "";
  if (out.size() >= brz9_2007_reporter::kRequestTextSize) out.resize(brz9_2007_reporter::kRequestTextSize - 1);
  return out;
}

// Takes the ticked company boxes of a list page.
bool take_marked(const char* name, const char* value, void* user) {
  // A box counts only with the exact value "on". The whole field name is stored as the mark, not
  // just what follows the prefix.
  if (std::strlen(name) > 4 && std::strncmp(name, "CoCHC", 5) == 0 && value != nullptr &&
      std::strcmp(value, "on") == 0) {
    add_marked_item(static_cast<std::string*>(user), name);
  }
  return true;
}

// Both pointers are borrowed and null until set. Whoever sets one must keep the object alive until
// it is replaced.
report_dialog_runner* g_window_dialogs = nullptr;
report_progress_abs* g_window_progress = nullptr;

}  // namespace

// The former runner is returned so that the caller can put it back when its own goes away; the
// progress setter below works the same way.
report_dialog_runner* SetWindowReportDialogs(report_dialog_runner* runner) {
  report_dialog_runner* before = g_window_dialogs;
  g_window_dialogs = runner;
  return before;
}

report_progress_abs* SetWindowReportProgress(report_progress_abs* progress) {
  report_progress_abs* before = g_window_progress;
  g_window_progress = progress;
  return before;
}

report_dialog_runner* WindowReportDialogs() { return g_window_dialogs; }

report_progress_abs* WindowReportProgress() { return g_window_progress; }

// The base class is built from the site's current user, which is dereferenced before any member is
// set, so the site must have a user by then. The request is only read during construction: its
// ticked boxes are gathered into marked_ and no pointer to it is kept.
brz9_2007_reporter::brz9_2007_reporter(brz9_2007* site, bool online, const char* session, const char* list_name,
                                       const char* list_order, int32_t list_page, const DecodInput* request)
    : brz9_reporter_abs(site->request_user(), site->request_user()->shell_language(), site->request_user(),
                        site->request_user()->user_folder(), site->request_user()->tmp_folder()),
      site_(site),
      online_(online),
      session_(cut(session)),
      list_name_(cut(list_name)),
      list_order_(cut(list_order != nullptr && list_order[0] != '\0' ? list_order : "def")),
      list_page_(list_page) {
  if (request != nullptr) request->scan_all(&marked_, take_marked);
}

// The user's shell language and the reporter's interface language are changed together so that
// they agree. The user's former language is returned for a later call to restore it.
uint8_t brz9_2007_reporter::set_language(uint8_t language) {
  brz9_2007_user* user = site_->request_user();
  const uint8_t previous = user->shell_language();
  user->set_shell_language(language);
  set_interface_language(language);
  return previous;
}

bool brz9_2007_reporter::first_field(int32_t* field) { return site_->searches()->first_field(field); }

bool brz9_2007_reporter::next_field(int32_t* field) { return site_->searches()->next_field(field); }

int32_t brz9_2007_reporter::field_by_name(const char* key) { return zeq_field_code(key); }

const char* brz9_2007_reporter::field_name(int32_t field) { return zeq_field_key(field); }

// The language goes in as the one wanted and is handed on by pointer, so the site may change it.
// The wanted value is therefore kept in asked, and both comparisons use that copy. The user's
// shell language is switched only for the call and then put back. An empty caption returns false.
bool brz9_2007_reporter::field_caption(int32_t field, uint8_t* language, std::string* out) {
  brz9_2007_user* user = site_->request_user();
  const uint8_t asked = *language;
  const uint8_t previous = user->shell_language();
  if (asked != previous) user->set_shell_language(asked);
  char text[256] = {};
  site_->field_caption(field, language, text, sizeof text);
  if (asked != previous) user->set_shell_language(previous);
  *out = text;
  return !out->empty();
}

// The language passed in is not read: the built-in default text is given, and 18 is reported as
// its language.
void brz9_2007_reporter::list_name(uint8_t* language, std::string* out) {
  *language = 18;
  *out = BuiltInTextDefault(kTextCurrentList);
}

uint8_t brz9_2007_reporter::output_language() { return site_->request_user()->data_language(); }

// Writes the list to a new temporary file, either through the on-line client or from the site's
// own data. The path is set before the export runs, so after false it may name a file that is
// absent or incomplete; callers should go by the result.
bool brz9_2007_reporter::export_to_temp(const char* temp_folder, std::string* path, const char* export_settings,
                                        const char* range_settings) {
  char name[kTmpNameSize] = {};
  Brz_GetTmpFileName(name, temp_folder);
  // An empty name means that no temporary file name could be had, and path is left as it was.
  if (name[0] == '\0') return false;
  *path = name;
  bool ok = false;
  if (online_) {
    brz9_2007_module* module = site_->module();
    std::string report;
    brz9_2007_online client(&report, module != nullptr ? module->setup_ini() : nullptr);
    // The remote side is sent all it needs in this one call: the session, the list with its order
    // and page, the ticked boxes and both settings texts.
    ok = client.export_e2007(name, session_.c_str(), list_name_.c_str(), list_order_.c_str(), list_page_,
                             marked_.c_str(), export_settings, range_settings);
    if (!ok) Brz_WriteToLogFile(("brz9_2007_reporter::export_to_temp - the on-line export failed: " + report).c_str());
    return ok;
  }
  // The export takes no list name, so the list and its order have to be set on the site before it.
  site_->set_report_list(list_name_.c_str(), list_order_.c_str());
  ok = site_->export_by_texts(name, export_settings, range_settings) == 1;
  // Only the result 1 is a success. After anything else the module's messages are cleared, so that
  // they are not left for a later page.
  if (!ok && site_->module() != nullptr) site_->module()->clear_messages(true);
  return ok;
}

// Gathers the raw arguments into a request of its own, with null texts as empty ones. The page
// goes through atoi, so "3" gives 3, while null or a text without leading digits gives 0.
site_report_request make_site_report_request(bool print, const char* session, const char* request, bool online,
                                             const char* list_file, const char* list_order, const char* page) {
  site_report_request report;
  report.print = print;
  report.online = online;
  report.session = session != nullptr ? session : "";
  report.request = request != nullptr ? request : "";
  report.list_name = list_file != nullptr ? list_file : "";
  report.list_order = list_order != nullptr ? list_order : "";
  report.list_page = page != nullptr ? std::atoi(page) : 0;
  return report;
}

bool run_site_report(brz9_2007* site, const site_report_request& report, WindowHandle owner,
                     report_dialog_runner* runner, report_progress_abs* progress) {
  // The reporter's constructor uses the user at once, so both are tested before it is built.
  if (site == nullptr || site->request_user() == nullptr) {
    Brz_WriteToLogFile("run_site_report - no user: the report is not run");
    return false;
  }
  DecodInput request;
  // The request text is decoded again here, because the reporter needs its fields to find the
  // ticked boxes.
  request.ReadEnviroment(0, nullptr, report.request.c_str());
  brz9_2007_reporter reporter(site, report.online, report.session.c_str(), report.list_name.c_str(),
                              report.list_order.c_str(), report.list_page, &request);
  // The runner and the progress have to be in place before setup, which comes next and may already
  // need them.
  reporter.set_dialog_runner(runner);
  reporter.set_progress(progress);
  brz9_2007_user* user = site->request_user();
  report_mission job(user, user->user_folder());
  // Settings that cannot be opened are only logged, and the report goes on.
  if (!job.open_settings()) Brz_WriteToLogFile("run_site_report - reporter.ini cannot be opened");
  bool ran = false;
  if (report.print) {
    // The run follows only a successful setup; otherwise ran stays false. The job is closed on
    // either path.
    if (reporter.setup_print(owner, &job)) ran = reporter.run_print(owner, &job);
  } else if (reporter.setup_export(owner, &job)) {
    ran = reporter.run_export(owner, &job);
  }
  job.close();
  return ran;
}
