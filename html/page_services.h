// What the page writers need of the layers above them: the module (addresses, style sheet, fatal
// report, converter), the session user (token, block pool, charset, fonts, translation), the site
// (main form, swap items, state fields, command scripts, zone hooks) and the partial-page project
// and its handlers. The engine, the user objects and the site implement these interfaces.
#ifndef BRZ_HTML_PAGE_SERVICES_H_
#define BRZ_HTML_PAGE_SERVICES_H_

#include <cstdint>

class ConvertText_abs;
class ExDBSet;
class HTML_Sream;
class OutputSream;
class htm_SWAP_FORM_abs;
class htm_SWAP_ansver;
class htm_SWAP_id;
class htm_SWAP_item_abs;

// Size of the folder and file buffers filled by page_module_abs::css_file and lib_folder_name.
inline constexpr int kPageFolderNameSize = 260;
// Size of the face and size buffers filled by the font settings.
inline constexpr int kFontTextSize = 256;
// Size of the size-list and element-list buffers filled by the font settings.
inline constexpr int kFontListSize = 128;

// The module as the page writers see it.
class page_module_abs {
 public:
  // The module's code-page converter; null when it has none.
  virtual ConvertText_abs* text_converter() = 0;
  // The home address with protocol when the flag is set, else without; never null.
  virtual const char* home_url(bool with_protocol) = 0;
  // The base address of the page's style sheet; never null.
  virtual const char* base_url() = 0;
  // The folder of the home address on disc ([DEFAULTS] home_URL_Folder); never null.
  virtual const char* home_folder() = 0;
  // Copies the script folder name ("lib") into buffer (kPageFolderNameSize bytes).
  virtual void lib_folder_name(char* buffer) = 0;
  // Copies the style-sheet folder and file names into the buffers (kPageFolderNameSize bytes each).
  virtual void css_file(char* folder, char* file) = 0;
  // The engine's own script address (with the home address when the flag is set); the target of
  // every form and link of a page; never null.
  virtual const char* own_script_url(bool with_home) = 0;
  // The module's fatal-error report of a text, and of a prefix and a text joined.
  virtual void fatal_error(const char* text) = 0;
  virtual void fatal_error_with(const char* prefix, const char* text) = 0;

 protected:
  ~page_module_abs() = default;
};

// The session user as the page writers see it.
class page_user_abs {
 public:
  // The session token (request field SSr); never null.
  virtual const char* session_code() = 0;
  // The user's pool of scratch blocks; pages and text chains borrow their blocks there.
  virtual ExDBSet* block_pool() = 0;
  // The page charset text, or null for UTF-8 (the desktop user always gives null).
  virtual const char* non_utf8_requests() = 0;
  // Copies the user's font face and size into the buffers (kFontTextSize bytes each); true.
  virtual bool font_settings(char* face, char* size) = 0;
  // Copies a text written in Russian into destination (size bytes), translated into the user's
  // interface language when needed.
  virtual void translate_text(char* destination, int32_t size, const char* text, uint8_t language) = 0;
  // The session's folder (frame files of the session go there); null when the user has none.
  virtual const char* tmp_folder() { return nullptr; }

 protected:
  ~page_user_abs() = default;
};

// The site as its pages see it.
class page_site_abs {
 public:
  virtual page_module_abs* module() = 0;
  virtual page_user_abs* user() = 0;
  // The site's main form "frm_brz" (owned by the site).
  virtual htm_SWAP_FORM_abs* page_form() = 0;
  // The swap item of a zone name (not owned; it lives until the site resets its zones), or null.
  virtual htm_SWAP_item_abs* get_swap_item(const char* name) = 0;
  // Puts the request state fields into the system hidden fields; true.
  virtual bool write_state_fields() = 0;
  // Writes into script (size bytes) the onClick script that submits the form "frm_brz" with the
  // command as usr_data: through the hidden frame when partial, else for a whole new page; with
  // the confirm flag it asks first. False when it does not fit.
  virtual bool command_script(char* script, int32_t size, const char* command, bool partial,
                              bool confirm) = 0;
  // Hooks around the writing of a screen zone or table part; they do nothing unless overridden.
  virtual void ZoneWriteBegin(OutputSream* /*stream*/, const char* /*zone*/) {}
  virtual void ZoneWriteEnd(OutputSream* /*stream*/, const char* /*zone*/) {}

 protected:
  ~page_site_abs() = default;
};

// A handler of partial requests, found by its procedure label.
class htm_SWAP_process_abs {
 public:
  static constexpr int kNameSize = 32;

  // A handler of the module and user, named by name (cut to kNameSize - 1 characters).
  htm_SWAP_process_abs(page_module_abs* module, page_user_abs* user, const char* name)
      : module_(module), user_(user) {
    int n = 0;
    for (; name != nullptr && name[n] != '\0' && n < kNameSize - 1; ++n) name_[n] = name[n];
    name_[n] = '\0';
  }
  virtual ~htm_SWAP_process_abs() = default;

  // Renders the items that the request concerns into the answer; false when it failed.
  virtual bool process_item(htm_SWAP_ansver* answer, htm_SWAP_id* id) = 0;
  // Called after process_item; does nothing unless overridden.
  virtual void finish_item(htm_SWAP_ansver* /*answer*/) {}

  const char* process_name() const { return name_; }

 protected:
  page_module_abs* module_;
  page_user_abs* user_;

 private:
  char name_[kNameSize];
};

// The partial-page project: finds the handler of a procedure label and starts answers.
class htm_SWAP_project_abs {
 public:
  htm_SWAP_project_abs(page_module_abs* module, page_user_abs* user) : module_(module), user_(user) {}
  virtual ~htm_SWAP_project_abs() = default;

  // Its part of the page's head script; writes nothing unless overridden.
  virtual void spare0(OutputSream* /*stream*/) {}
  // The handler of a label (null: the default handler), or null when there is none.
  virtual htm_SWAP_process_abs* find_processor(const char* label) = 0;
  // Gives a handler from find_processor back.
  virtual void release_processor(htm_SWAP_process_abs* handler) = 0;
  // Starts the answer of a partial request.
  virtual void begin_answer(int32_t code) = 0;

 protected:
  page_module_abs* module_;
  page_user_abs* user_;
};

#endif  // BRZ_HTML_PAGE_SERVICES_H_
