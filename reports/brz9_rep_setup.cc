// The set-up dialogs' texts, field lists, kind previews and scrolling.
#include "reports/brz9_rep_setup.h"

#include <cstring>
#include <memory>

#include "reports/brz9_printer.h"
#include "reports/drawing_functions.h"
#include "reports/layout_checker.h"
#include "reports/report_mission.h"
#include "reports/reporter.h"
#include "reports/setup_pictures.h"
#include "reports/setup_texts.h"
#include "text/translit.h"

namespace {

// Gives the set-up dialogs their texts, their two field lists and their preview. Texts are looked
// up by key with a built-in or template fallback, cut to 127 bytes and then put on the controls. A
// list button changes the lists object and remembers what to select, and init_page is then run
// again to show the result. Scrolling and zooming only change the view fields that
// draw_kind_preview reads at the next paint. The preview window's procedure reaches the dialog
// through current_setup_dialog, so that must be set while the preview is in use.
struct recipient_item {
  const char* field;
  BuiltInText caption;
};

// field_caption_of searches these names before it asks the reporter, so they win over a reporter
// field of the same name.
const recipient_item kRecipientItems[] = {
    {"fio", {"prn_fio", "Ф.И.О."}},
    {"titul", {"prn_titul", "должность"}},
    {"coname", {"prn_coname", "компания"}},
    {"text", {"prn_text", "текст"}},
};

// Strips spaces only, not tabs or line ends. In "  a b " the first kept index is 2 and the last is
// 4, so three characters, "a b", remain; a text of spaces alone gives an empty one.
std::string trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  size_t end = text.find_last_not_of(' ');
  return text.substr(start, end - start + 1);
}

int32_t clamp_percent(int32_t value) { return value < 0 ? 0 : (value > 100 ? 100 : value); }

}  // namespace

// The reporter is used already while the base is built, so it must not be null, and it must
// outlive the dialog because its pointer is kept.
brz9_rep_SETUP_abs::brz9_rep_SETUP_abs(brz9_reporter_abs* reporter)
    : brz9_rep_DIALOG_process_abs(reporter->interface_language(), reporter->talk()),
      reporter_(reporter) {}

// The job is asked of the reporter at each call and not stored. settings() and layout()
// dereference it, so they need a job to exist.
report_mission* brz9_rep_SETUP_abs::job() const { return reporter_->job(); }
rep_params_container& brz9_rep_SETUP_abs::settings() const { return job()->settings(); }
rep_params_container& brz9_rep_SETUP_abs::layout() const { return job()->layout(); }

void brz9_rep_SETUP_abs::set_button_texts(setup_dialog_window_abs* window) {
  set_text_by_key(window, kCancelId, kTextCancel);
  set_text_by_key(window, kNextId, kTextForward);
  set_text_by_key(window, kBackId, kTextBack);
}

void brz9_rep_SETUP_abs::draw_error(const brz_preview_window&, print_dc* dc) {
  // When the picture cannot be had, nothing is drawn.
  std::unique_ptr<brz_bitmap> picture = setup_picture("errdata");
  if (picture != nullptr) Brz_DrawBitmap(dc, 0, 0, *picture);
}

std::string brz9_rep_SETUP_abs::talk_text(const char* key, uint8_t language, const char* fallback) {
  return looked_up(key, language, fallback, 1);
}

std::string brz9_rep_SETUP_abs::talk_text(const BuiltInText& text) {
  return talk_text(text.id, 18, BuiltInTextDefault(text));
}

void brz9_rep_SETUP_abs::set_text_by_key(setup_dialog_window_abs* window, int32_t id,
                                         const BuiltInText& text, bool group) {
  set_text_by_key(window, id, text.id, 18, BuiltInTextDefault(text), group);
}

void brz9_rep_SETUP_abs::set_caption(setup_dialog_window_abs* window, const BuiltInText& text) {
  set_caption(window, text.id, 18, BuiltInTextDefault(text));
}

void brz9_rep_SETUP_abs::set_text_by_key(setup_dialog_window_abs* window, int32_t id,
                                         const char* key, uint8_t language, const char* fallback,
                                         bool group) {
  // The title is not a control, so the has_control test must not turn it away.
  if (id != kTitleId && !window->has_control(id)) return;
  std::string text = talk_text(key, language, fallback).substr(0, 127);
  if (id == kTitleId) {
    window->set_text(kTitleId, " " + text, 18);
  } else {
    // The spaces are added after the cut to 127, so a group text can reach 129 bytes.
    window->set_text(id, group ? " " + text + " " : text, 18);
  }
}

void brz9_rep_SETUP_abs::set_control_text(setup_dialog_window_abs* window, int32_t id,
                                          const char* key, uint8_t language, bool group) {
  if (talk() == nullptr || !window->has_control(id)) return;
  // The template's own text serves as the default. It is trimmed because set_text_by_key puts the
  // spaces of a group text back itself.
  std::string fallback = trimmed(window->template_text(id, 18)).substr(0, 127);
  set_text_by_key(window, id, key, language, fallback.c_str(), group);
}

void brz9_rep_SETUP_abs::set_control_texts(setup_dialog_window_abs* window,
                                           std::span<const keyed_control> controls) {
  for (const keyed_control& control : controls) {
    set_control_text(window, control.id, control.key, 18, control.group);
  }
}

void brz9_rep_SETUP_abs::set_caption(setup_dialog_window_abs* window, const char* key,
                                     uint8_t language, const char* fallback) {
  std::string text = talk_text(key, language, fallback).substr(0, 127);
  // The caption line is optional, while the window title gets the text in either case.
  if (window->has_control(kCaptionLineId)) window->set_text(kCaptionLineId, text, 18);
  window->set_text(kTitleId, text, 18);
}

void brz9_rep_SETUP_abs::set_text_if_changed(setup_dialog_window_abs* window, int32_t id,
                                             const std::string& text, uint8_t language) {
  if (!window->has_control(id)) return;
  // A control that already shows the text is left alone, so repeated calls do not write it again.
  if (window->text(id, language, 255) != text) window->set_text(id, text, language);
}

std::string brz9_rep_SETUP_abs::left_field_name(const two_arrays_IdsStr32_abs& lists,
                                                int32_t index) {
  char bytes[two_arrays_IdsStr32_abs::kItemSize];
  // An index the list does not accept, such as -1 for no selection, has to end in an empty name
  // and not in unpacking unset bytes.
  if (!lists.left_item(bytes, index)) return "";
  return two_arrays_IdsStr32_abs::unpack(bytes).name;
}

std::string brz9_rep_SETUP_abs::right_field_name(const two_arrays_IdsStr32_abs& lists,
                                                 int32_t index) {
  char bytes[two_arrays_IdsStr32_abs::kItemSize];
  if (!lists.right_item(bytes, index)) return "";
  return two_arrays_IdsStr32_abs::unpack(bytes).name;
}

std::string brz9_rep_SETUP_abs::field_caption_of(const char* field) {
  for (const recipient_item& item : kRecipientItems) {
    if (std::strcmp(field, item.field) == 0) {
      return talk_text(item.caption);
    }
  }
  // The language goes in as the one wanted and comes back as the one the caption is in, which
  // decides about transliteration below. A field the reporter does not know, or has no caption
  // for, is shown by its own name.
  int32_t number = reporter_->field_by_name(field);
  uint8_t language = interface_language();
  std::string caption;
  if (number < 0 || !reporter_->field_caption(number, &language, &caption)) return field;
  caption = caption.substr(0, 127);
  if (language == interface_language()) return caption;
  // The caption has been cut to 127 bytes by now, so this buffer never exceeds 127 * 4 + 16 = 524
  // bytes.
  std::unique_ptr<char[]> latin(new char[caption.size() * 4 + 16]);
  Transliterate(latin.get(), caption.c_str(), language, 0);
  return latin.get();
}

// Rebuilds both list controls from the lists object. Rows are added in index order, and
// on_list_command relies on that when it uses a selected row directly as an index into the lists.
void brz9_rep_SETUP_abs::fill_field_lists(setup_dialog_window_abs* window,
                                          two_arrays_IdsStr32_abs* lists,
                                          const char* default_fields) {
  lists->load(default_fields, ';');
  window->clear_items(kLeftListId);
  window->clear_items(kRightListId);
  for (int32_t i = 0; i <= lists->left_last(); ++i) {
    window->add_item(kLeftListId, field_caption_of(left_field_name(*lists, i).c_str()), 18);
  }
  if (lists->left_last() >= 0) {
    // The left selection is remembered by position. After a field moves right, the same position
    // selects its successor; if the remembered 5 lies beyond a last index of 3, row 3 is taken.
    if (remembered_left_ < 0) remembered_left_ = 0;
    int32_t at = remembered_left_ > lists->left_last() ? lists->left_last() : remembered_left_;
    window->select(kLeftListId, at);
  }
  for (int32_t i = 0; i <= lists->right_last(); ++i) {
    window->add_item(kRightListId, field_caption_of(right_field_name(*lists, i).c_str()), 18);
  }
  if (lists->right_last() >= 0) {
    // The right selection is remembered by name, because moving a field up or down changes its
    // index. With no name, or one no longer in the list, the first row is selected.
    int32_t at = remembered_right_.empty() ? -1 : lists->find(remembered_right_.c_str(), true);
    window->select(kRightListId, at < 0 ? 0 : at);
  }
  window->raise(kRightListId);
}

// True means the command was one of the list buttons, even if nothing was selected and so nothing
// moved. Other messages and ids give false and leave the page untouched.
bool brz9_rep_SETUP_abs::on_list_command(setup_dialog_window_abs* window, uint32_t message,
                                         uintptr_t wparam, intptr_t,
                                         two_arrays_IdsStr32_abs* lists) {
  if (message != WM_COMMAND) return false;
  int32_t id = low_word(wparam);
  int32_t right = window->has_control(kRightListId) ? window->selected(kRightListId) : -1;
  switch (id) {
    case kFieldUpId:
    case kFieldDownId:
      if (right < 0) break;
      remembered_left_ = 0;
      // The name is taken before the move, while the index still points at the chosen field; it
      // also serves as the argument of the move.
      remembered_right_ = right_field_name(*lists, right);
      if (id == kFieldUpId) {
        lists->move_up(remembered_right_.c_str());
      } else {
        lists->move_down(remembered_right_.c_str());
      }
      break;
    case kOneRightId: {
      int32_t left = window->has_control(kLeftListId) ? window->selected(kLeftListId) : -1;
      // Stored even when nothing is selected; fill_field_lists turns the -1 into the first row.
      remembered_left_ = left;
      if (left < 0) break;
      lists->move_right(left);
      lists->save();
      break;
    }
    case kOneLeftId:
      if (right < 0) break;
      remembered_left_ = 0;
      lists->move_left(right);
      lists->save();
      // The expression is reset once the last field has left the right list, just as when all of
      // them are moved left.
      if (lists->right_last() < 0) lists->reset_expression();
      break;
    case kAllRightId:
      remembered_left_ = -1;
      lists->move_all_right();
      lists->save();
      break;
    case kAllLeftId:
      remembered_left_ = 0;
      lists->move_all_left();
      lists->save();
      lists->reset_expression();
      break;
    default:
      return false;
  }
  init_page(window, lists_page());
  return true;
}

// Positions are percentages from 0 to 100, matching the range set at the dialog's start. A line
// step is 3 and a page step 20: a line down from 98 gives 101, which is clamped to 100. Scroll
// codes not listed, such as SB_THUMBTRACK, change nothing and cause no repaint.
intptr_t brz9_rep_SETUP_abs::scroll(setup_dialog_window_abs* window, uintptr_t wparam,
                                    int32_t* position) {
  int32_t value = *position;
  switch (low_word(wparam)) {
    case SB_LINEUP: value -= 3; break;
    case SB_LINEDOWN: value += 3; break;
    case SB_PAGEUP: value -= 20; break;
    case SB_PAGEDOWN: value += 20; break;
    case SB_THUMBPOSITION: value = high_word(wparam); break;
    default: return 0;
  }
  *position = clamp_percent(value);
  refresh_preview(window);
  show_scroll_positions(window);
  return 1;
}

intptr_t brz9_rep_SETUP_abs::on_hscroll(setup_dialog_window_abs* window, uintptr_t wparam) {
  return scroll(window, wparam, &horizontal_);
}

intptr_t brz9_rep_SETUP_abs::on_vscroll(setup_dialog_window_abs* window, uintptr_t wparam) {
  return scroll(window, wparam, &vertical_);
}

void brz9_rep_SETUP_abs::show_scroll_positions(setup_dialog_window_abs* window) {
  window->set_scroll_positions(horizontal_, vertical_);
}

// Turns a point on the paper into scroll percentages at zoom level 0: x 105 on paper 210 wide
// gives 50. It only sets the fields, so the change shows at the next repaint, and a point off the
// paper would give a value outside 0 to 100.
void brz9_rep_SETUP_abs::scroll_preview_to(float x, float y) {
  zoom_ = 0;
  float width = job() != nullptr ? job()->printer().paper_width() : 0;
  float height = job() != nullptr ? job()->printer().paper_height() : 0;
  // Without paper (no printer) the view stays at the top left.
  horizontal_ = width > 0 ? static_cast<int32_t>(x / width * 100) : 0;
  vertical_ = height > 0 ? static_cast<int32_t>(y / height * 100) : 0;
}

// Restores the values a new dialog starts with, and like scroll_preview_to does not repaint.
void brz9_rep_SETUP_abs::reset_preview_view() {
  zoom_ = kZoomWhole;
  horizontal_ = 0;
  vertical_ = 0;
}

void brz9_rep_SETUP_abs::put_saved_text(const char* key, const char* text) {
  layout().set_text(key, text);
}

void brz9_rep_SETUP_abs::get_saved_text(const char* key, char* buffer, size_t size,
                                        const char* fallback) {
  layout().get_text(key, buffer, size, fallback);
}

// Builds a new printer for each paint, so the preview follows the job's current layout. The sample
// record must be made before preview(), which draws from it. A kind without a printer draws
// nothing.
void brz9_rep_SETUP_abs::draw_kind_preview(int32_t kind, const brz_preview_window& window,
                                           print_dc* dc) {
  std::unique_ptr<brz9_PRINTER_abs> printer = make_printer(kind, job());
  if (printer == nullptr) return;
  printer->make_sample_record(talk(), interface_language());
  if (printer->preview(dc, window, zoom_, horizontal_, vertical_)) {
    // Forgetting the fault after a good paint lets the same fault be reported again if it returns.
    shown_fault_.clear();
    return;
  }
  draw_error(window, dc);
  std::string fault = printer->fault().text();
  // Painting can repeat often with the same fault, so the caption line is written only when the
  // fault text differs from the one shown. It is remembered only if there was a line to write it
  // to.
  if (fault != shown_fault_ && dialog_window() != nullptr &&
      dialog_window()->has_control(kCaptionLineId)) {
    shown_fault_ = fault;
    dialog_window()->set_text(kCaptionLineId, talk_text(kTextBadLayout) + " " + fault, 18);
  }
}

intptr_t brz9_preview_wnd_proc(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                               intptr_t lparam) {
  brz9_rep_DIALOG_process_abs* dialog = current_setup_dialog();
  if (dialog == nullptr) return 0;
  // Painting works with any dialog, but the scroll handlers belong to brz9_rep_SETUP_abs, so
  // scroll messages to another kind of dialog are dropped.
  auto* setup = dynamic_cast<brz9_rep_SETUP_abs*>(dialog);
  switch (message) {
    case WM_PAINT: {
      // Here lparam carries a pointer to the paint data, which an ordinary WM_PAINT does not have;
      // without it or its context nothing is drawn.
      const auto* paint = reinterpret_cast<const preview_paint*>(lparam);
      if (paint != nullptr && paint->dc != nullptr) {
        dialog->draw_preview(brz_preview_window{paint->width, paint->height}, paint->dc);
      }
      return 0;
    }
    case WM_HSCROLL:
      if (setup != nullptr) setup->on_hscroll(window, wparam);
      return 0;
    case WM_VSCROLL:
      if (setup != nullptr) setup->on_vscroll(window, wparam);
      return 0;
    default:
      return 0;
  }
}
