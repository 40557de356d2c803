// The control tables of the layout dialogs and their application.
#include "reports/setup_layout_controls.h"

#include "reports/brz9_rep_setup.h"
#include "reports/brz_font_text.h"
#include "reports/rep_params_container.h"
#include "reports/report_font_dialog.h"
#include "reports/report_mission.h"
#include "text/lang_names.h"

namespace {

using K = control_kind;

// Ties the controls of the layout dialogs to the keys of the layout by tables, so that the dialogs
// share one way to caption, show and store them. A dialog builds a layout_controls from the
// sections it needs; set_texts writes the captions, show_values and show_checks copy the layout
// into the window, and write takes a control event back into the layout. The values live in the
// dialog's layout and in its window, not in these objects. The functions after them serve the
// fonts and the lists of layout files in the same way.
struct enabling {
  int32_t check_box;
  int32_t edits[3];
};

// Each check box with the edits it switches: 2110 governs 2111 and 2106. show_checks walks the
// edits until a 0, so the three places hold at most two ids and the last one must stay 0.
constexpr enabling kEnablings[] = {
    {2002, {2003, 2004, 0}}, {2006, {2007, 2008, 0}}, {2102, {2103, 2104, 0}},
    {2108, {2109, 0, 0}},    {2110, {2111, 2106, 0}}, {2112, {2113, 0, 0}},
    {2502, {2503, 0, 0}},
};

}  // namespace

// Columns: control id, caption key, group flag, layout key, kind and text size. A null caption key
// leaves the control's text alone in set_texts, and a null layout key makes write ignore the
// control. The size limits the characters read from a text control; the other kinds do not use it,
// so they have 0.
const std::vector<setup_control> kRecipientControls = {
    {2001, "brz9rpt_grp_rcpnt", true, nullptr, K::label, 0},
    {2002, "brz9rpt_chb_rcpnthdr", false, "on_rcpnt_hdr", K::check, 0},
    {2003, nullptr, false, "rcpnt_hdr", K::text, 63},
    {2004, nullptr, false, "rcpnt_hdr_sz", K::number, 0},
    {2005, "brz9rpt_txt_rcpnthdr_mm", false, nullptr, K::label, 0},
    {2006, "brz9rpt_chb_adrhdr", false, "on_adr_hdr", K::check, 0},
    {2007, nullptr, false, "adr_hdr", K::text, 63},
    {2008, nullptr, false, "adr_hdr_sz", K::number, 0},
    {2009, "brz9rpt_txt_adrhdr_mm", false, nullptr, K::label, 0},
    {3601, "brz9rpt_grp_dbflds", true, nullptr, K::label, 0},
    {3602, "brz9rpt_grp_expflds", true, nullptr, K::label, 0},
    {2014, nullptr, false, "rcpnt_text", K::text, 127},
    {2020, "brz9rpt_chc_newline", false, "rcpnt_newline", K::check, 0},
};

// The rows follow the settings, not the ids: 2106 is the size that goes with "bka_hdr" and is
// switched by 2110, though its number lies next to the "sndr" controls.
const std::vector<setup_control> kSenderControls = {
    {2101, "brz9rpt_grp_sndr1", true, nullptr, K::label, 0},
    {2102, "brz9rpt_chc_sndr_prnhdr", false, "on_sndr_hdr", K::check, 0},
    {2103, nullptr, false, "sndr_hdr", K::text, 127},
    {2104, nullptr, false, "sndr_hdr_sz", K::number, 0},
    {2105, "brz9rpt_txt_sndr_prnhdr_mm", false, nullptr, K::label, 0},
    {2108, "brz9rpt_chc_sndr_prntxt", false, "on_sndr_text", K::check, 0},
    {2109, nullptr, false, "sndr_text", K::text, 127},
    {3201, "brz9rpt_grp_bkadr", true, nullptr, K::label, 0},
    {2110, "brz9rpt_chc_bkadr_prnhdr", false, "on_bka_hdr", K::check, 0},
    {2111, nullptr, false, "bka_hdr", K::text, 127},
    {2106, nullptr, false, "bka_hdr_sz", K::number, 0},
    {2107, "brz9rpt_txt_bkadr_prntxt_mm", false, nullptr, K::label, 0},
    {2112, "brz9rpt_chc_bkadr_prntxt", false, "on_bka_text", K::check, 0},
    {2113, nullptr, false, "bka_text", K::text, 127},
};

// Every edit here is a number, so text that cannot be read as one is stored as 0. There is no
// check box, hence nothing for show_checks.
const std::vector<setup_control> kPlacementControls = {
    {2201, "brz9rpt_grp_sndr2", true, nullptr, K::label, 0},
    {2202, "brz9rpt_hdr_sndr_left", false, nullptr, K::label, 0},
    {2203, nullptr, false, "sndr_left", K::number, 0},
    {2204, "brz9rpt_hdr_sndr_top", false, nullptr, K::label, 0},
    {2205, nullptr, false, "sndr_top", K::number, 0},
    {2206, "brz9rpt_hdr_sndr_wdt", false, nullptr, K::label, 0},
    {2207, nullptr, false, "sndr_wdt", K::number, 0},
    {2301, "brz9rpt_grp_rcpt", true, nullptr, K::label, 0},
    {2302, "brz9rpt_hdr_rcpt_left", false, nullptr, K::label, 0},
    {2303, nullptr, false, "rcp_left", K::number, 0},
    {2304, "brz9rpt_hdr_rcpt_top", false, nullptr, K::label, 0},
    {2305, nullptr, false, "rcp_top", K::number, 0},
    {2306, "brz9rpt_hdr_rcpt_wdt", false, nullptr, K::label, 0},
    {2307, nullptr, false, "rcp_wdt", K::number, 0},
    {2401, "brz9rpt_grp_intrln", true, nullptr, K::label, 0},
    {2402, "brz9rpt_hdr_intrln_rows", false, nullptr, K::label, 0},
    {2403, nullptr, false, "vdist_ln", K::number, 0},
    {2404, "brz9rpt_hdr_intrln_blocks", false, nullptr, K::label, 0},
    {2405, nullptr, false, "vdist_par", K::number, 0},
};

// "astyle" is stored as the index of the selected item. show_checks skips it and show_values would
// only set a text, so a dialog with 2505 has to select the item itself.
const std::vector<setup_control> kCommonControls = {
    {2601, "brz9rpt_grp_fonts", false, nullptr, K::label, 0},
    {2602, "brz9rpt_hdr_fonts_hdr", false, nullptr, K::label, 0},
    {2605, "brz9rpt_hdr_fonts_txt", false, nullptr, K::label, 0},
    {2504, "brz9rpt_hdr_style", false, nullptr, K::label, 0},
    {2505, nullptr, false, "astyle", K::list, 0},
    {2501, "brz9rpt_grp_cmnhdr", true, nullptr, K::label, 0},
    {2502, "brz9rpt_chc_cmnhdr", false, "on_common_text", K::check, 0},
    {2503, nullptr, false, "common_text", K::text, 127},
};

// Width and height are texts here, stored as typed up to 127 characters, while kSheetControls and
// kFormControls parse the same ids and keys as numbers. In a dialog that joined two of these
// tables, the first one listed would decide, as find stops at the first match.
const std::vector<setup_control> kEnvelopeSizeControls = {
    {3001, "brz9rpt_grp_sizes", false, nullptr, K::label, 0},
    {3006, "brz9rpt_txt_wdt", false, nullptr, K::label, 0},
    {3015, nullptr, false, "labl_wdt", K::text, 127},
    {3007, "brz9rpt_txt_hgt", false, nullptr, K::label, 0},
    {3016, nullptr, false, "labl_hgt", K::text, 127},
};

// The column and row counts are numbers like the measures, so write stores them through set_float
// too.
const std::vector<setup_control> kSheetControls = {
    {3001, "brz9rpt_grp_sizes", true, nullptr, K::label, 0},
    {3006, "brz9rpt_txt_wdt", false, nullptr, K::label, 0},
    {3015, nullptr, false, "labl_wdt", K::number, 0},
    {3007, "brz9rpt_txt_hgt", false, nullptr, K::label, 0},
    {3016, nullptr, false, "labl_hgt", K::number, 0},
    {3002, "brz9rpt_grp_num", true, nullptr, K::label, 0},
    {3008, "brz9rpt_txt_num_hor", false, nullptr, K::label, 0},
    {3017, nullptr, false, "labl_cols", K::number, 0},
    {3009, "brz9rpt_txt_num_vrt", false, nullptr, K::label, 0},
    {3018, nullptr, false, "labl_rows", K::number, 0},
    {3003, "brz9rpt_grp_margins", true, nullptr, K::label, 0},
    {3010, "brz9rpt_txt_mgn_left", false, nullptr, K::label, 0},
    {3019, nullptr, false, "labl_hor_mrgn", K::number, 0},
    {3011, "brz9rpt_txt_mgn_top", false, nullptr, K::label, 0},
    {3020, nullptr, false, "labl_vrt_mrgn", K::number, 0},
    {3004, "brz9rpt_grp_step", true, nullptr, K::label, 0},
    {3012, "brz9rpt_txt_step_hor", false, nullptr, K::label, 0},
    {3021, nullptr, false, "labl_hor_step", K::number, 0},
    {3013, "brz9rpt_txt_step_vrt", false, nullptr, K::label, 0},
    {3022, nullptr, false, "labl_vrt_step", K::number, 0},
    {3024, "brz9rpt_chk_border", false, "on_border", K::check, 0},
};

// The apply button 2802 is here for its caption only: without a layout key write gives 0, and the
// click goes on to the dialog's own switch.
const std::vector<setup_control> kFormControls = {
    {2802, "brz9rpt_btn_form_aply", false, nullptr, K::label, 0},
    {3001, "brz9rpt_grp_sizes", true, nullptr, K::label, 0},
    {3006, "brz9rpt_txt_wdt", false, nullptr, K::label, 0},
    {3015, nullptr, false, "labl_wdt", K::number, 0},
    {3007, "brz9rpt_txt_hgt", false, nullptr, K::label, 0},
    {3016, nullptr, false, "labl_hgt", K::number, 0},
    {3003, "brz9rpt_grp_margins", true, nullptr, K::label, 0},
    {3010, "brz9rpt_txt_mgn_left", false, nullptr, K::label, 0},
    {3019, nullptr, false, "labl_hor_mrgn", K::number, 0},
    {3011, "brz9rpt_txt_mgn_top", false, nullptr, K::label, 0},
    {3020, nullptr, false, "labl_vrt_mrgn", K::number, 0},
    {2803, "brz9rpt_grp_form_type", true, nullptr, K::label, 0},
};

// Captions only, buttons included; the dialog handles their clicks, since write gives 0 for them.
const std::vector<setup_control> kControlPageControls = {
    {2701, "brz9rpt_grp_env_type", true, nullptr, K::label, 0},
    {2703, "new", false, nullptr, K::label, 0},
    {2704, "export", false, nullptr, K::label, 0},
    {2705, "import", false, nullptr, K::label, 0},
    {2706, "kill", false, nullptr, K::label, 0},
};

// Copies the rows, so the flag changes below stay in this object and the shared tables keep
// theirs. The tables are filled during static initialization, so a static object in another source
// file must not be built from them: it could run first and copy empty tables.
layout_controls::layout_controls(std::initializer_list<const std::vector<setup_control>*> sections,
                                 std::initializer_list<int32_t> padded,
                                 std::initializer_list<int32_t> unpadded) {
  for (const std::vector<setup_control>* section : sections) {
    controls_.insert(controls_.end(), section->begin(), section->end());
  }
  // The unpadded ids are applied after the padded ones, so an id in both lists ends without the
  // group flag. Each row with the id is changed, not just the first.
  for (setup_control& control : controls_) {
    for (int32_t id : padded) {
      if (control.id == id) control.group = true;
    }
    for (int32_t id : unpadded) {
      if (control.id == id) control.group = false;
    }
  }
}

// The first row with the id wins when sections share one. The pointer leads into controls_, so it
// lasts no longer than this object; null means the id is in none of the sections.
const setup_control* layout_controls::find(int32_t id) const {
  for (const setup_control& control : controls_) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

void layout_controls::set_texts(brz9_rep_SETUP_abs* dialog, setup_dialog_window_abs* window) const {
  for (const setup_control& control : controls_) {
    if (control.talk_key != nullptr) {
      dialog->set_control_text(window, control.id, control.talk_key, 18, control.group);
    }
  }
}

// Ids that are not in the tables or have no layout key are skipped. The window is not asked
// whether it has the control, so callers list the ids of the page being shown.
void layout_controls::show_values(brz9_rep_SETUP_abs* dialog, setup_dialog_window_abs* window,
                                  std::initializer_list<int32_t> ids) const {
  uint8_t language = layout_text_language(dialog);
  for (int32_t id : ids) {
    const setup_control* control = find(id);
    if (control == nullptr || control->layout_key == nullptr) continue;
    // A key the layout lacks shows empty and stays absent: an empty number would break the
    // layout (its printer reads the absent key's own value).
    std::string value;
    if (!dialog->layout().peek(control->layout_key, &value)) value.clear();
    dialog->set_text_if_changed(window, id, value.substr(0, 127), language);
  }
}

// An absent key counts as off. The edits of a box follow its stored value and not the click: write
// only stores the box, so the dialog runs this again to switch them. Ids the window lacks are
// passed over, which lets one list serve several templates.
void layout_controls::show_checks(brz9_rep_SETUP_abs* dialog, setup_dialog_window_abs* window,
                                  std::initializer_list<int32_t> ids) const {
  for (int32_t id : ids) {
    const setup_control* control = find(id);
    if (control == nullptr || control->kind != control_kind::check || !window->has_control(id)) continue;
    bool on = dialog->layout().get_long(control->layout_key, 0) != 0;
    window->set_check(id, on);
    for (const int32_t* edit = enabled_by(id); edit != nullptr && *edit != 0; ++edit) {
      dialog->enable_control(window, *edit, on);
    }
  }
}

// Gives 0 when the event is not one to store, 1 for a stored check box and 2 for a stored text,
// number or list choice; the form dialog repaints its preview on 2. Each kind answers to one
// notification code, so other events of the same control change nothing.
int32_t layout_controls::write(brz9_rep_SETUP_abs* dialog, setup_dialog_window_abs* window,
                               int32_t id, int32_t code) const {
  const setup_control* control = find(id);
  if (control == nullptr || control->layout_key == nullptr) return 0;
  rep_params_container& layout = dialog->layout();
  switch (control->kind) {
    case control_kind::check:
      if (code != BN_CLICKED) return 0;
      layout.set_long(control->layout_key, window->checked(id) ? 1 : 0);
      return 1;
    case control_kind::text:
      if (code != EN_CHANGE) return 0;
      // Read in the layout's own language, the same one show_values writes with, so a text comes
      // back in the code page it was shown from.
      layout.set_text(control->layout_key,
                      window->text(id, layout_text_language(dialog), control->size).c_str());
      return 2;
    case control_kind::number: {
      if (code != EN_CHANGE) return 0;
      double value = 0;
      // At most 7 characters are read, so "12345678" gives 1234567. Text that parse_number refuses
      // is stored as 0, with no message, since this runs while the user is still typing.
      if (!parse_number(window->text(id, 18, 7).c_str(), &value)) value = 0;
      layout.set_float(control->layout_key, static_cast<float>(value));
      return 2;
    }
    case control_kind::list:
      if (code != CBN_SELCHANGE) return 0;
      // The index is stored as it is, so -1 goes into the layout if nothing is selected.
      layout.set_long(control->layout_key, window->selected(id));
      return 2;
    default:
      return 0;
  }
}

// Gives the 0-ended edits of the box, or null for a box that governs none; show_checks tests for
// both. The memory belongs to the static table.
const int32_t* enabled_by(int32_t check_box) {
  for (const enabling& e : kEnablings) {
    if (e.check_box == check_box) return e.edits;
  }
  return nullptr;
}

// The layout's "lang" name decides; a name that is absent or gives 0 falls back to 18, the
// language the dialogs use for their captions.
uint8_t layout_text_language(brz9_rep_SETUP_abs* dialog) {
  uint8_t language = GetLangIDByName(dialog->layout().get_string("lang", 8, "").c_str());
  return language != 0 ? language : 18;
}

// Fills both strings of the caller from the layout whatever the page shows; the face names are
// written only where the window has their controls. font_command relies on these strings, so this
// has to run before it.
void show_fonts(brz9_rep_SETUP_abs* dialog, setup_dialog_window_abs* window,
                std::string* header_font, std::string* text_font) {
  *header_font = dialog->layout().get_string("font_hdr", kFontTextSize, "");
  *text_font = dialog->layout().get_string("font", kFontTextSize, "");
  brz_font_record font;
  BrzFontText::parse(header_font->c_str(), &font);
  if (window->has_control(kHeaderFaceShown)) window->set_text(kHeaderFaceShown, font.face, 2);
  BrzFontText::parse(text_font->c_str(), &font);
  if (window->has_control(kTextFaceShown)) window->set_text(kTextFaceShown, font.face, 2);
}

// False means only that the id is not a font button. A click with no job or no valid printer gives
// true as well, with the font unchanged.
bool font_command(brz9_rep_SETUP_abs* dialog, setup_dialog_window_abs* window, int32_t id,
                  std::string* header_font, std::string* text_font) {
  if (id != kHeaderFontButton && id != kTextFontButton) return false;
  if (dialog->job() == nullptr || !dialog->job()->printer().valid()) return true;
  std::string* text = id == kHeaderFontButton ? header_font : text_font;
  std::string chosen;
  // A cancelled font dialog keeps the caller's string, which the next line still writes to the
  // layout. It must therefore hold the current font already, or a cancel would overwrite the
  // stored one.
  if (ReportFontDialog(window->handle(), *text, &chosen)) *text = chosen.substr(0, kFontTextSize - 1);
  dialog->layout().set_text(id == kHeaderFontButton ? "font_hdr" : "font", text->c_str());
  window->raise(kPreviewId);
  // Reloading the page shows the new face through show_fonts and, in the form dialog, repaints the
  // preview.
  dialog->load_page(window, dialog->current_page());
  return true;
}

// Items are added in list order, so an item's index is also its index in the list, which
// selected_layout_file depends on. A file that is not in the list selects the first item.
void show_layout_list(setup_dialog_window_abs* window, int32_t id, const std::vector<layout_entry>& list,
                      const std::string& file) {
  window->clear_items(id);
  for (const layout_entry& entry : list) window->add_item(id, entry.display_name, 18);
  int32_t found = find_layout_entry(list, file);
  window->select(id, found < 0 ? 0 : found);
}

// The list must be the one the control was filled from, or the index would name another file. No
// selection, or an index past the end, gives an empty name, which the callers in the form dialog
// test for before using it.
std::string selected_layout_file(setup_dialog_window_abs* window, int32_t id,
                                 const std::vector<layout_entry>& list) {
  int32_t at = window->selected(id);
  return at >= 0 && at < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(at)].file : "";
}
