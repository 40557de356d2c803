// The range dialog.
#include "reports/setup_range_dialog.h"

#include <memory>

#include "reports/brz9_printer.h"
#include "reports/export_settings.h"
#include "reports/report_file_dialogs.h"
#include "reports/report_mission.h"
#include "reports/reporter.h"
#include "reports/setup_texts.h"
#include "text/translit.h"

namespace {

// Asks which companies a print or an export covers and, for an export, into which file. The choice
// lives in the "diapasone" setting: load_page, on_message and validate each parse it into a
// zeq_exp_setup_diapasone, and the latter two write it back after changing their part. init_page
// sets the texts that depend on the mode and then calls load_page for the stored values. Clicking
// a radio button saves the kind at once, while the two numbers are saved only in validate.
constexpr int32_t kOperation = 3403;
constexpr int32_t kFormatLabel = 3405;
constexpr int32_t kFormat = 3406;
constexpr int32_t kDestinationLabel = 3408;
constexpr int32_t kDestination = 3409;
constexpr int32_t kChooseDestination = 3410;
constexpr int32_t kListName = 3412;
// The position in this array is the stored range kind: 0 current, 1 all, 2 selected, 3 range.
constexpr int32_t kRadios[4] = {3414, 3415, 3416, 3417};
constexpr int32_t kFrom = 3419;
constexpr int32_t kTo = 3421;

constexpr BuiltInText kCaption{"brz9rpt_cpt_diap", "Количество (диапазон) компаний"};
constexpr BuiltInText kFormatText{"brz9rpt_hdr_format", "Формат"};
constexpr BuiltInText kPrintText{"brz9rpt_OP_print", "Печать"};
constexpr BuiltInText kExportText{"brz9rpt_export", "Экспорт"};
constexpr BuiltInText kPrinterText{"brz9rpt_printer", "Принтер"};
constexpr BuiltInText kFileText{"brz9rpt_file", "Файл"};
constexpr BuiltInText kDefaultPrinterText{"brz9rpt_defprinter", "\"текущий\" принтер"};

// The labels and radio buttons whose template texts are their defaults.
constexpr keyed_control kKeyedControls[] = {
    {3402, "brz9rpt_hdr_oper", false},   {3411, "brz9rpt_hdr_list", false},
    {3413, "brz9rpt_grp_diap", true},    {3414, "brz9rpt_rad_current", false},
    {3415, "brz9rpt_rad_all", false},    {3416, "brz9rpt_rad_selected", false},
    {3417, "brz9rpt_rad_diap", false},   {3418, "brz9rpt_hdr_from", false},
    {3420, "brz9rpt_hdr_to", false},     {3410, "brz9rpt_btn_dest", false},
};

// The talk key of a print kind's radio button.
const char* kind_key(int32_t kind) {
  // An unknown kind, such as the -1 init_page uses when "what_print" is missing, gives nullptr,
  // which the caller shows as an empty text.
  switch (kind) {
    case kPrintEnvelopes: return "brz9rpt_rad_envelop";
    case kPrintLabels: return "brz9rpt_rad_labels";
    case kPrintAddresses: return "brz9rpt_rad_addr_only";
    case kPrintForms: return "brz9rpt_rad_form";
    default: return nullptr;
  }
}

bool has_dot_in_base_name(const std::string& path) {
  // Only the part after the last slash or backslash counts, so a dot in a folder name is ignored:
  // "my.dir\list" has none, "my.dir\list.csv" has one.
  size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return base.find('.') != std::string::npos;
}

}  // namespace

int32_t leading_integer(const std::string& text) {
  size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos) return 0;
  bool negative = false;
  // One sign is consumed here. A sign without digits after it still gives 0.
  if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
  int64_t value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at++] - '0');
    // Clamping after each digit keeps the next multiplication well inside 64 bits, however long
    // the text is. "99999999999" gives 2147483647, and "12abc" stops at 12.
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

void brz9_rep_SETUP_diapasone::init_page(setup_dialog_window_abs* window, int32_t) {
  set_caption(window, kCaption);
  set_text_by_key(window, kOkId, kTextExecute);
  set_control_texts(window, kKeyedControls);
  std::string list;
  if (reporter()->has_list_name()) {
    uint8_t language = interface_language();
    // The language is passed in as the interface language and may come back as that of the name;
    // only a difference leads to transliteration.
    reporter()->list_name(&language, &list);
    list = list.substr(0, 1023);
    if (language != interface_language()) {
      // Transliteration can lengthen the text, so the buffer allows four bytes for each input byte
      // plus 16. The cut to 1023 bytes above limits it to 4108.
      std::unique_ptr<char[]> latin(new char[list.size() * 4 + 16]);
      Transliterate(latin.get(), list.c_str(), language, 0);
      list = latin.get();
    }
  }
  window->set_text(kListName, list, 18);
  set_text_by_key(window, kFormatLabel, kFormatText);
  if (mode_ == kRangeExport) {
    set_text_by_key(window, kOperation, kExportText);
    set_text_by_key(window, kDestinationLabel, kFileText);
    window->set_text(kFormat, "", 18);
    window->set_text(kDestination, "", 18);
    enable_control(window, kChooseDestination, true);
  } else {
    set_text_by_key(window, kOperation, kPrintText);
    set_text_by_key(window, kDestinationLabel, kPrinterText);
    const char* key = kind_key(settings().get_long("what_print", -1));
    window->set_text(kFormat, key != nullptr ? talk_text(key, 18, "") : "", 18);
    set_text_by_key(window, kDestination, kDefaultPrinterText);
    enable_control(window, kChooseDestination, false);
  }
  load_page(window, -1);
}

void brz9_rep_SETUP_diapasone::load_page(setup_dialog_window_abs* window, int32_t) {
  zeq_exp_setup_diapasone range;
  range.parse(settings().get_string("diapasone", 64, "").c_str());
  // Positions are stored from 0 and shown from 1, so stored 0 and 9 appear as 1 and 10. The sum is
  // made in 64 bits because the largest int32_t plus 1 would overflow.
  window->set_text(kFrom, std::to_string(static_cast<int64_t>(range.from) + 1), 18);
  window->set_text(kTo, std::to_string(static_cast<int64_t>(range.to) + 1), 18);
  // Covers the radio buttons, the labels and the edits of the range; the steps below enable what
  // applies.
  for (int32_t id = 3414; id <= 3421; ++id) enable_control(window, id, false);
  int32_t kind = range.kind;
  if (reporter()->has_list_name()) {
    for (int32_t i = 1; i < 4; ++i) enable_control(window, kRadios[i], true);
  } else {
    enable_control(window, kRadios[0], true);
    // Without a list only the current company can be chosen. This changes what is shown, not the
    // stored kind.
    kind = 0;
  }
  for (int32_t i = 0; i < 4; ++i) {
    if (window->has_control(kRadios[i])) window->set_check(kRadios[i], i == kind);
  }
  if (kind == zeq_exp_setup_diapasone::kRange) {
    // The two numbers and their labels are usable only while the range kind is chosen.
    for (int32_t id = 3418; id <= 3421; ++id) enable_control(window, id, true);
  }
  if (mode_ == kRangeExport) show_destination(window);
}

void brz9_rep_SETUP_diapasone::show_destination(setup_dialog_window_abs* window) {
  if (window->has_control(kDestination)) {
    window->set_path(kDestination, settings().get_string("dst_file", 260, ""));
  }
}

bool brz9_rep_SETUP_diapasone::choose_destination(setup_dialog_window_abs* window) {
  char path[260];
  if (!ReportSaveFileDialog(window->handle(), "*.txt|*.txt||", "File", path, sizeof(path),
                            nullptr)) {
    return false;
  }
  std::string chosen = path;
  // A name that already has a dot keeps its extension: "list" becomes "list.txt", "list.csv"
  // stays.
  if (!has_dot_in_base_name(chosen)) chosen += ".txt";
  settings().set_text("dst_file", chosen.substr(0, 259).c_str());
  return true;
}

intptr_t brz9_rep_SETUP_diapasone::on_destination_button(setup_dialog_window_abs* window,
                                                         int32_t id) {
  if (id != kChooseDestination) return 0;
  choose_destination(window);
  // Runs after a cancel too, which simply shows the stored path again.
  show_destination(window);
  return 1;
}

intptr_t brz9_rep_SETUP_diapasone::is_destination_button(int32_t id) const {
  return id == kChooseDestination ? 1 : 0;
}

intptr_t brz9_rep_SETUP_diapasone::on_message(setup_dialog_window_abs* window, uint32_t message,
                                              uintptr_t wparam, intptr_t, int32_t) {
  if (message != WM_COMMAND) return 0;
  int32_t id = low_word(wparam);
  if (id >= 3415 && id <= 3417) {
    if (high_word(wparam) != BN_CLICKED) return 0;
    zeq_exp_setup_diapasone range;
    range.parse(settings().get_string("diapasone", 64, "").c_str());
    // Button 3416 gives kind 2. Parsing the stored text first keeps its from and to values when
    // only the kind changes.
    range.kind = id - 3414;
    std::string text;
    range.serialize(&text);
    settings().set_text("diapasone", text.c_str());
    load_page(window, -1);
    return 1;
  }
  return mode_ == kRangeExport ? on_destination_button(window, id) : is_destination_button(id);
}

bool brz9_rep_SETUP_diapasone::validate(setup_dialog_window_abs* window, int32_t) {
  zeq_exp_setup_diapasone range;
  range.parse(settings().get_string("diapasone", 64, "").c_str());
  // Turns the shown positions back into stored ones: 3 and 7 become 2 and 6, and an empty field
  // becomes -1. leading_integer returns no less than -2147483647, so subtracting 1 cannot
  // overflow.
  range.from = leading_integer(window->text(kFrom, 18, 63)) - 1;
  range.to = leading_integer(window->text(kTo, 18, 63)) - 1;
  std::string text;
  range.serialize(&text);
  settings().set_text("diapasone", text.c_str());
  std::string destination = settings().get_string("dst_file", 260, "");
  // An export needs a file, so the save dialog opens when none is stored, and cancelling it makes
  // validation fail. The range has already been written by then.
  if (mode_ == kRangeExport && destination.empty()) return choose_destination(window);
  return true;
}
