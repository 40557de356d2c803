// The window bridge: what the site asks of the main window (its controls, the database list of the
// address box, navigation, the report and print hosts, the progress window, deleting a folder
// tree). The desktop window implements it; without a window the site holds none.
#ifndef BRZ_ENGINE_WIN_SHELL_H_
#define BRZ_ENGINE_WIN_SHELL_H_

#include <cstdint>

class brz9_win_shell_abs {
 public:
  virtual ~brz9_win_shell_abs() = default;

  virtual void enable_controls() = 0;
  virtual void disable_controls() = 0;
  // Fills the address box anew from the application object's database list.
  virtual void refill_address_list() = 0;
  // Selects the first address-box entry that contains the text; null selects none.
  virtual void select_address(const char* text) = 0;
  // Told when the interface language changes; does nothing unless overridden.
  virtual void language_changed(uint8_t /*language*/) {}
  // Navigates the browser to an address.
  virtual void navigate(const char* address) = 0;
  // The export and print hosts of a list: session code, request text, on-line flag, list file,
  // list order and page.
  virtual void export_report(const char* session, const char* request, bool online,
                             const char* list_file, const char* list_order, const char* page) = 0;
  virtual void print_report(const char* session, const char* request, bool online,
                            const char* list_file, const char* list_order, const char* page) = 0;
  // Closes the main window without asking whether to exit; does nothing unless overridden.
  virtual void close_without_question() {}
  // Opens and closes the progress window (talk id of its text, type, caption, id text). While it
  // is open the window's receiver is the current SysMessage (platform/sys_message.h).
  virtual void progress_open(const char* talk_id, int32_t type, const char* caption,
                             const char* id) = 0;
  virtual void progress_close() = 0;
  // Deletes a folder tree with progress; false on failure.
  virtual bool delete_tree(const char* folder) = 0;
  // Shows the home page (the engine's home page written anew); nothing without a window.
  virtual void go_home() {}
  // Asks a localised question: the text and caption looked up by id in their languages (the
  // defaults when no table holds them), '^' a line break, in a message box of the type (MB_*,
  // platform/sys_message.h); the button pressed (IDYES, IDNO, ...). Without a window: the type's
  // default button.
  virtual int message_box(const char* /*text_id*/, uint8_t /*text_language*/, const char* /*default_text*/,
                          const char* /*caption_id*/, uint8_t /*caption_language*/,
                          const char* /*default_caption*/, unsigned /*type*/) {
    return 0;
  }
};

#endif  // BRZ_ENGINE_WIN_SHELL_H_
