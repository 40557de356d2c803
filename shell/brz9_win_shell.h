// The window bridge: what the engine asks of the main window (brz9_win_shell_abs), on the window
// through its small interface (brz_form_mng_abs and the address box, the browser and the window
// handle). The bridge keeps the address box's model, the progress dialog of the engine and the
// message box of localised questions.
#ifndef BRZ_SHELL_BRZ9_WIN_SHELL_H_
#define BRZ_SHELL_BRZ9_WIN_SHELL_H_

#include <cstdint>
#include <memory>
#include <string>

#include "engine/win_shell.h"
#include "platform/sys_message.h"
#include "shell/address_list.h"
#include "shell/brz_progress_dialog.h"

class engine_front;

// The main window's eight navigation controls, enabled and disabled together.
class brz_form_mng_abs {
 public:
  virtual ~brz_form_mng_abs() = default;
  virtual void enable_controls() = 0;
  virtual void disable_controls() = 0;
};

// What the bridge needs of the window besides its controls.
class shell_window_abs : public brz_form_mng_abs {
 public:
  // Shows the address box's model (items and selection).
  virtual void show_addresses(const address_list& list) = 0;
  // The browser goes to the address unchanged.
  virtual void load_address(const std::string& address) = 0;
  virtual WindowHandle handle() = 0;
  // The window closes after the running request without asking (an uninstall asked for it).
  virtual void close_without_question() {}
};

class brz9_win_shell : public brz9_win_shell_abs {
 public:
  brz9_win_shell(shell_window_abs* window, engine_front* engine, progress_view_abs* progress_view);

  void enable_controls() override { window_->enable_controls(); }
  void disable_controls() override { window_->disable_controls(); }
  void refill_address_list() override;
  void select_address(const char* text) override;
  void spare4() {}
  void navigate(const char* address) override;
  void go_home() override;
  void export_report(const char* session, const char* request, bool online, const char* list_file,
                     const char* list_order, const char* page) override;
  void print_report(const char* session, const char* request, bool online, const char* list_file,
                    const char* list_order, const char* page) override;
  void close_without_question() override { window_->close_without_question(); }
  void progress_open(const char* talk_id, int32_t language, const char* caption, const char* template_name) override;
  void progress_close() override;
  int message_box(const char* text_id, uint8_t text_language, const char* default_text, const char* caption_id,
                  uint8_t caption_language, const char* default_caption, unsigned type) override;
  bool delete_tree(const char* folder) override;

  address_list& addresses() { return addresses_; }
  brz_progress_dialog_ex& progress() { return progress_; }

 private:
  usr_TALK_access* talk();
  // One report of the list through the site's reporter, with the window's dialogs and progress.
  void run_report(bool print, const char* session, const char* request, bool online, const char* list_file,
                  const char* list_order, const char* page);

  shell_window_abs* window_;
  engine_front* engine_;
  progress_view_abs* progress_view_;
  address_list addresses_;
  brz_progress_dialog_ex progress_;
};

#endif  // BRZ_SHELL_BRZ9_WIN_SHELL_H_
