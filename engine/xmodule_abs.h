// The frame of the engine's module, the engine's view of one installation: XModule_abs_ini (the
// queues of error and suspended messages that the next page shows, the fatal report, the start-up
// error page) and XModule_abs (code-page converter, talk tables, log, folders and addresses).
// The setup file that gives the values is read by XModule_abs_default (engine/setup_file.h); the
// desktop program's module is brz9_2007_module (engine/brz9_2007_module.h).
#ifndef BRZ_ENGINE_XMODULE_ABS_H_
#define BRZ_ENGINE_XMODULE_ABS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <functional>
#include <map>
#include <set>

#include "html/guide_tree_cell.h"
#include "html/page_services.h"
#include "text/queued_messages.h"
#include "lexicon/talk_import.h"

class ConvertText_abs;
class LangManager;
class talk3;

// Size of the folder, file and address buffers the module fills (paths of up to 259 characters).
inline constexpr int kModuleBufferSize = 260;

// The mail transport of fatal reports: sends one plain-text message; false on failure. The shell
// installs it; without one no mail is sent.
using FatalMailSender = bool (*)(const char* mail_domain, const char* sender, const char* recipient,
                                 const char* subject, const char* body);
// Installs the sender (null: none); gives the one installed before.
FatalMailSender SetFatalMailSender(FatalMailSender sender);

// Logs one line "<name> = <value>", the value formatted from the format and the values into 1,024
// bytes (a longer value is cut). A format longer than 1,000 characters, or a single "%s" value
// longer than 1,000 characters, is logged as the value "HUGE DATA".
void LogValue(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));

class XModule_abs_ini {
 public:
  static constexpr int32_t kMaxMessages = 64;  // entries of each list; further ones are dropped

  // Keeps a copy of the startup folder, empties both lists and adds the error
  // "the startup folder - " joined with the folder (language 2).
  explicit XModule_abs_ini(const char* startup_folder);
  // Clears the messages (without the note).
  virtual ~XModule_abs_ini();
  XModule_abs_ini(const XModule_abs_ini&) = delete;
  XModule_abs_ini& operator=(const XModule_abs_ini&) = delete;

  // The module's name ("brz9" for the desktop module).
  virtual const char* module_name() = 0;
  // Deletes every error and suspended message and both current ones; with add_note, then adds the
  // error "no errors!" (language 2) as the first entry.
  virtual void clear_messages(bool add_note);
  // The module is usable (the setup file was read). The base is true.
  virtual bool is_ok();
  // [DEFAULTS] eMail_DomainName and def_support_EMail; null when not known.
  virtual const char* mail_domain();
  virtual const char* support_email();
  // The fatal report: a mail to the support address (when both mail settings and a sender are
  // there) and a report file "<fatal log>/fatal/yyyy-mm-dd(hh-mm-ss).err" (UTC; a name taken
  // already gets "-1" ... "-9" before ".err"; dropped after 10 tries or without a fatal log root).
  virtual void fatal_error(const char* text);
  // fatal_error of prefix and text joined (a null counts as empty).
  virtual void fatal_error_with(const char* prefix, const char* text);
  // Copies [DEFAULTS] mount_pt_fatal_log into buffer (kModuleBufferSize bytes); false when empty.
  virtual bool fatal_log_folder(char* buffer);

  // Appends to the error list when the text is not null; the 65th entry is dropped.
  void add_error_message(uint8_t language, const char* text);
  // add_error_message of the two texts joined (a null counts as empty).
  void add_error_joined(uint8_t language, const char* first, const char* second);
  // Appends to the suspended-message list, as add_error_message.
  void add_suspended_message(uint8_t language, const char* text);
  // Replace the current error or suspended message (a null text removes it).
  void set_error_message(uint8_t language, const char* text);
  void set_suspended_message(uint8_t language, const char* text);

  // The lists: index of the last entry (-1 when empty) and the entry at an index (null outside).
  int32_t last_error_index() const { return last_error_; }
  const one_ErrorMessage* error_at(int32_t index) const;
  int32_t last_suspended_index() const { return last_suspended_; }
  const one_SuspendedMessage* suspended_at(int32_t index) const;
  // The current error and suspended messages (null when none).
  const one_ErrorMessage* current_error() const { return error_.get(); }
  const one_SuspendedMessage* current_suspended() const { return suspended_.get(); }
  const char* startup_folder() const { return startup_folder_.get(); }
  // Whether a page has messages of the module to show: a current error or suspended message, an
  // error after the list's first entry (the note), or a suspended one.
  bool has_page_messages() const;

  // The start-up error page: every error of the list, as HTML (texts escaped; with a
  // "Content-type: text/html" header on standard output) or as plain text (texts separated by
  // CR LF CR LF, the first by CR LF), written to the named file (created) or, without a name, to
  // standard output. False when the named file cannot be created.
  bool write_error_page(bool as_html, const char* file_name);

 private:
  std::unique_ptr<char[]> startup_folder_;
  std::unique_ptr<one_SuspendedMessage> suspended_;
  std::unique_ptr<one_SuspendedMessage> suspended_list_[kMaxMessages];
  int32_t last_suspended_ = -1;
  std::unique_ptr<one_ErrorMessage> error_;
  std::unique_ptr<one_ErrorMessage> error_list_[kMaxMessages];
  int32_t last_error_ = -1;
};

// The values of the setup file's [DEFAULTS] that XModule_abs answers from.
enum class ModuleSetting : int {
  kMailDomain,      // eMail_DomainName
  kSupportEmail,    // def_support_EMail
  kHomeIp,          // home_IP
  kHomeUrl,         // home_URL
  kHomeUrlWithProtocol,  // home_URL_with_protocol
  kHomeUrlFolder,   // home_URL_Folder
  kUsers,           // mount_pt_users
  kDayTemp,         // mount_pt_day_temp
  kLog,             // mount_pt_log
  kDayLog,          // mount_pt_day_log
  kFatalLog,        // mount_pt_fatal_log
  kTalk,            // mount_pt_talk
  kPatterns,        // mount_pt_patterns
  kTemp,            // temp (the folder of page files)
  kLangs,           // langs
};

class XModule_abs : public XModule_abs_ini,
                    public page_module_abs,
                    public talk3_module_abs,
                    public guide_file_url_abs {
 public:
  // Makes the code-page converter.
  explicit XModule_abs(const char* startup_folder);
  // Deletes the talk tables (logging "delete talk >>>" and "delete talk <<<") and the converter.
  ~XModule_abs() override;

  // The converter (a LangManager).
  ConvertText_abs* text_converter() override;
  LangManager* lang_manager() { return converter_.get(); }

  // [DEFAULTS] values; never null ("" when not set).
  virtual const char* home_ip();
  // home_URL_with_protocol when with_protocol, else home_URL.
  const char* home_url(bool with_protocol) override;
  // The home address with protocol.
  const char* base_url() override;
  // "lib".
  void lib_folder_name(char* buffer) override;
  // "lib" and "default.css".
  void css_file(char* folder, char* file) override;
  // home_URL_Folder.
  const char* home_folder() override;
  // mount_pt_log, "/log/", the module name (null: its own) and ".log"; false when mount_pt_log is
  // empty or the name does not fit the buffer (kModuleBufferSize bytes).
  virtual bool log_file_name(char* buffer, const char* module);
  // Makes that file the log file.
  virtual void open_log(const char* module);
  // One line in the log file.
  virtual void log(const char* text);
  // mount_pt_users, mount_pt_day_temp.
  virtual const char* users_folder();
  virtual const char* day_temp_folder();
  // Copy mount_pt_log, mount_pt_day_log, mount_pt_talk, mount_pt_patterns into buffer
  // (kModuleBufferSize bytes); false when empty.
  virtual bool log_folder(char* buffer);
  virtual bool day_log_folder(char* buffer);
  bool talk_folder(char* buffer) override;
  virtual bool patterns_folder(char* buffer);
  // "Scripts".
  virtual const char* scripts_folder_name();
  // The first call fixes the URL root (the text, else the home address with protocol).
  virtual void set_url_root(const char* root);
  // The URL root, "/", the folder, "/" and the file, in the module's result buffer; the guide
  // cells address their pictures through it.
  const char* file_url(const char* file, const char* folder) override;

  void fatal_error(const char* text) override { XModule_abs_ini::fatal_error(text); }
  void fatal_error_with(const char* prefix, const char* text) override {
    XModule_abs_ini::fatal_error_with(prefix, text);
  }

  // The current error message; null when there is none.
  const one_ErrorMessage* error_messages() const { return current_error(); }
  // Records a text id missing from the talk tables in "<mount_pt_talk>/talk/<module>_<ll>.txt" as
  // "<id> [<ll>] <text>" CR LF ("<UNKNOWN TALK>" without a text), unless the id is listed there.
  // The module reads each file once and remembers the ids it lists: an id found listed or written
  // once is not looked for in the file again, and an id not known listed costs one reading of
  // what others added to the file since.
  void log_missing_talk(const char* id, uint8_t language, const char* text);
  // The engine's own script address in the module's buffer: with with_home the own address root
  // (own_address_root), then "/", "Scripts", "/", the script name (null: the module name), ".exe".
  const char* script_url(const char* script, bool with_home);
  // script_url for the module's own name: the target of every link and form of the pages.
  const char* own_script_url(bool with_home) override;
  // The module's talk tables over mount_pt_talk followed by "/talk", made on first use; null when
  // mount_pt_talk is not set.
  talk3* talk_tables();

 protected:
  // A [DEFAULTS] value; the base has none ("").
  virtual const char* setting(ModuleSetting which);
  // The start of the own script address: the home address with protocol.
  virtual const char* own_address_root();

 private:
  // Copies a [DEFAULTS] value into a buffer of kModuleBufferSize bytes; false when it is empty.
  bool copy_setting(ModuleSetting which, char* buffer);

  std::unique_ptr<LangManager> converter_;
  std::unique_ptr<talk3> talk_;
  // The missing talk ids known to be listed (log_missing_talk), by the file that lists them, and
  // for each language the file its ids go to, with the talk folder and module name it was made of.
  using IdSet = std::set<std::string, std::less<>>;
  // The ids a file lists, as far as it was read.
  struct TalkList {
    IdSet ids;
    int32_t read_to = 0;
  };
  using ListedTalks = std::map<std::string, TalkList, std::less<>>;
  struct TalkFileOf {
    std::string root;
    std::string module;
    ListedTalks::iterator listed;
  };
  ListedTalks listed_talks_;
  std::map<uint8_t, TalkFileOf> talk_files_;
  std::unique_ptr<char[]> url_root_;
  std::unique_ptr<char[]> file_url_;
  std::unique_ptr<char[]> script_url_;
};

#endif  // BRZ_ENGINE_XMODULE_ABS_H_
