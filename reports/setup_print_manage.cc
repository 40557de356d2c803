// The print-manage dialog.
#include "reports/setup_print_manage.h"

#include "reports/brz9_printer.h"
#include "reports/report_mission.h"
#include "reports/reporter.h"
#include "reports/setup_layout_controls.h"
#include "reports/setup_range_dialog.h"
#include "text/lang_names.h"

namespace {

// Lets the user pick what to print, which layout to use and the language of the layouts, with the
// settings as the shared state. A click or a list choice is first written to the settings; then
// init_page or load_page redraws the controls from them. init_page reloads the layout lists and
// ends in load_page, which enables the controls of the stored kind, passes its layout to the job
// and refreshes the preview. validate takes the kind from the radio buttons once more, and accept
// opens the range dialog.
constexpr int32_t kEnvelopeList = 1004;
constexpr int32_t kFormList = 3302;
constexpr int32_t kSetUp = 1008;
constexpr int32_t kNew = 2703;
constexpr int32_t kLanguages = 1010;
// Each value serves as the id of a radio button and as the number stored in "what_print", so a
// changed id also changes the meaning of saved settings.
constexpr int32_t kKinds[4] = {kPrintEnvelopes, kPrintLabels, kPrintAddresses, kPrintForms};
constexpr char kAllLanguages[] = "all languages";
constexpr BuiltInText kTitle{"rpt_print_manage", "Печать (выбор способа)"};

constexpr keyed_control kKeyedControls[] = {
    {kOkId, "brz9rpt_print", true},          {1001, "brz9rpt_grp_what_prn", true},
    {1003, "brz9rpt_rad_envelop", false},    {1005, "brz9rpt_rad_labels", false},
    {1006, "brz9rpt_rad_addr_only", false},  {1007, "brz9rpt_rad_form", false},
    {kSetUp, "brz9rpt_btn_setup", false},    {kNew, "brz9rpt_btn_new", false},
    {1009, "brz9rpt_txt_uselang", false},
};

}  // namespace

// Reads the stored setting, not the radio buttons, so a new kind must be written to "what_print"
// before load_page or the preview asks for it. Forms are the default.
int32_t brz9_rep_SETUP_print_manage::print_kind() {
  return settings().get_long("what_print", kPrintForms);
}

void brz9_rep_SETUP_print_manage::init_page(setup_dialog_window_abs* window, int32_t) {
  set_control_texts(window, kKeyedControls);
  set_text_by_key(window, kTitleId, kTitle);
  for (int32_t kind : kKinds) window->set_check(kind, false);
  // The lists are reloaded before the combo boxes are filled, so a layout made or changed in a
  // dialog opened from here can appear.
  reporter()->load_layout_lists();
  const layout_lists& lists = reporter()->layouts();
  show_layout_list(window, kEnvelopeList, lists.envelopes,
                   settings().get_string("envelop_file", 32, ""));
  show_layout_list(window, kFormList, lists.forms, settings().get_string("form_file", 32, ""));
  std::string used = settings().get_string("used_Lang", 8, "");
  // An empty "used_Lang" leaves the reporter's current layout language as it is.
  if (!used.empty()) reporter()->set_layout_language(GetLangIDByName(used.c_str()));
  window->clear_items(kLanguages);
  int32_t selected = -1;
  for (size_t i = 0; i < lists.languages.size(); ++i) {
    char name[kLangNameSize];
    window->add_item(kLanguages, GetLangFullName(lists.languages[i], name), 2);
    if (lists.languages[i] == reporter()->layout_language()) selected = static_cast<int32_t>(i);
  }
  // Added after the real languages, so its index equals their count: with three languages it is
  // entry 3. Language 0 stands for it.
  window->add_item(kLanguages, kAllLanguages, 2);
  if (reporter()->layout_language() == 0) selected = static_cast<int32_t>(lists.languages.size());
  window->select(kLanguages, selected);
  int32_t kind = print_kind();
  // A stored value that matches none of the four kinds leaves every radio button clear.
  for (int32_t id : kKinds) {
    if (id == kind) window->set_check(id, true);
  }
  load_page(window, -1);
}

void brz9_rep_SETUP_print_manage::select_layout_of(int32_t kind, int32_t entry) {
  const layout_lists& lists = reporter()->layouts();
  const std::vector<layout_entry>* list = kind == kPrintEnvelopes ? &lists.envelopes
                                          : kind == kPrintForms   ? &lists.forms
                                                                  : nullptr;
  std::string file;
  if (list != nullptr) {
    // The combo box index is used directly as the index into the list, so both must keep the same
    // order. No selection (-1) returns here.
    if (entry < 0 || entry >= static_cast<int32_t>(list->size())) return;
    file = (*list)[static_cast<size_t>(entry)].file;
  } else {
    // Labels and addresses have one layout file each, so the entry is ignored and callers pass -1.
    file = kind == kPrintLabels ? lists.labels_file : lists.address_file;
  }
  job()->select_layout(file.c_str());
}

void brz9_rep_SETUP_print_manage::load_page(setup_dialog_window_abs* window, int32_t) {
  // Everything that depends on the kind is switched off first, so each branch only enables its own
  // controls. Labels and addresses need neither a list nor the button for a new layout.
  enable_control(window, kEnvelopeList, false);
  enable_control(window, kFormList, false);
  enable_control(window, kNew, false);
  int32_t kind = print_kind();
  if (kind == kPrintEnvelopes) {
    enable_control(window, kEnvelopeList, true);
    enable_control(window, kNew, true);
    select_layout_of(kind, window->selected(kEnvelopeList));
  } else if (kind == kPrintForms) {
    enable_control(window, kFormList, true);
    enable_control(window, kNew, true);
    select_layout_of(kind, window->selected(kFormList));
  } else if (kind == kPrintLabels || kind == kPrintAddresses) {
    select_layout_of(kind, -1);
  }
  // Comes after the layout is selected, so the preview is asked for with the job's new layout in
  // place.
  refresh_preview(window);
}

void brz9_rep_SETUP_print_manage::draw_preview(const brz_preview_window& window, print_dc* dc) {
  draw_kind_preview(print_kind(), window, dc);
}

intptr_t brz9_rep_SETUP_print_manage::on_message(setup_dialog_window_abs* window, uint32_t message,
                                                 uintptr_t wparam, intptr_t, int32_t) {
  if (message != WM_COMMAND) return 0;
  int32_t id = low_word(wparam);
  int32_t code = high_word(wparam);
  const layout_lists& lists = reporter()->layouts();
  switch (id) {
    case kPrintEnvelopes:
    case kPrintLabels:
    case kPrintAddresses:
    case kPrintForms:
      if (code != BN_CLICKED) return 0;
      settings().set_long("what_print", id);
      load_page(window, -1);
      return 1;
    case kEnvelopeList:
    case kFormList: {
      if (code != CBN_SELCHANGE) return 0;
      // The file name is copied out before init_page reloads the lists and refills the combo box
      // it came from.
      std::string file = selected_layout_file(window, id, id == kEnvelopeList ? lists.envelopes : lists.forms);
      if (!file.empty()) {
        settings().set_text(id == kEnvelopeList ? "envelop_file" : "form_file", file.c_str());
      }
      init_page(window, -1);
      return 0;
    }
    case kLanguages: {
      if (code != CBN_SELCHANGE) return 0;
      int32_t at = window->selected(kLanguages);
      if (at < 0) return 0;
      // The entry after the last language gives 0: with three languages, indexes 0 to 2 pick one
      // and index 3 means all of them.
      uint8_t language = at < static_cast<int32_t>(lists.languages.size())
                             ? lists.languages[static_cast<size_t>(at)]
                             : 0;
      reporter()->set_layout_language(language);
      char code_text[kLangShortNameSize];
      settings().set_text("used_Lang", GetLangShortName(language, code_text));
      init_page(window, -1);
      return 0;
    }
    case kSetUp:
      if (window->checked(kPrintEnvelopes)) {
        reporter()->dlg_envelop(window->handle());
      } else if (window->checked(kPrintLabels)) {
        reporter()->dlg_labels(window->handle());
      } else if (window->checked(kPrintAddresses)) {
        reporter()->dlg_address(window->handle());
      } else if (window->checked(kPrintForms)) {
        reporter()->dlg_form(window->handle());
      }
      // The layout dialog may have changed files or settings, so the lists and the preview are
      // built again whatever its outcome.
      init_page(window, -1);
      return 1;
    case kNew:
      if (window->checked(kPrintEnvelopes)) {
        // The layout dialog follows only when a new layout was created; otherwise the page stays
        // as it was.
        if (reporter()->new_envelope_layout(window->handle())) {
          reporter()->dlg_envelop(window->handle());
          init_page(window, -1);
        }
      } else if (window->checked(kPrintForms)) {
        if (reporter()->new_form_layout(window->handle())) {
          reporter()->dlg_form(window->handle());
          init_page(window, -1);
        }
      }
      return 1;
    default:
      return 0;
  }
}

bool brz9_rep_SETUP_print_manage::validate(setup_dialog_window_abs* window, int32_t) {
  const layout_lists& lists = reporter()->layouts();
  int32_t kind = 0;
  if (window->checked(kPrintEnvelopes)) {
    std::string file = selected_layout_file(window, kEnvelopeList, lists.envelopes);
    // An empty name, as from a list without a usable selection, must not overwrite the stored
    // choice. The form branch follows the same rule.
    if (!file.empty()) settings().set_text("envelop_file", file.c_str());
    kind = kPrintEnvelopes;
  }
  if (window->checked(kPrintLabels)) kind = kPrintLabels;
  if (window->checked(kPrintAddresses)) kind = kPrintAddresses;
  if (window->checked(kPrintForms)) {
    std::string file = selected_layout_file(window, kFormList, lists.forms);
    if (!file.empty()) settings().set_text("form_file", file.c_str());
    kind = kPrintForms;
  }
  // Leaves before "what_print" is written, so the stored kind survives when no button is checked.
  if (kind == 0) return false;
  settings().set_long("what_print", kind);
  return true;
}

bool brz9_rep_SETUP_print_manage::accept(setup_dialog_window_abs* window, int32_t) {
  // The range dialog's result becomes the result of this step.
  return reporter()->dlg_proc_diapasone(window->handle(), kRangePrint);
}
