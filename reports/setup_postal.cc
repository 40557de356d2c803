// The postal dialogs: envelope, labels and address list.
#include "reports/setup_postal.h"

#include <memory>

#include "platform/file_system.h"
#include "reports/brz9_printer.h"
#include "reports/layout_checker.h"
#include "reports/report_file_dialogs.h"
#include "reports/report_mission.h"
#include "reports/reporter.h"
#include "reports/setup_texts.h"
#include "text/log_file.h"

namespace {

constexpr int32_t kStyleList = 2505;
constexpr int32_t kNewLine = 2020;
constexpr int32_t kBorder = 3024;
constexpr int32_t kLayoutList = 2702;
// Both the set of recipient fields the chooser offers and their default order. Names in a stored
// order that are not listed here are ignored by load_recipient_page.
constexpr char kRecipientFields[] = "fio;titul;coname;text";
constexpr BuiltInText kStyle0{"astyle_0", "куда -> кому"};
constexpr BuiltInText kStyle1{"astyle_1", "кому -> куда"};

// The control ids of one dialog page, ended by 0. The tables are plain arrays handed out as
// pointers without a length, so the final 0 has to stay last when ids are added.
constexpr int32_t kRecipientPage[] = {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009,
                                      3601, 3602, 3607, 3608, 3603, 3604, 2018, 2019, 2014,
                                      2020, 0};
constexpr int32_t kSenderPage[] = {2101, 2102, 2103, 2104, 2105, 2108, 2109, 3201,
                                   2110, 2111, 2106, 2107, 2112, 2113, 0};
constexpr int32_t kPlacementPage[] = {2201, 2202, 2203, 2204, 2205, 2206, 2207, 2301, 2302, 2303,
                                      2304, 2305, 2306, 2307, 2401, 2402, 2403, 2404, 2405, 0};
// Some sheet-size controls (3001, 3006, 3007, 3015, 3016) stand here on the envelope's common
// page, while the labels dialog has them on its size page, kSheetPage. The other dialogs use
// kCommonPage, which lacks them.
constexpr int32_t kEnvelopeCommonPage[] = {2601, 2602, 2603, 2604, 2605, 2606, 2607, 2504, 2505, 3001,
                                           3006, 3015, 3007, 3016, 2501, 2502, 2503, 0};
constexpr int32_t kControlPage[] = {2701, 2702, 2703, 2704, 2705, 2706, 0};
constexpr int32_t kSheetPage[] = {3001, 3002, 3003, 3004, 3006, 3007, 3008, 3009, 3010, 3011, 3012,
                                  3013, 3015, 3016, 3017, 3018, 3019, 3020, 3021, 3022, 3024, 0};
constexpr int32_t kCommonPage[] = {2601, 2602, 2603, 2604, 2605, 2606, 2607,
                                   2501, 2502, 2503, 2504, 2505, 0};

// Indexed by page number. The address list uses the first four too, so a change to one of those
// shows in both dialogs; the fifth belongs to the envelope's control page.
constexpr BuiltInText kEnvelopeCaptions[] = {
    {"brz9rpt_cpt_env00", "Адреса на конверты (адрес получателя)"},
    {"brz9rpt_cpt_env01", "Адреса на конверты (адрес отправителя)"},
    {"brz9rpt_cpt_env02", "Адреса на конверты (расположение)"},
    {"brz9rpt_cpt_env03", "Адреса на конверты (общие параметры)"},
    {"brz9rpt_cpt_env04", "Адреса на конверты (управление)"},
};
// Indexed by page number: the order must follow the tabs of the labels dialog, whatever the keys'
// endings suggest.
constexpr BuiltInText kLabelCaptions[] = {
    {"capt_labl_cont", "Печать наклеек (адрес получателя)"},
    {"capt_labl_size", "Печать наклеек (адрес отправителя)"},
    {"capt_labl_hdrs", "Печать наклеек (размеры)"},
    {"capt_labl_bka", "Печать наклеек (общие параметры)"},
};

// delete_layout leaves these files alone. The comparison is exact, including case.
const char* const kProtectedEnvelopes[] = {"default_en.env", "default_ru.env"};

// Cuts after the last separator of either kind: "a/b.env" and "a\b.env" both give "b.env". A path
// without a separator comes back whole, one that ends in a separator gives an empty name.
std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder without a trailing "/".
std::string plain_folder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The size test in the loop keeps the root folder as "/", while "/w//" becomes "/w".
  return folder;
}

// The names of a list separated by ";", empty ones dropped.
std::vector<std::string> split_names(const char* list) {
  std::vector<std::string> names;
  std::string text = list;
  size_t start = 0;
  // Example "fio;;text" (9 characters): start 0 finds the separator at 3 and takes "fio"; start 4
  // finds one at 4 and takes nothing; start 5 finds none, so end becomes 9 and "text" is taken;
  // start 10 ends the loop. An empty list yields no names.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& item : names) {
    if (item == name) return true;
  }
  return false;
}

// The length is tested first because the unsigned subtraction would wrap for a text shorter than
// the tail. Case matters: "A.ENV" does not end with ".env".
bool ends_with(const std::string& text, const char* tail) {
  std::string t = tail;
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

// Decides whether a file may be imported, before anything is copied: first by its name, then by
// its content. The name is set even when the answer is false; the message is set only then.
bool importable_layout(brz9_rep_SETUP_abs* dialog, const std::string& path, const char* extension,
                       std::string* name, std::string* message) {
  *name = base_name(path);
  // The longest name accepted has kLayoutNameSize - 1 characters. The two settings files are
  // refused by name whatever the extension asked for, so an import cannot put a file in their
  // place.
  if (!brz::fs::IsPlainName(name->c_str()) || name->size() >= kLayoutNameSize ||
      !ends_with(*name, extension) || *name == "user.ini" || *name == kReporterSettingsFile) {
    *message = "not a layout file: " + *name;
    return false;
  }
  // The layout is checked where it lies, through a separate mission opened on the source folder,
  // so the dialog's own job is not switched to it. Both outcomes below close this mission.
  report_mission foreign(dialog->reporter()->blocks(), brz::fs::FolderOf(path).c_str());
  layout_fault fault;
  if (!check_layout(&foreign, name->c_str(), &fault)) {
    *message = dialog->talk_text(kTextBadLayout) + " " + fault.text();
    foreign.close();
    return false;
  }
  foreign.close();
  return true;
}

brz9_rep_SETUP_postal_abs::brz9_rep_SETUP_postal_abs(brz9_reporter_abs* reporter, int32_t kind,
                                                     layout_controls controls)
    : brz9_rep_SETUP_lists_abs(reporter), kind_(kind), controls_(std::move(controls)) {}

// The page must be a valid index of tabs(), which carries no length to check against. The tab's
// text travels as a key plus a built-in default.
void brz9_rep_SETUP_postal_abs::page_title(std::string* key, uint8_t* language,
                                           std::string* fallback, int32_t page) {
  const page_tab& tab = tabs()[page];
  *key = tab.key;
  *language = 18;
  *fallback = BuiltInTextDefault({tab.key, tab.fallback});
}

void brz9_rep_SETUP_postal_abs::draw_preview(const brz_preview_window& window, print_dc* dc) {
  draw_kind_preview(kind_, window, dc);
}

void brz9_rep_SETUP_postal_abs::enable_header_edits(setup_dialog_window_abs* window) {
  controls_.show_checks(this, window, {2002, 2006});
}

// The answer rests on stored_order_, which load_recipient_page rebuilds before it calls
// fill_field_lists. While stored_order_ is empty, each name starts on the left.
bool brz9_rep_SETUP_postal_abs::starts_left(const char* name) { return !contains(stored_order_, name); }

bool brz9_rep_SETUP_postal_abs::on_list_command(setup_dialog_window_abs* window, uint32_t message,
                                                uintptr_t wparam, intptr_t lparam,
                                                two_arrays_IdsStr32_abs* lists) {
  // From the user's first move on, the chooser's own saved list (emptied with the right list)
  // says what is on the right.
  const bool before = from_recipient_order_;
  // Cleared before the base class handles the message, so that code running inside that call
  // already sees the user's own order in force. Messages the lists do not take also pass through
  // here, hence the old value is put back when the base returns false.
  from_recipient_order_ = false;
  if (brz9_rep_SETUP_lists_abs::on_list_command(window, message, wparam, lparam, lists)) return true;
  from_recipient_order_ = before;
  return false;
}

// Fills the recipient page and its field chooser. The chooser gets one joined list of names, those
// printed first in front and the remaining known fields after them, and starts_left then tells
// which side a name belongs on.
void brz9_rep_SETUP_postal_abs::load_recipient_page(setup_dialog_window_abs* window) {
  controls_.show_checks(this, window, {2002, 2006});
  controls_.show_values(this, window, {2003, 2004, 2007, 2008});
  // A layout without a saved chooser shows the items it prints first, on the right, in their order.
  if (!opened_order_) {
    // Asked only until opened_order_ is set, that is on the first load. Later loads keep the flag
    // as it stands, because on_list_command may have cleared it since.
    std::string saved;
    from_recipient_order_ = !layout().peek("saved_expr", &saved);
  }
  stored_order_.clear();
  std::vector<std::string> items = split_names(kRecipientFields);
  std::string full;
  std::string printed = from_recipient_order_ ? layout().get_string("rcpnt_order", 255, "") : "";
  // Unknown and repeated names are dropped. Example: "text;fio;zip;text" leaves stored_order_ as
  // text, fio and full as "text;fio"; the next loop appends the missing fields, giving
  // "text;fio;titul;coname".
  for (const std::string& name : split_names(printed.c_str())) {
    if (!contains(items, name) || contains(stored_order_, name)) continue;
    stored_order_.push_back(name);
    full += (full.empty() ? "" : ";") + name;
  }
  // Appends what the stored order lacks, so the chooser still offers every known field. With an
  // empty stored_order_ the result is the default order of kRecipientFields.
  for (const std::string& name : items) {
    if (!contains(stored_order_, name)) full += (full.empty() ? "" : ";") + name;
  }
  fill_field_lists(window, this, full.c_str());
  std::string order;
  joined_names(&order, ";", true);
  // The first load takes the resulting order as its baseline, so the comparison below finds no
  // difference and merely opening the page writes no "rcpnt_order".
  if (!opened_order_) opened_order_ = order;
  if (order != *opened_order_) layout().set_text("rcpnt_order", order.c_str());
  layout().get_long("on_rcpn_text", 0);
  controls_.show_values(this, window, {2014});
  controls_.show_checks(this, window, {kNewLine});
  enable_header_edits(window);
}

void brz9_rep_SETUP_postal_abs::init_sender_page(setup_dialog_window_abs* window) {
  controls_.show_checks(this, window, {2102, 2108, 2110, 2112});
  controls_.show_values(this, window, {2103, 2104, 2109, 2111, 2106, 2113});
}

void brz9_rep_SETUP_postal_abs::init_common_page(setup_dialog_window_abs* window) {
  show_fonts(this, window, &header_font_, &text_font_);
  // Emptied first, since a page can be initialised again and the styles would otherwise be listed
  // twice. The order of the two entries is part of the stored format: "astyle" holds the entry's
  // index, 0 for kStyle0 and 1 for kStyle1.
  window->clear_items(kStyleList);
  window->add_item(kStyleList, talk_text(kStyle0), 18);
  window->add_item(kStyleList, talk_text(kStyle1), 18);
  window->select(kStyleList, layout().get_long("astyle", 0));
  controls_.show_values(this, window, {3015, 3016});
  controls_.show_checks(this, window, {2502});
  controls_.show_values(this, window, {2503});
}

// The part of a page that is refreshed after a check box changes. It renews the boxes with their
// dependent edits, and the fonts on the common page, but does not refill the text and number
// edits, which init_page has done. The preview is redrawn for any page, also for one without a
// branch here.
void brz9_rep_SETUP_postal_abs::load_postal_page(setup_dialog_window_abs* window, int32_t page) {
  if (page == 0) {
    enable_header_edits(window);
  } else if (page == 1) {
    controls_.show_checks(this, window, {2102, 2108, 2110, 2112});
  } else if (page == common_page()) {
    show_fonts(this, window, &header_font_, &text_font_);
    controls_.show_checks(this, window, {2502});
  }
  refresh_preview(window);
}

// Offers a message to its possible takers in a fixed order: the field lists, the font buttons, the
// table of controls, and last the dialog's own on_control_command. The first that takes it ends
// the search with 1; messages other than WM_COMMAND go no further than the lists.
intptr_t brz9_rep_SETUP_postal_abs::on_message(setup_dialog_window_abs* window, uint32_t message,
                                               uintptr_t wparam, intptr_t lparam, int32_t page) {
  if (on_list_command(window, message, wparam, lparam, this)) return 1;
  if (message != WM_COMMAND) return 0;
  int32_t id = low_word(wparam);
  int32_t code = high_word(wparam);
  if ((id == kHeaderFontButton || id == kTextFontButton) && code == BN_CLICKED) {
    font_command(this, window, id, &header_font_, &text_font_);
    return 1;
  }
  // By the time write returns 1 or 2 the key already holds the new value, so the reload and the
  // preview below work from the changed layout.
  switch (controls_.write(this, window, id, code)) {
    case 1:
      // These two boxes need just a new preview. Another check box reloads the page, which reads
      // the boxes back from their keys and sets the state of the edits that depend on them.
      if (id == kNewLine || id == kBorder) {
        refresh_preview(window);
      } else {
        load_page(window, page);
      }
      return 1;
    case 2:
      refresh_preview(window);
      return 1;
    default:
      return on_control_command(window, id, code);
  }
}

// Shared by the envelope and address-list dialogs, whose first four pages have the same order. The
// address pages scroll the preview to the stored left and top of the block being edited, with 0
// for a missing value; the other two return it to its normal view. The envelope's page 4 is
// handled by its own init_page.
void brz9_rep_SETUP_postal_abs::init_placed_page(setup_dialog_window_abs* window, int32_t page) {
  switch (page) {
    case 0:
      scroll_preview_to(layout().get_float("rcp_left", 0), layout().get_float("rcp_top", 0));
      load_recipient_page(window);
      break;
    case 1:
      scroll_preview_to(layout().get_float("sndr_left", 0), layout().get_float("sndr_top", 0));
      init_sender_page(window);
      break;
    case 2:
      reset_preview_view();
      controls_.show_values(this, window, {2203, 2205, 2207, 2303, 2305, 2307, 2403, 2405});
      break;
    case 3:
      reset_preview_view();
      init_common_page(window);
      break;
    default:
      break;
  }
}

// --- The envelope dialog ---

brz9_rep_SETUP_envelop::brz9_rep_SETUP_envelop(brz9_reporter_abs* reporter)
    : brz9_rep_SETUP_postal_abs(
          reporter, kPrintEnvelopes,
          layout_controls({&kRecipientControls, &kSenderControls, &kPlacementControls,
                           &kCommonControls, &kEnvelopeSizeControls, &kControlPageControls})) {}

// Static, so the pointer returned stays valid. The order here, in page_controls and in
// kEnvelopeCaptions must agree, as all three are indexed by the same page number.
const brz9_rep_SETUP_postal_abs::page_tab* brz9_rep_SETUP_envelop::tabs() const {
  static const page_tab kTabs[] = {{"env_adr", "адрес получателя"},
                                   {"env_bka", "адрес отправителя"},
                                   {"env_place", "расположение"},
                                   {"env_common", "общие параметры"},
                                   {"env_control", "управление"}};
  return kTabs;
}

// The local array holds only pointers to file-level tables, so the result outlives the call. A
// page outside 0 to 4 gives null.
const int32_t* brz9_rep_SETUP_envelop::page_controls(int32_t page) {
  const int32_t* pages[] = {kRecipientPage, kSenderPage, kPlacementPage, kEnvelopeCommonPage,
                            kControlPage};
  return page >= 0 && page <= 4 ? pages[page] : nullptr;
}

// Fills a page from the current layout and ends in load_page, which sets the dependent edits and
// redraws the preview. It is also run again after the layout has been switched or the list of
// layouts may have changed, so it must bear repeated calls on one window.
void brz9_rep_SETUP_envelop::init_page(setup_dialog_window_abs* window, int32_t page) {
  set_text_by_key(window, kOkId, kTextSave);
  controls().set_texts(this, window);
  if (page >= 0 && page <= 4) set_caption(window, kEnvelopeCaptions[page]);
  if (page == 4) {
    reset_preview_view();
    show_layout_list(window, kLayoutList, reporter()->layouts().envelopes,
                     settings().get_string("envelop_file", 32, ""));
  } else {
    init_placed_page(window, page);
  }
  load_page(window, page);
}

void brz9_rep_SETUP_envelop::load_page(setup_dialog_window_abs* window, int32_t page) {
  load_postal_page(window, page);
}

intptr_t brz9_rep_SETUP_envelop::on_control_command(setup_dialog_window_abs* window, int32_t id,
                                                    int32_t code) {
  switch (id) {
    case kLayoutList: {
      if (code != CBN_SELCHANGE) return 0;
      // Without a selected entry the setting keeps its old file. The page is then initialised
      // again, not just reloaded, because its values and the list's selection have to be read
      // anew.
      std::string file = selected_layout_file(window, kLayoutList, reporter()->layouts().envelopes);
      if (!file.empty()) settings().set_text("envelop_file", file.c_str());
      init_page(window, current_page());
      return 1;
    }
    case 2703:
      // A true result means a layout was made: the control page is filled again so that its list
      // can show it. On false the page stays as it is.
      if (reporter()->new_envelope_layout(window->handle())) {
        window->raise(kPreviewId);
        init_page(window, 4);
      }
      return 1;
    case 2704:
      export_layout(window);
      return 1;
    case 2705:
      import_layout(window);
      return 1;
    case 2706:
      delete_layout(window);
      return 1;
    default:
      return 0;
  }
}

// Saves a copy of the current layout where the user chooses. The control page is raised and filled
// again even after a cancel or a failed copy.
void brz9_rep_SETUP_envelop::export_layout(setup_dialog_window_abs* window) {
  char path[256];
  if (ReportSaveFileDialog(window->handle(), "*.env|*.env||", "Input file name for envelope", path,
                           sizeof(path), nullptr)) {
    // Committed first because the copy is taken from the layout's file on disk, which would lack
    // the changes not yet saved. A failure is logged and the export goes on with the file found
    // there.
    if (!job()->commit()) Brz_WriteToLogFile("envelope export: the layout could not be saved");
    std::string source = brz::fs::JoinPath(job()->folder(), job()->layout_file());
    // Three outcomes: a failed copy warns the user, a copy in the job's own folder becomes the
    // layout being edited, and a copy elsewhere changes nothing in the dialog. Both folders are
    // normalized and lose a trailing "/" before they are compared, so "/w/" and "/w" count as the
    // same.
    if (!copy_to_destination(source.c_str(), path)) {
      SysMessageBox(window->handle(), talk_text(kTextCopyFailed).c_str(), "WARNING!",
                    MB_OK | MB_ICONWARNING);
    } else if (plain_folder(brz::fs::FolderOf(brz::fs::NormalizePath(path))) ==
               plain_folder(brz::fs::NormalizePath(job()->folder().c_str()))) {
      // Only a copy in the working folder is a layout the dialog can go on editing.
      job()->select_layout(base_name(path).c_str());
    }
  }
  window->raise(kPreviewId);
  init_page(window, 4);
}

void brz9_rep_SETUP_envelop::import_layout(setup_dialog_window_abs* window) {
  char path[260];
  if (ReportOpenFileDialog(window->handle(), "*.env|*.env||", "Choose file for envelope", path,
                           sizeof(path), nullptr, job()->folder().c_str())) {
    std::string name;
    std::string message;
    // A refused file ends the import before the commit and the copy, so the current layout is
    // untouched. The reason goes both to the log and to the user.
    if (!importable_layout(this, path, ".env", &name, &message)) {
      Brz_WriteToLogFile(("envelope import refused: " + message).c_str());
      SysMessageBox(window->handle(), message.c_str(), "WARNING!", MB_OK | MB_ICONWARNING);
    } else {
      // The changes pending belong to the layout still selected, so they are saved before
      // select_layout moves to another one.
      if (!job()->commit()) Brz_WriteToLogFile("envelope import: the layout could not be saved");
      std::string target = brz::fs::JoinPath(job()->folder(), name);
      // A file already in the working folder is selected without copying, since source and target
      // would be one file: with the folder "/w", the path "/w/a.env" gives the target "/w/a.env".
      // The comparison must stay on the left of the "or" for the copy to be skipped.
      if (target == brz::fs::NormalizePath(path) || copy_to_destination(path, target.c_str())) {
        job()->select_layout(name.c_str());
      } else {
        SysMessageBox(window->handle(), talk_text(kTextCopyFailed).c_str(), "WARNING!",
                      MB_OK | MB_ICONWARNING);
      }
    }
  }
  window->raise(kPreviewId);
  init_page(window, 4);
}

void brz9_rep_SETUP_envelop::delete_layout(setup_dialog_window_abs* window) {
  if (SysMessageBox(window->handle(), "Are yuo sure?", "WARNING!", MB_YESNO | MB_ICONWARNING) == IDYES) {
    job()->commit();
    // Taken from the list on the window, and before load_layout_lists below: the selected position
    // is valid just for the entries as they were shown.
    std::string file = selected_layout_file(window, kLayoutList, reporter()->layouts().envelopes);
    if (file.empty()) return;
    // A protected layout, like an empty selection above, leaves the method at once, without
    // deleting and without filling the page again.
    for (const char* kept : kProtectedEnvelopes) {
      if (file == kept) return;
    }
    brz::fs::Delete(brz::fs::JoinPath(job()->folder(), file).c_str());
    // The list that init_page shows comes from the reporter's memory, not from the disk, so it
    // must be read again for the deleted file to vanish from it.
    reporter()->load_layout_lists();
  }
  window->raise(kPreviewId);
  init_page(window, 4);
}

// --- The labels dialog ---

brz9_rep_SETUP_labels::brz9_rep_SETUP_labels(brz9_reporter_abs* reporter)
    : brz9_rep_SETUP_postal_abs(reporter, kPrintLabels,
                                layout_controls({&kRecipientControls, &kSenderControls,
                                                 &kSheetControls, &kCommonControls},
                                                {2601})) {}

// The third tab shares its key with the placement tab of the other two dialogs, but its built-in
// text names sizes, because page 2 holds kSheetPage here.
const brz9_rep_SETUP_postal_abs::page_tab* brz9_rep_SETUP_labels::tabs() const {
  static const page_tab kTabs[] = {{"env_adr", "адрес получателя"},
                                   {"env_bka", "адрес отправителя"},
                                   {"env_place", "размеры"},
                                   {"env_common", "общие параметры"}};
  return kTabs;
}

const int32_t* brz9_rep_SETUP_labels::page_controls(int32_t page) {
  const int32_t* pages[] = {kRecipientPage, kSenderPage, kSheetPage, kCommonPage};
  return page >= 0 && page <= 3 ? pages[page] : nullptr;
}

// Both address pages scroll the preview to the label margins, not to the "rcp_" or "sndr_" offsets
// used by init_placed_page. For that reason the labels dialog has its own switch and calls the
// shared page methods directly.
void brz9_rep_SETUP_labels::init_page(setup_dialog_window_abs* window, int32_t page) {
  set_text_by_key(window, kOkId, kTextSave);
  controls().set_texts(this, window);
  switch (page) {
    case 0:
    case 1:
      scroll_preview_to(layout().get_float("labl_hor_mrgn", 0), layout().get_float("labl_vrt_mrgn", 0));
      if (page == 0) {
        load_recipient_page(window);
      } else {
        init_sender_page(window);
      }
      break;
    case 2:
      reset_preview_view();
      controls().show_values(this, window, {3015, 3016, 3017, 3018, 3019, 3020, 3021, 3022});
      controls().show_checks(this, window, {kBorder});
      break;
    case 3:
      reset_preview_view();
      init_common_page(window);
      break;
    default:
      break;
  }
  load_page(window, page);
}

// The caption is set here and not in init_page as in the other two dialogs. Since init_page ends
// in this method, it is set on both paths, the first fill and a reload after a check box.
void brz9_rep_SETUP_labels::load_page(setup_dialog_window_abs* window, int32_t page) {
  if (page >= 0 && page <= 3) set_caption(window, kLabelCaptions[page]);
  load_postal_page(window, page);
}

// --- The address-list dialog ---

brz9_rep_SETUP_address::brz9_rep_SETUP_address(brz9_reporter_abs* reporter)
    : brz9_rep_SETUP_postal_abs(reporter, kPrintAddresses,
                                layout_controls({&kRecipientControls, &kSenderControls,
                                                 &kPlacementControls, &kCommonControls},
                                                {2601})) {}

const brz9_rep_SETUP_postal_abs::page_tab* brz9_rep_SETUP_address::tabs() const {
  static const page_tab kTabs[] = {{"env_adr", "адрес получателя"},
                                   {"env_bka", "адрес отправителя"},
                                   {"env_place", "расположение"},
                                   {"env_common", "общие параметры"}};
  return kTabs;
}

// Pages 0 to 2 are the envelope's own tables; the common page is the shorter kCommonPage. There is
// no control page, so 4 already gives null.
const int32_t* brz9_rep_SETUP_address::page_controls(int32_t page) {
  const int32_t* pages[] = {kRecipientPage, kSenderPage, kPlacementPage, kCommonPage};
  return page >= 0 && page <= 3 ? pages[page] : nullptr;
}

void brz9_rep_SETUP_address::init_page(setup_dialog_window_abs* window, int32_t page) {
  set_text_by_key(window, kOkId, kTextSave);
  controls().set_texts(this, window);
  // The upper bound keeps the fifth caption, that of the envelope's control page, out of this
  // dialog, though the array has it.
  if (page >= 0 && page <= 3) set_caption(window, kEnvelopeCaptions[page]);
  init_placed_page(window, page);
  load_page(window, page);
}

void brz9_rep_SETUP_address::load_page(setup_dialog_window_abs* window, int32_t page) {
  load_postal_page(window, page);
}
