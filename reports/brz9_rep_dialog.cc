// The set-up dialog frame: the dialog procedure, the start, pages, common buttons and zoom.
#include "reports/brz9_rep_dialog.h"

#include <cstring>
#include <memory>

#include "reports/print_dc.h"
#include "text/translit.h"
#include "users/usr_talk_access.h"

namespace {

// Runs a set-up dialog from its first message to its closing button. The dialog procedure ties the
// window to its dialog object at WM_INITDIALOG; from then on dialog_message serves the shared
// buttons and tab changes and offers other messages to the derived class through on_message.
// on_init_dialog has to come first, as it fills the page lists and the last page number that
// show_page works from. While busy_ is set, on_message is held back, so filling controls does not
// look like user input. The dialog kept here is a separate route, used for painting the preview.
brz9_rep_DIALOG_process_abs* g_current = nullptr;

std::string transliterated(const char* text, uint8_t language) {
  // Leaves room for four output bytes for each input byte, plus 16 that also cover the terminator
  // of an empty text.
  std::unique_ptr<char[]> latin(new char[std::strlen(text) * 4 + 16]);
  Transliterate(latin.get(), text, language, 0);
  return latin.get();
}

void draw_word(print_dc* dc, const char* word) {
  dc->draw_text(10, 10, 100, 100, word, static_cast<int32_t>(std::strlen(word)), brz_rgb{});
}

}  // namespace

brz9_rep_DIALOG_process_abs* current_setup_dialog() { return g_current; }

brz9_rep_DIALOG_process_abs* set_current_setup_dialog(brz9_rep_DIALOG_process_abs* dialog) {
  brz9_rep_DIALOG_process_abs* before = g_current;
  g_current = dialog;
  return before;
}

intptr_t brz9_rep_dialog_proc(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                              intptr_t lparam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<brz9_rep_DIALOG_process_abs*>(lparam);
    window->set_user_data(dialog);
    return dialog != nullptr ? dialog->on_init_dialog(window) : 0;
  }
  auto* dialog = static_cast<brz9_rep_DIALOG_process_abs*>(window->user_data());
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG, when no object is
  // attached yet; 0 reports them as not handled.
  if (dialog == nullptr) return 0;
  return dialog->dialog_message(window, message, wparam, lparam);
}

brz9_rep_DIALOG_process_abs::brz9_rep_DIALOG_process_abs(uint8_t interface_language,
                                                         usr_TALK_access* talk)
    : interface_language_(interface_language), talk_(talk) {}

// The fallback comes back as it is, without transliteration, when there is no talk access, no key
// or no text. The language found must be asked of the same buffer the text was loaded into, since
// it decides between copying and transliterating.
std::string brz9_rep_DIALOG_process_abs::looked_up(const char* key, uint8_t language,
                                                   const char* fallback, int buffer) {
  if (talk_ == nullptr || key == nullptr || key[0] == 0) return fallback;
  const char* text = buffer == 1 ? talk_->load_text1(key, language, fallback)
                                 : talk_->load_text2(key, language, fallback);
  uint8_t found = buffer == 1 ? talk_->text1_language() : talk_->text2_language();
  if (text == nullptr) return fallback;
  return found == language ? std::string(text) : transliterated(text, found);
}

int32_t brz9_rep_DIALOG_process_abs::message_box(setup_dialog_window_abs* window,
                                                 const char* text_key, uint8_t text_language,
                                                 const char* text_default,
                                                 const char* caption_key, uint8_t caption_language,
                                                 const char* caption_default, unsigned type) {
  std::string text = looked_up(text_key, text_language, text_default, 1).substr(0, 511);
  std::string caption = looked_up(caption_key, caption_language, caption_default, 2).substr(0, 127);
  return SysMessageBox(window != nullptr ? window->handle() : nullptr, text.c_str(),
                       caption.c_str(), type);
}

void brz9_rep_DIALOG_process_abs::page_title(std::string* key, uint8_t* language,
                                             std::string* fallback, int32_t) {
  key->clear();
  *language = 18;
  fallback->clear();
}

void brz9_rep_DIALOG_process_abs::draw_error(const brz_preview_window&, print_dc* dc) {
  draw_word(dc, "error");
}

void brz9_rep_DIALOG_process_abs::draw_preview(const brz_preview_window&, print_dc* dc) {
  draw_word(dc, "preview");
}

intptr_t brz9_rep_DIALOG_process_abs::on_init_dialog(setup_dialog_window_abs* window) {
  // Kept before any hook runs, so that init_page and load_page can already use dialog_window().
  window_ = window;
  set_busy(true);
  if (const char* icon = small_icon()) window->set_icon(icon);
  set_button_texts(window);
  // Page -1 stands for the whole dialog and is set up before the single pages.
  init_page(window, -1);
  load_page(window, -1);
  // Without a tab control last_page_ stays -1, so show_page does nothing and validate and accept
  // get page -1.
  if (window->has_control(kTabsId)) {
    last_page_ = last_page();
    // pages_ has kMaxPages entries, so the highest usable page is 31.
    if (last_page_ >= kMaxPages) last_page_ = kMaxPages - 1;
    for (int32_t i = 0; i <= last_page_; ++i) {
      // Only the pointer is kept, so the id list must live as long as the dialog.
      pages_[i] = page_controls(i);
      std::string key;
      uint8_t language = 18;
      std::string fallback;
      page_title(&key, &language, &fallback, i);
      window->insert_tab(i, looked_up(key.c_str(), language, fallback.c_str(), 1), 18);
      init_page(window, i);
      load_page(window, i);
    }
    show_page(window, 0);
    // The buttons match the starting level kZoomWhole, from which there is no further zooming out.
    enable_control(window, kZoomInId, true);
    enable_control(window, kZoomOutId, false);
    enable_control(window, kZoomFullId, true);
    window->set_scroll_ranges(0, 100);
  }
  set_busy(false);
  return 1;
}

// A lower level means a larger picture, from kZoomWhole (4) down to kZoomLargest (-2). Each step
// first enables the buttons and then disables the one whose end is reached: zooming in from -1
// gives -2 and turns the zoom-in button off.
void brz9_rep_DIALOG_process_abs::zoom_command(setup_dialog_window_abs* window, int32_t id) {
  if (id == kZoomInId) {
    enable_control(window, kZoomOutId, true);
    enable_control(window, kZoomFullId, true);
    if (zoom_ > kZoomLargest) --zoom_;
    if (zoom_ == kZoomLargest) enable_control(window, kZoomInId, false);
  } else if (id == kZoomOutId) {
    enable_control(window, kZoomInId, true);
    enable_control(window, kZoomFullId, true);
    if (zoom_ < kZoomWhole) ++zoom_;
    if (zoom_ == kZoomWhole) enable_control(window, kZoomOutId, false);
  } else {
    zoom_ = 0;
    enable_control(window, kZoomInId, true);
    enable_control(window, kZoomOutId, true);
    enable_control(window, kZoomFullId, false);
  }
  refresh_preview(window);
}

intptr_t brz9_rep_DIALOG_process_abs::dialog_message(setup_dialog_window_abs* window,
                                                     uint32_t message, uintptr_t wparam,
                                                     intptr_t lparam) {
  if (message == WM_NOTIFY) {
    const auto* notify = reinterpret_cast<const dialog_notify*>(lparam);
    // The message does not end here: unless the dialog is busy, on_message sees the tab change
    // too, with the new page as the current one.
    if (notify != nullptr && notify->code == TCN_SELCHANGE) show_page(window, window->selected_tab());
  } else if (message == WM_COMMAND) {
    switch (low_word(wparam)) {
      case kOkId:
        // accept runs only after validate has agreed, and the dialog stays open if either refuses.
        if (validate(window, current_page_) && accept(window, current_page_)) window->end(kOkId);
        return 1;
      case kCancelId:
        window->end(kCancelId);
        return 1;
      case kNextId:
      case kBackId:
        if (validate(window, current_page_)) {
          // A step past the first or last page is harmless, as show_page ignores pages out of
          // range.
          show_page(window, current_page_ + (low_word(wparam) == kNextId ? 1 : -1));
        }
        return 1;
      case kZoomInId:
      case kZoomOutId:
      case kZoomFullId:
        zoom_command(window, low_word(wparam));
        return 1;
      default:
        break;
    }
  }
  // Only the derived class is shut out while busy; the shared buttons above have already been
  // served.
  if (busy_ != 0) return 0;
  return on_message(window, message, wparam, lparam, current_page_);
}

void brz9_rep_DIALOG_process_abs::show_page(setup_dialog_window_abs* window, int32_t page) {
  if (page < 0 || page > last_page_) return;
  // Must be set before show_page_controls, which picks the id list by current_page_.
  current_page_ = page;
  show_page_controls(window);
  uint8_t was_busy = busy_;
  set_busy(true);
  init_page(window, current_page_);
  // Restores the earlier state instead of clearing it: on_init_dialog calls this while busy itself
  // and must stay so until its own end.
  busy_ = was_busy;
  window->select_tab(page);
  enable_control(window, kBackId, page != 0);
  enable_control(window, kNextId, page != last_page_);
}

void brz9_rep_DIALOG_process_abs::hide_all_page_controls(setup_dialog_window_abs* window) {
  for (int32_t i = 0; i <= last_page_; ++i) {
    // A null list and a 0 id both end the loop, so pages without controls need no special case.
    for (const int32_t* id = pages_[i]; id != nullptr && *id != 0; ++id) show_control(window, *id, false);
  }
}

void brz9_rep_DIALOG_process_abs::show_page_controls(setup_dialog_window_abs* window) {
  // Hiding comes first, so a control listed on several pages ends up visible if the current page
  // lists it.
  hide_all_page_controls(window);
  if (current_page_ < 0 || current_page_ > last_page_) return;
  for (const int32_t* id = pages_[current_page_]; id != nullptr && *id != 0; ++id) {
    show_control(window, *id, true);
  }
}

void brz9_rep_DIALOG_process_abs::show_control(setup_dialog_window_abs* window, int32_t id,
                                               bool shown) {
  if (window->has_control(id)) window->show(id, shown);
}

void brz9_rep_DIALOG_process_abs::enable_control(setup_dialog_window_abs* window, int32_t id,
                                                 bool enabled) {
  if (window->has_control(id)) window->enable(id, enabled);
}

void brz9_rep_DIALOG_process_abs::refresh_preview(setup_dialog_window_abs* window) {
  if (window->has_control(kPreviewId)) window->repaint_preview();
}
