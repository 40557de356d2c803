// The module frame: message queues, fatal report, start-up error page, folders, addresses, the
// log, the talk tables and the record of missing talk ids.
#include "engine/xmodule_abs.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "html/html_escape.h"
#include "platform/file_system.h"
#include "storage/file_functions.h"
#include "text/code_page_converter.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "lexicon/talk3.h"
#include "lexicon/text_or_stdout.h"

namespace fs = brz::fs;

namespace {

// While this is null, fatal_error sends no mail and only tries to write its report file.
FatalMailSender g_mail_sender = nullptr;

constexpr uint8_t kEnglish = 2;
constexpr size_t kLogValueSize = 1024;
// A longer text is logged as "HUGE DATA"; the limit lies below kLogValueSize, so a plain text that
// passes it is logged uncut.
constexpr size_t kHugeData = 1000;
constexpr size_t kMissingTalkLine = 4096;

std::string Joined(const char* a, const char* b) {
  std::string text = a != nullptr ? a : "";
  if (b != nullptr) text += b;
  return text;
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Copies text into a new buffer of kModuleBufferSize bytes made on first use.
char* ModuleBuffer(std::unique_ptr<char[]>* buffer) {
  // The trailing () fills the new buffer with zero bytes, so it reads as the empty text before the
  // first write. Later calls give the same memory again.
  if (*buffer == nullptr) buffer->reset(new char[kModuleBufferSize]());
  return buffer->get();
}

// The id a line of a missing-talk file lists: the text before its first blank, within the line's
// first kMissingTalkLine bytes.
std::string ListedId(std::string_view line) {
  line = line.substr(0, kMissingTalkLine);
  // A line without a blank is taken whole, because find then gives npos and substr runs to the
  // end.
  return std::string(line.substr(0, line.find(' ')));
}

}  // namespace

FatalMailSender SetFatalMailSender(FatalMailSender sender) {
  // The old sender is handed back so that a caller can put it in place again later.
  FatalMailSender previous = g_mail_sender;
  g_mail_sender = sender;
  return previous;
}

void LogValue(const char* name, const char* format, ...) {
  char value[kLogValueSize];
  if (format == nullptr) format = "";
  bool huge = std::strlen(format) > kHugeData;
  // Only the exact format "%s" has its argument measured, since only there is the argument known
  // to be one text. Other formats are simply cut by vsnprintf at 1023 bytes.
  if (!huge && std::strcmp(format, "%s") == 0) {
    va_list probe;
    // Reading an argument uses up the list, so this look ahead has a va_list of its own and the
    // formatting below starts a new one.
    va_start(probe, format);
    const char* text = va_arg(probe, const char*);
    va_end(probe);
    huge = text != nullptr && std::strlen(text) > kHugeData;
  }
  if (huge) {
    StrCheckCopy(value, "HUGE DATA", sizeof(value));
  } else {
    va_list values;
    va_start(values, format);
    std::vsnprintf(value, sizeof(value), format, values);
    va_end(values);
  }
  std::string line = Joined(name, " = ");
  line += value;
  Brz_WriteToLogFile(line.c_str());
}

// --- XModule_abs_ini ---

XModule_abs_ini::XModule_abs_ini(const char* startup_folder) {
  const char* folder = OrEmpty(startup_folder);
  size_t length = std::strlen(folder);
  // The object keeps its own copy, so the caller's text need not outlive the constructor.
  startup_folder_.reset(new char[length + 1]);
  std::memcpy(startup_folder_.get(), folder, length + 1);
  // This note takes index 0 of the error list, which is why has_page_messages counts errors from
  // index 1.
  add_error_joined(kEnglish, "the startup folder - ", folder);
}

// Named with its class, the call runs this version, whatever a derived class may define. No note
// is added, as the lists are about to go.
XModule_abs_ini::~XModule_abs_ini() { XModule_abs_ini::clear_messages(false); }

void XModule_abs_ini::clear_messages(bool add_note) {
  for (auto& entry : error_list_) entry.reset();
  for (auto& entry : suspended_list_) entry.reset();
  // Both counters hold the index of the last entry, not a number of entries, so -1 stands for an
  // empty list.
  last_error_ = -1;
  last_suspended_ = -1;
  error_.reset();
  suspended_.reset();
  if (add_note) add_error_message(kEnglish, "no errors!");
}

bool XModule_abs_ini::is_ok() { return true; }
const char* XModule_abs_ini::mail_domain() { return nullptr; }
const char* XModule_abs_ini::support_email() { return nullptr; }
bool XModule_abs_ini::fatal_log_folder(char* buffer) {
  if (buffer != nullptr) buffer[0] = '\0';
  return false;
}

void XModule_abs_ini::add_error_message(uint8_t language, const char* text) {
  // A message beyond kMaxMessages is dropped silently and the earlier ones stay. As null texts are
  // refused too, the entries 0 to last_error_ are all set, and write_error_page uses them without
  // a null check.
  if (text == nullptr || last_error_ + 1 >= kMaxMessages) return;
  error_list_[++last_error_] = std::make_unique<one_ErrorMessage>(language, text);
}

void XModule_abs_ini::add_error_joined(uint8_t language, const char* first, const char* second) {
  add_error_message(language, Joined(first, second).c_str());
}

void XModule_abs_ini::add_suspended_message(uint8_t language, const char* text) {
  if (text == nullptr || last_suspended_ + 1 >= kMaxMessages) return;
  suspended_list_[++last_suspended_] = std::make_unique<one_SuspendedMessage>(language, text);
}

void XModule_abs_ini::set_error_message(uint8_t language, const char* text) {
  // This is the single message beside the list: a new text replaces the one before, and null
  // removes it.
  error_.reset(text != nullptr ? new one_ErrorMessage(language, text) : nullptr);
}

void XModule_abs_ini::set_suspended_message(uint8_t language, const char* text) {
  suspended_.reset(text != nullptr ? new one_SuspendedMessage(language, text) : nullptr);
}

const one_ErrorMessage* XModule_abs_ini::error_at(int32_t index) const {
  // The upper bound is last_error_, not the array size, so an index past the last message gives
  // null.
  return index >= 0 && index <= last_error_ ? error_list_[index].get() : nullptr;
}

const one_SuspendedMessage* XModule_abs_ini::suspended_at(int32_t index) const {
  return index >= 0 && index <= last_suspended_ ? suspended_list_[index].get() : nullptr;
}

bool XModule_abs_ini::has_page_messages() const {
  // The error list counts only from its second entry, because the first is the note on the startup
  // folder or "no errors!". The suspended list has no such note, so its index 0 already counts.
  return error_ != nullptr || suspended_ != nullptr || last_error_ >= 1 || last_suspended_ >= 0;
}

void XModule_abs_ini::fatal_error_with(const char* prefix, const char* text) {
  fatal_error(Joined(prefix, text).c_str());
}

void XModule_abs_ini::fatal_error(const char* text) {
  const char* domain = mail_domain();
  const char* support = support_email();
  const bool mail_set = domain != nullptr && domain[0] != '\0' && support != nullptr && support[0] != '\0';
  // The mail goes out before the file work, so a missing or unwritable report folder does not hold
  // it back. The support address is passed for both address arguments.
  if (mail_set && g_mail_sender != nullptr) {
    g_mail_sender(domain, support, support, "BRZx FATAL ERROR!", OrEmpty(text));
  }
  char root[kModuleBufferSize];
  // The base version of fatal_log_folder gives false, so a module that does not override it leaves
  // only this log line.
  if (!fatal_log_folder(root)) {
    Brz_WriteToLogFile("fatal report dropped: no mount_pt_fatal_log");
    return;
  }
  std::string folder = fs::JoinPath(root, "fatal");
  if (!fs::MakeFolder(folder.c_str())) {
    Brz_WriteToLogFile(("fatal report dropped: can't create " + folder).c_str());
    return;
  }
  std::string body = "module: ";
  body += OrEmpty(module_name());
  body += "\r\n\r\n";
  body += OrEmpty(text);
  body += "\r\n\r\n";
  body += "mail to: ";
  body += OrEmpty(support);
  body += "\r\n";
  // Up to ten names are tried: the first has no suffix, the others end in "-1" to "-9". The clock
  // is read anew each time, so the time in the name may move on between attempts.
  for (int attempt = 0; attempt < 10; ++attempt) {
    uint16_t year, month, day, hour, minute, second;
    Brz_GetCurDateAndTime(&year, &month, &day, &hour, &minute, &second);
    char suffix[8] = "";
    if (attempt > 0) std::snprintf(suffix, sizeof(suffix), "-%d", attempt);
    char name[kModuleBufferSize + 64];
    std::snprintf(name, sizeof(name), "%s/%.4d-%.2d-%.2d(%.2d-%.2d-%.2d)%s.err", folder.c_str(), year,
                  month, day, hour, minute, second, suffix);
    // Creating the file exclusively keeps a second report of the same second from overwriting the
    // first; it takes the next suffix instead.
    int fd = fs::CreateExclusive(name);
    if (fd < 0) continue;
    bool written = fs::Write(fd, body.data(), body.size()) == static_cast<int64_t>(body.size());
    fs::Close(fd);
    if (written) return;
    // An incomplete report is removed before the next name is tried, so a failed write leaves no
    // half file under a valid name.
    fs::RemoveEntry(name);
  }
  Brz_WriteToLogFile("fatal report dropped: no report file could be created");
}

bool XModule_abs_ini::write_error_page(bool as_html, const char* file_name) {
  FileHandle file = kNoFile;
  if (file_name != nullptr) {
    // Without a file name the handle stays kNoFile, which further down selects standard output and
    // the CGI header.
    file = FileCreate(file_name);
    if (file == kNoFile) return false;
  }
  std::string page;
  const std::string module = OrEmpty(module_name());
  if (as_html) {
    // The header and its blank line are meant for the web server reading standard output; in a
    // file they would show up as page text.
    if (file == kNoFile) page += "Content-type: text/html\n\n";
    page += "<HTML><HEAD><TITLE>XModule error!</TITLE></HEAD>";
    page += "<BODY BGCOLOR='#FFFFFF' LEFTMARGIN='40' TOPMARGIN='40'>";
    page += "<h2>";
    page += "Problem in '" + html_escape(HtmlEscape::kHtmlText, module.c_str()) + "' startup process!";
    page += "</h2>";
    page += "<ul>";
    for (int32_t i = 0; i <= last_error_; ++i) {
      page += "<li>";
      // Messages may hold paths and other free text, so they are escaped to keep '<' and '&' from
      // being read as markup.
      page += html_escape(HtmlEscape::kHtmlText, error_list_[i]->text());
    }
    page += "</ul>";
    page += "...verify setup file(s) or call technical support...";
    page += "</BODY>";
  } else {
    page += "Problem in '" + module + "' startup process!";
    page += "\r\n";
    for (int32_t i = 0; i <= last_error_; ++i) {
      page += OrEmpty(error_list_[i]->text());
      page += "\r\n\r\n";
    }
    page += "...verify setup file(s) or call technical support...";
    page += "\r\n\r\n";
  }
  WriteTextOrStdout(file, page.c_str());
  FileClose(file);
  return true;
}

// --- XModule_abs ---

XModule_abs::XModule_abs(const char* startup_folder)
    : XModule_abs_ini(startup_folder), converter_(std::make_unique<LangManager>()) {}

XModule_abs::~XModule_abs() {
  // The tables are released here by hand so that the two log lines enclose their destruction; left
  // to the member destructors, it would come after this body.
  if (talk_ != nullptr) {
    Brz_WriteToLogFile("delete talk >>>");
    talk_.reset();
    Brz_WriteToLogFile("delete talk <<<");
  }
}

ConvertText_abs* XModule_abs::text_converter() { return converter_.get(); }

// With this default every setting reads as not set: the folder getters give false or the empty
// text until a derived class supplies values.
const char* XModule_abs::setting(ModuleSetting) { return ""; }

bool XModule_abs::copy_setting(ModuleSetting which, char* buffer) {
  const char* value = OrEmpty(setting(which));
  // A null buffer is allowed and only asks whether the setting has a value.
  if (buffer == nullptr) return value[0] != '\0';
  StrCheckCopy(buffer, value, kModuleBufferSize);
  return value[0] != '\0';
}

const char* XModule_abs::home_ip() { return OrEmpty(setting(ModuleSetting::kHomeIp)); }

const char* XModule_abs::home_url(bool with_protocol) {
  return OrEmpty(setting(with_protocol ? ModuleSetting::kHomeUrlWithProtocol : ModuleSetting::kHomeUrl));
}

// The class name in the call fixes it to this version of home_url, even where a derived class has
// its own.
const char* XModule_abs::base_url() { return XModule_abs::home_url(true); }

void XModule_abs::lib_folder_name(char* buffer) { StrCheckCopy(buffer, "lib", kModuleBufferSize); }

void XModule_abs::css_file(char* folder, char* file) {
  StrCheckCopy(folder, "lib", kModuleBufferSize);
  StrCheckCopy(file, "default.css", kModuleBufferSize);
}

const char* XModule_abs::home_folder() { return OrEmpty(setting(ModuleSetting::kHomeUrlFolder)); }

bool XModule_abs::log_file_name(char* buffer, const char* module) {
  // The buffer is emptied first, so it holds a valid text on both false returns. It must not be
  // null.
  buffer[0] = '\0';
  const char* root = OrEmpty(setting(ModuleSetting::kLog));
  if (root[0] == '\0') return false;
  std::string name = std::string(root) + "/log/" + OrEmpty(module != nullptr ? module : module_name()) + ".log";
  // A path that does not fit with its NUL is refused instead of cut, because a cut path would name
  // a different file.
  if (name.size() >= static_cast<size_t>(kModuleBufferSize)) return false;
  StrCheckCopy(buffer, name.c_str(), kModuleBufferSize);
  return true;
}

void XModule_abs::open_log(const char* module) {
  char name[kModuleBufferSize];
  // Without a log setting the current log file stays in use.
  if (!log_file_name(name, module)) return;
  Brz_SetLogFile(name);
}

void XModule_abs::log(const char* text) { Brz_WriteToLogFile(text); }

const char* XModule_abs::users_folder() { return OrEmpty(setting(ModuleSetting::kUsers)); }
const char* XModule_abs::day_temp_folder() { return OrEmpty(setting(ModuleSetting::kDayTemp)); }
bool XModule_abs::log_folder(char* buffer) { return copy_setting(ModuleSetting::kLog, buffer); }
bool XModule_abs::day_log_folder(char* buffer) { return copy_setting(ModuleSetting::kDayLog, buffer); }
bool XModule_abs::talk_folder(char* buffer) { return copy_setting(ModuleSetting::kTalk, buffer); }
bool XModule_abs::patterns_folder(char* buffer) { return copy_setting(ModuleSetting::kPatterns, buffer); }

const char* XModule_abs::scripts_folder_name() { return "Scripts"; }

void XModule_abs::set_url_root(const char* root) {
  // The first call decides the root; later ones change nothing, so addresses already handed out
  // keep matching new ones.
  if (url_root_ != nullptr) return;
  StrCheckCopy(ModuleBuffer(&url_root_), root != nullptr ? root : home_url(true), kModuleBufferSize);
}

const char* XModule_abs::file_url(const char* file, const char* folder) {
  // The result lives in one buffer per object: the next file_url call overwrites it, so a caller
  // that needs two addresses must copy the first.
  char* out = ModuleBuffer(&file_url_);
  const char* root = url_root_ != nullptr ? url_root_.get() : "";
  // Joined by copies, not formatted: pages ask for one for every picture.
  JoinStrings(out, kModuleBufferSize, root, "/", folder);
  // The second join starts on the NUL of the first and gets only the room left. With an empty
  // root, folder "img" and file "a.gif", used is 4 and the result is "/img/a.gif".
  const size_t used = std::strlen(out);
  JoinStrings(out + used, kModuleBufferSize - used, "/", file, nullptr);
  return out;
}

const char* XModule_abs::own_address_root() { return home_url(true); }

const char* XModule_abs::script_url(const char* script, bool with_home) {
  char* out = ModuleBuffer(&script_url_);
  // A null script stands for the module's own name. Without the home part the address begins with
  // '/', as in "/Scripts/name.exe".
  std::snprintf(out, kModuleBufferSize, "%s/%s/%s.exe", with_home ? OrEmpty(own_address_root()) : "",
                scripts_folder_name(), OrEmpty(script != nullptr ? script : module_name()));
  return out;
}

const char* XModule_abs::own_script_url(bool with_home) { return script_url(nullptr, with_home); }

talk3* XModule_abs::talk_tables() {
  if (talk_ == nullptr) {
    char root[kModuleBufferSize];
    // The tables are made on first use. When no talk folder is set nothing is stored, so the next
    // call tries again.
    if (!talk_folder(root)) return nullptr;
    talk_ = std::make_unique<talk3>(fs::JoinPath(root, "talk").c_str(), module_name());
  }
  return talk_.get();
}

void XModule_abs::log_missing_talk(const char* id, uint8_t language, const char* text) {
  char root[kModuleBufferSize];
  if (id == nullptr || !talk_folder(root)) return;
  // Pages ask for the same missing ids every time: the file's name is made once a language (again
  // when the talk folder or the module's name changes) and the ids are looked up without a copy.
  const char* module = OrEmpty(module_name());
  auto named = talk_files_.find(language);
  // The cached name is good only while root and module are unchanged; otherwise it is built again
  // and replaces the entry of this language.
  if (named == talk_files_.end() || named->second.root != root || named->second.module != module) {
    char code[kLangShortNameSize];
    GetLangShortName(language, code);
    std::string file_name = std::string(root) + "/talk/" + module + "_" + code + ".txt";
    // try_emplace keeps a list that already exists for this file name, with its ids and read
    // position. The iterator is stored in talk_files_, so listed_talks_ must be a container whose
    // iterators survive insertion.
    auto listed_in = listed_talks_.try_emplace(std::move(file_name)).first;
    named = talk_files_.insert_or_assign(language, TalkFileOf{root, module, listed_in}).first;
  }
  TalkList& list = named->second.listed->second;
  // This is the usual way out: an id already known costs no file access.
  if (list.ids.find(std::string_view(id)) != list.ids.end()) return;
  const std::string& name = named->second.listed->first;
  FileHandle file = fs::ExistsExact(name.c_str()) ? FileOpenExisting(name.c_str(), 0, 0) : FileCreate(name.c_str());
  if (file == kNoFile) return;
  // What the file gained since it was last read (all of it when it was cut meanwhile): each line
  // lists the id before its first blank.
  const int32_t end = FileSeekEnd(file);
  // A file shorter than the part already read was cut or replaced, so reading starts over at 0.
  // The ids gathered before stay in the set.
  if (end < list.read_to) list.read_to = 0;
  if (end > list.read_to && FileSeek(file, list.read_to) == list.read_to) {
    std::string gained(static_cast<size_t>(end - list.read_to), '\0');
    size_t read = 0;
    // FileRead may give fewer bytes than asked for, so the loop goes on until the block is full or
    // a read gives 0 or less. Only the bytes really read are parsed.
    for (int32_t got; read < gained.size() &&
                      (got = FileRead(file, gained.data() + read, static_cast<uint32_t>(gained.size() - read))) > 0;) {
      read += static_cast<size_t>(got);
    }
    const std::string_view text(gained.data(), read);
    size_t start = 0;
    for (size_t stop; (stop = text.find_first_of("\r\n", start)) != std::string_view::npos; start = stop + 1) {
      // The "\r\n" at a line's end counts as two line ends with an empty piece between them, which
      // this test skips.
      if (stop > start) list.ids.emplace(ListedId(text.substr(start, stop - start)));
    }
    // start lies just behind the last line end. With read_to 100 and 50 new bytes whose last line
    // end is at offset 39, start is 40 and read_to becomes 140; the 10 bytes after it are not
    // counted as read.
    list.read_to += static_cast<int32_t>(start);
    // A last line without its end may still be being written: it is read again next time.
    const std::string_view rest = text.substr(start);
    // The unfinished line counts only when a blank shows that its id is complete; otherwise half
    // an id could enter the set.
    if (rest.substr(0, kMissingTalkLine).find(' ') != std::string_view::npos) list.ids.emplace(ListedId(rest));
  }
  // The id is looked up again because the lines just read may have brought it, for instance from
  // an earlier run.
  bool listed = list.ids.find(std::string_view(id)) != list.ids.end();
  if (!listed) {
    char code[kLangShortNameSize];
    GetLangShortName(language, code);
    std::string entry = std::string(id) + " [" + code + "] " + (text != nullptr ? text : "<UNKNOWN TALK>") + "\r\n";
    const int32_t at = FileSeekEnd(file);
    listed = at >= 0 &&
             FileWrite(file, entry.data(), static_cast<uint32_t>(entry.size())) == static_cast<int32_t>(entry.size());
    // The position moves past the new entry only when that entry directly follows the part already
    // read. If an unfinished line lies between, read_to stays and the next pass reads both.
    if (listed && at == list.read_to) list.read_to += static_cast<int32_t>(entry.size());
  }
  FileClose(file);
  // The id is remembered only once it stands in the file, so after a failed write the next call
  // tries again.
  if (listed) list.ids.emplace(id);
}
