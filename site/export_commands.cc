// The site's export of companies: the limit of the run mode, the export list of the current list,
// the export file written through the company facade, the page command EXPORTNOW with its result
// file, and the saving of an export file under a name the user chooses.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/decod_input.h"
#include "engine/win_service.h"
#include "html/html_escape.h"
#include "html/swap_channel.h"
#include "lexicon/folder_utils.h"
#include "model/co_info.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/random_bytes.h"
#include "reports/company_export.h"
#include "reports/export_captions.h"
#include "site/brz9_2007.h"
#include "site/co_info_site_host.h"
#include "site/site_user.h"
#include "storage/coding.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"
#include "users/temp_list.h"

namespace {

inline constexpr BuiltInText kSaveExportTitle{"", "имя файла"};

// The current list as the export list reads it.
class temp_list_source : public export_list_source_abs {
 public:
  // The list is borrowed: it must stay open as long as this source is read, and whoever opened it
  // closes it.
  explicit temp_list_source(brz_list_abs* list) : list_(list) {}
  // order_count gives the last index.
  int32_t item_count() override { return list_->order_count() + 1; }
  int32_t company_at(int32_t position) override {
    const void* item = list_->order_item(position, nullptr);
    // A position without an item gives -1 instead of a company number.
    return item != nullptr ? DecodeInt32(item) : -1;
  }
  bool marked_at(int32_t position) override {
    bool mark = false;
    list_->order_item(position, &mark);
    return mark;
  }

 private:
  brz_list_abs* list_;
};

// The export's view of the site: its list, the company facade, the data language and captions.
class site_export : public export_site_abs {
 public:
  // The order of the members matters: info_ receives the address of host_, so host_ is declared,
  // and therefore built, before it.
  explicit site_export(brz9_2007* site) : site_(site), host_(site), info_(&host_, site, site->pe_store()) {}
  int32_t build_export_list(const zeq_exp_setup_diapasone& range) override {
    return site_->build_export_list(range);
  }
  int32_t next_export_company() override { return site_->next_export_company(); }
  brz9_co_info* load_export_company(int32_t number) override {
    // Every load fills the same info_ object, so a returned pointer shows the latest company only
    // and must be used up before the next call. Null means that the company could not be loaded.
    return info_.load(number, -1, -1, 0, kEvExport) ? &info_ : nullptr;
  }
  uint8_t export_language() override {
    brz9_2007_user* user = site_->request_user();
    // Without a user the language falls back to 18, the same value that open_db sets for a
    // database without several languages.
    return user != nullptr ? user->data_language() : 18;
  }
  void export_field_caption(int32_t field, uint8_t* language, std::string* caption) override {
    char text[256] = {};
    site_->field_caption(field, language, text, sizeof text);
    *caption = text;
  }

 private:
  brz9_2007* site_;
  brz9_2007_co_info_host host_;
  brz9_co_info info_;
};

// The result file of the page command (made at once): in the Internet modes its name carries a
// random part beside the tick count, so that nobody fetches another user's export by guessing it.
class export_result_file : public iframe_File {
 public:
  using iframe_File::iframe_File;
  // Replaces the file made by a name of "exp_", 16 random hexadecimal digits, 4 of the tick count
  // and ".txt" in the same folder; false (no file left) when none could be made.
  bool make_secret_name() {
    if (path_[0] != '\0') brz::fs::Delete(path_);
    // A new random name is drawn when the file could not be created, for instance because the name
    // is taken. After 16 attempts the method gives up.
    for (int attempt = 0; attempt < 16; ++attempt) {
      uint8_t secret[8];
      // Without random bytes the loop ends in failure; a name built from the tick count alone
      // would be easy to guess.
      if (!GetRandomBytes(secret, sizeof secret)) break;
      std::string name = "exp_";
      char digits[8];
      for (uint8_t byte : secret) {
        // Two digits for each byte, with a leading zero, keep the length fixed: the byte 10 gives
        // "0a", and 8 bytes give 16 digits.
        std::snprintf(digits, sizeof digits, "%.2x", byte);
        name += digits;
      }
      // The mask keeps the low 16 bits, so four digits are enough: a tick count of 0x12345 gives
      // "2345". The whole name is then 28 characters long.
      std::snprintf(digits, sizeof digits, "%.4x", static_cast<unsigned>(GetTickCount() & 0xFFFF));
      name += digits;
      name += ".txt";
      StrCheckCopy(file_name_, name.c_str(), sizeof file_name_);
      const int n = std::snprintf(path_, sizeof path_, "%s/%s/%s", local_root_, day_folder_, file_name_);
      // A path cut by the buffer ends the loop, since every other attempt would give a name of the
      // same length.
      if (n < 0 || static_cast<size_t>(n) >= sizeof path_) break;
      // The exclusive creation fails on an existing file, so another export is not overwritten.
      // The empty file is closed at once and holds the name until the export writes to its path.
      const int file = brz::fs::CreateExclusive(path_);
      if (file >= 0) {
        brz::fs::Close(file);
        return true;
      }
    }
    Brz_WriteToLogFile("export_from_form - no result file could be made");
    file_name_[0] = '\0';
    path_[0] = '\0';
    return false;
  }
};

bool internet_mode(int32_t mode) { return mode == 1 || mode == 2 || mode == 3; }

// A request field; def when it is missing.
const char* field(DecodInput* fields, const char* name, const char* def) {
  const char* value = fields != nullptr ? fields->Find(name) : nullptr;
  return value != nullptr ? value : def;
}

}  // namespace

bool brz9_2007::export_allowed(int64_t count) {
  export_list_message message;
  const bool allowed = ExportAllowed(run_mode(), count, &message);
  // The user is told only when the refusal carries a text; the result alone decides whether the
  // export may go on.
  if (!allowed && message.text != nullptr) queue_message(1, *message.text, nullptr);
  return allowed;
}

// Called back through site_export while export_companies runs: it fills export_list_ and returns
// what build gives as the first company, and next_export_company then walks on.
int32_t brz9_2007::build_export_list(const zeq_exp_setup_diapasone& range) {
  brz_list_abs* list = is_list_name(list_name()) ? open_saved_list(list_name(), false) : nullptr;
  if (list == nullptr) {
    // Without a list the previous export list is replaced by an empty one, so that
    // next_export_company cannot continue an older export.
    export_list_ = export_list();
    return -1;
  }
  temp_list_source source(list);
  export_list_message message;
  const int32_t first = export_list_.build(&source, range, run_mode(), &message);
  // The saved list is closed as soon as the export list is built. The later next() calls run
  // without it, so they must not depend on the source.
  close_saved_list(list);
  // A message can come with a usable result too; the error flag only chooses its kind, 1 for an
  // error and 2 for a notice.
  if (message.text != nullptr) queue_message(message.error ? 1 : 2, *message.text, nullptr);
  return first;
}

int32_t brz9_2007::next_export_company() { return export_list_.next(); }

int32_t brz9_2007::export_companies(const char* path, const zeq_export_setup& settings,
                                    const zeq_exp_setup_diapasone& range) {
  current_SysMessage()->PROGRESS_BAR_SET_pos(0);
  site_export site(this);
  // The writer knows the site only through site_export, and calls back for the list, each company,
  // the language and the captions. The adapter lives on the stack, so it must not be kept after
  // this call.
  const export_outcome outcome = export_companies_to_file(&site, path != nullptr ? path : "", settings, range);
  if (!outcome.done) {
    queue_message(0, kExportFailedHeadline, nullptr);
    if (outcome.error != nullptr) queue_message(1, *outcome.error, nullptr);
    return 0;
  }
  queue_message(2, kExportDone, nullptr);
  return 1;
}

int32_t brz9_2007::export_by_texts(const char* path, const char* settings_text, const char* range_text) {
  zeq_export_setup settings;
  zeq_exp_setup_diapasone range;
  // The null tests stand before the parsing, and both texts must parse before the export starts. A
  // refusal here returns 0 without queueing a message.
  if (settings_text == nullptr || range_text == nullptr || !settings.parse(settings_text) ||
      !range.parse(range_text)) {
    return 0;
  }
  return export_companies(path, settings, range);
}

void brz9_2007::set_report_list(const char* name, const char* order) {
  set_list_name(name);
  // A missing or empty order becomes "def", so the stored order is not left empty.
  StrCheckCopy(LORD_, order != nullptr && order[0] != '\0' ? order : "def", sizeof LORD_);
}

// Turns the form into settings and a range, exports into a fresh result file and delivers it by
// run mode. A failure brings the export dialog back; a success returns to the list.
bool brz9_2007::export_from_form() {
  DecodInput* fields = current_fields();
  const int32_t mode = run_mode();
  // In the Internet modes below the module's home folder (fetched through its address), else in the
  // session's folder.
  export_result_file result(module_, site_user_, internet_mode(mode));
  // The file already exists when the result object is built. In the Internet modes it must also
  // get its secret name, otherwise the export counts as having no file.
  const bool made = result.path()[0] != '\0' && (!internet_mode(mode) || result.make_secret_name());

  zeq_export_setup settings;
  settings.layout_type = 0;
  settings.fields = field(fields, "expFields", "");
  // With "yes" the delimiter that the settings start with is kept. Otherwise the user's own text
  // is taken, or a tab when the field is missing.
  if (std::strcmp(field(fields, "exp_DlmTab", ""), "yes") != 0) {
    settings.delimiter = field(fields, "exp_DlmOther", "\t");
    if (settings.delimiter.size() >= zeq_export_setup::kDelimiterSize) {
      // Cut to one less than kDelimiterSize, which leaves room for a terminating zero.
      settings.delimiter.resize(zeq_export_setup::kDelimiterSize - 1);
    }
  }
  // The form's number is stored less one: 200 becomes 199, and the missing field, read as "0",
  // becomes -1.
  settings.max_field_size = static_cast<int32_t>(ExportSettingNumber(field(fields, "expMaxSz", "0"))) - 1;
  // For these two boxes the presence of the field counts, not its value, as a browser sends a
  // check box only when it is ticked.
  settings.with_names = fields != nullptr && fields->Find("expWNames") != nullptr ? 1 : 0;
  settings.quotes = fields != nullptr && fields->Find("expCommas") != nullptr ? 1 : 0;
  const char* coding = field(fields, "exp_mode", "");
  settings.text_code = std::strcmp(coding, "uni") == 0 ? 2 : std::strcmp(coding, "dos") == 0 ? 3 : 1;
  zeq_exp_setup_diapasone range;
  const char* kind = field(fields, "expDp", "exp_List");
  range.kind = std::strcmp(kind, "exp_Sels") == 0   ? zeq_exp_setup_diapasone::kMarked
               : std::strcmp(kind, "exp_Diap") == 0 ? zeq_exp_setup_diapasone::kRange
                                                    : zeq_exp_setup_diapasone::kWholeList;
  // The user counts positions from 1, the list from 0: a range from 1 to 10 becomes 0 to 9.
  // Missing fields give 0 and 0, the first company alone.
  range.from = static_cast<int32_t>(ExportSettingNumber(field(fields, "exp_Diap_from", "1"))) - 1;
  range.to = static_cast<int32_t>(ExportSettingNumber(field(fields, "exp_Diap_to", "1"))) - 1;
  std::string settings_text;
  std::string range_text;
  // The form goes through the same texts that export_by_texts reads, so both kinds of caller pass
  // one parser and its checks.
  settings.serialize(&settings_text);
  range.serialize(&range_text);

  if (!made || export_by_texts(result.path(), settings_text.c_str(), range_text.c_str()) == 0) {
    if (made) {
      // A failed export may have left an empty or partly written file, which is removed. Without a
      // file the export did not run and queued nothing, so the other branch tells the user itself.
      brz::fs::Delete(result.path());
    } else {
      queue_message(0, kExportFailedHeadline, nullptr);
      queue_message(1, kExportNoFile, nullptr);
    }
    return show_export_setup();
  }
  if (mode == 2 || mode == 3) {
    const std::string address = result.file_url();
    // The address stands inside a quoted script string, so it is escaped for that place.
    const std::string statement =
        "brz9_IMPORT('export','" + html_escape(HtmlEscape::kJsString, address.c_str()) + "')";
    // Only a swap answer can carry a script; for another kind of page the cast gives null and no
    // script is added.
    htm_SWAP_ansver* answer = dynamic_cast<htm_SWAP_ansver*>(current_page());
    if (answer != nullptr) answer->add_script(statement.c_str(), true);
  } else if (mode == 5 || mode == 6) {
    import_download("export", result.path());
  }
  // back_to_list ends the request itself when there is a list. If not, it returns false and the
  // request must be ended here.
  if (!back_to_list()) return end_request();
  return true;
}

void brz9_2007::import_download(const char* kind, const char* path) {
  if (kind != nullptr && std::strcmp(kind, "export") == 0) save_export_as(path);
}

bool brz9_2007::save_export_as(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  char chosen[kSetupPathSize] = {};
  // False when no file was chosen; the export then stays only at its original path, and no message
  // is shown.
  if (!::ServiceChooseFile(true, 18, BuiltInTextDefault(kSaveExportTitle), chosen, sizeof chosen, "*.txt|*.txt")) {
    return false;
  }
  // The target comes first and the source second, and 0 means that the copy failed.
  if (Brz_CopyFile(chosen, path) == 0) {
    Brz_WriteToLogFile((std::string("save_export_as - the export cannot be copied to ") + chosen).c_str());
    return false;
  }
  // The chosen path is user text that goes into a page, so it is escaped first.
  if (module_ != nullptr) module_->add_suspended_message(18, html_escape(HtmlEscape::kHtmlText, chosen).c_str());
  return true;
}
