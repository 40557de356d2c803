// The export dialog.
#include "reports/setup_export.h"

#include <memory>

#include "reports/drawing_functions.h"
#include "reports/report_mission.h"
#include "reports/reporter.h"
#include "reports/setup_pictures.h"
#include "reports/setup_range_dialog.h"

namespace {

// Runs the two pages of the text export's settings. The settings store holds the state between
// events: a control event makes on_message read the "export_setup" string into a zeq_export_setup,
// change the fields its controls own and write the whole string back, while the chosen kind is
// kept apart in "export_type". init_page fills captions and lists, load_page shows the stored
// values, and validate adds the layout flags and the chosen fields before accept opens the range
// dialog. List events are offered to on_list_command ahead of the dialog's own controls.
constexpr int32_t kKindList = 3501;
constexpr int32_t kInfo = 3504;
constexpr int32_t kQuotes = 3609;
constexpr int32_t kMaxSize = 3611;
constexpr int32_t kCodePage = 3613;
constexpr int32_t kTabDelimiter = 3615;
constexpr int32_t kOtherDelimiter = 3616;
constexpr int32_t kDelimiter = 3617;

// The closing 0 ends the list: page_controls hands out a bare pointer, so no length goes with it.
constexpr int32_t kTypePage[] = {kPreviewId, kKindList, kInfo, 0};
constexpr int32_t kContentPage[] = {3601, 3602, 3603, 3604, 3605, 3606, 3607, 3608, 3609, 3610,
                                    3611, 3612, 3613, 3614, 3615, 3616, 3617, 2018, 2019, 0};

constexpr BuiltInText kOkText{"export", "экспорт"};
constexpr BuiltInText kTypeCaption{"capt_exp_type", "Export (выбор способа)"};
constexpr BuiltInText kContentCaption{"capt_exp_cont", "Export (состав данных)"};
constexpr BuiltInText kTabs[] = {{"exp_type", "тип"}, {"exp_content", "содержание"}};
// The order is the stored value: the list index goes straight into "export_type", so 0 is text
// with headings and 1 is delimited text.
constexpr BuiltInText kKinds[] = {{"exp_type_hdrs", "текст с заголовками"},
                                  {"exp_type_dlm", "текст с разделителями"}};
// The stored text_code is the index here plus 1: Windows 1, Unicode 2, DOS 3. Reordering the
// entries would change what stored setups mean.
constexpr BuiltInText kCodePages[] = {
    {"exp_code_win", "Windows"}, {"exp_code_uni", "Unicode"}, {"exp_code_dos", "DOS"}};
constexpr BuiltInText kInfoText{"export_info", ""};
constexpr BuiltInText kNoFields{"exp_err_noflds", "Не заданы поля экспорта!"};
constexpr BuiltInText kWarning{"warning", "warning"};

// The controls whose template texts are their defaults.
constexpr keyed_control kKeyedControls[] = {
    {3601, "brz9rpt_grp_dbflds", true},    {3602, "brz9rpt_grp_expflds", true},
    {3603, "brz9rpt_btn_add_one", false},  {3605, "brz9rpt_btn_add_all", false},
    {3604, "brz9rpt_btn_rem_one", false},  {3606, "brz9rpt_btn_rem_all", false},
    {3609, "brz9rpt_chc_brkts", false},    {3610, "brz9rpt_txt_maxsz", false},
    {3612, "brz9rpt_txt_coding", false},   {3614, "brz9rpt_grp_delim", true},
    {3615, "brz9rpt_rad_tab", false},      {3616, "brz9rpt_rad_other", false},
};

// LF becomes CR LF (a CR LF already there stays).
std::string with_crlf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Looks back in the input, not in the output, so "\r\n\n" becomes "\r\n\r\n". The test for i
    // == 0 comes first because a leading LF has no character before it.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

const int32_t* brz9_rep_SETUP_export::page_controls(int32_t page) {
  return page == 0 ? kTypePage : page == 1 ? kContentPage : nullptr;
}

void brz9_rep_SETUP_export::page_title(std::string* key, uint8_t* language, std::string* fallback,
                                       int32_t page) {
  // kTabs has two entries, so other page numbers go to the base class before the table is indexed.
  if (page < 0 || page > 1) return brz9_rep_SETUP_abs::page_title(key, language, fallback, page);
  *key = kTabs[page].id;
  *language = 18;
  *fallback = BuiltInTextDefault(kTabs[page]);
}

zeq_export_setup brz9_rep_SETUP_export::stored_setup() {
  zeq_export_setup setup;
  setup.parse(settings().get_string("export_setup", 2048, "").c_str());
  return setup;
}

// Replaces the whole string, so a caller starts from stored_setup and changes only its own fields;
// a setup built afresh would lose the delimiter, the fields and the rest already stored.
void brz9_rep_SETUP_export::store_setup(const zeq_export_setup& setup) {
  std::string text;
  setup.serialize(&text);
  settings().set_text("export_setup", text.c_str());
}

std::string brz9_rep_SETUP_export::default_fields() {
  std::string fields;
  int32_t field = -1;
  for (bool more = reporter()->first_field(&field); more; more = reporter()->next_field(&field)) {
    const char* name = reporter()->field_name(field);
    if (name == nullptr || name[0] == 0) continue;
    std::string next = fields.empty() ? name : fields + ";" + name;
    // The length is tested on the joined copy, so a key is never cut: 508 characters plus ";" and
    // a key of 3 make 512 and end the loop with the 508 kept. Stopping, rather than skipping the
    // long key, keeps the result an unbroken run from the first fields.
    if (next.size() > 511) break;
    fields = next;
  }
  return fields;
}

void brz9_rep_SETUP_export::init_page(setup_dialog_window_abs* window, int32_t page) {
  set_control_texts(window, kKeyedControls);
  set_text_by_key(window, kOkId, kOkText);
  if (page == 0) {
    set_caption(window, kTypeCaption);
    window->clear_items(kKindList);
    for (const BuiltInText& kind : kKinds) window->add_item(kKindList, talk_text(kind), 18);
    window->select(kKindList, settings().get_long("export_type", 0));
    // The cut to 4095 characters comes before the line ends grow, so a text with bare LFs can
    // reach the control longer than that.
    window->set_text(kInfo, with_crlf(talk_text(kInfoText).substr(0, 4095)), 18);
  } else if (page == 1) {
    set_caption(window, kContentCaption);
    fill_field_lists(window, this, default_fields().c_str());
    window->raise(kLeftListId);
    window->raise(kRightListId);
  }
}

void brz9_rep_SETUP_export::load_page(setup_dialog_window_abs* window, int32_t page) {
  if (page != 1) return;
  // The earlier busy state is put back rather than cleared, so a load made inside an already busy
  // call leaves the flag set for its caller.
  bool was_busy = busy();
  set_busy(true);
  zeq_export_setup setup = stored_setup();
  // The box shows one more than the stored size, so the unlimited -1 appears as 0 and 99 as 100;
  // on_message subtracts the 1 again.
  window->set_text(kMaxSize, std::to_string(static_cast<int64_t>(setup.max_field_size) + 1), 18);
  window->set_check(kQuotes, setup.quotes != 0);
  // Only a delimiter of exactly one tab counts as the tab choice. Anything else, an empty one
  // included, checks the other button and opens the text box.
  bool tab = setup.delimiter == "\t";
  window->set_check(kTabDelimiter, tab);
  window->set_check(kOtherDelimiter, !tab);
  enable_control(window, kDelimiter, !tab);
  // on_message reloads the page after each delimiter event, so this runs on a box the user may
  // still be typing in.
  set_text_if_changed(window, kDelimiter, tab ? "" : setup.delimiter, 18);
  window->clear_items(kCodePage);
  for (const BuiltInText& code : kCodePages) window->add_item(kCodePage, talk_text(code), 18);
  // A text_code of 0 gives index -1, which selects nothing.
  window->select(kCodePage, setup.text_code - 1);
  set_busy(was_busy);
}

void brz9_rep_SETUP_export::draw_preview(const brz_preview_window&, print_dc* dc) {
  const bool rows = settings().get_long("export_type", 0) != 0;
  // The picture numbers run opposite to the list: type 0 takes export1, and other types take
  // export0.
  std::unique_ptr<brz_bitmap> picture = setup_picture(rows ? "export0" : "export1");
  if (picture != nullptr) Brz_DrawBitmap(dc, 0, 0, *picture);
}

intptr_t brz9_rep_SETUP_export::on_message(setup_dialog_window_abs* window, uint32_t message,
                                           uintptr_t wparam, intptr_t lparam, int32_t) {
  if (on_list_command(window, message, wparam, lparam, this)) return 1;
  if (message != WM_COMMAND) return 0;
  const int32_t id = low_word(wparam);
  switch (id) {
    case kKindList:
      if (high_word(wparam) != CBN_SELCHANGE) return 0;
      settings().set_long("export_type", window->selected(kKindList));
      refresh_preview(window);
      return 1;
    case kQuotes:
    case kMaxSize:
    case kCodePage: {
      // Whichever of the three controls sent the event, all three are read again; starting from
      // the stored setup keeps the delimiter and the fields.
      zeq_export_setup setup = stored_setup();
      // Read as a whole number whatever the locale; an empty box is 0, the unlimited size -1.
      setup.max_field_size = leading_integer(window->text(kMaxSize, 18, 63)) - 1;
      // With no item selected this is -1 + 1 = 0, which load_page shows as no selection again.
      setup.text_code = window->selected(kCodePage) + 1;
      setup.quotes = window->checked(kQuotes) ? 1 : 0;
      store_setup(setup);
      return 1;
    }
    case kTabDelimiter:
    case kOtherDelimiter:
    case kDelimiter: {
      zeq_export_setup setup = stored_setup();
      // The tab button wins over the text box. Going from tab to the other button first stores an
      // empty delimiter, since load_page had emptied the box; the reload below then enables it for
      // typing.
      setup.delimiter = window->checked(kTabDelimiter) ? "\t" : window->text(kDelimiter, 18, 31);
      store_setup(setup);
      load_page(window, 1);
      return 1;
    }
    default:
      return 0;
  }
}

bool brz9_rep_SETUP_export::validate(setup_dialog_window_abs* window, int32_t) {
  zeq_export_setup setup = stored_setup();
  setup.layout_type = 1;
  setup.with_names = 1;
  setup.one_row = settings().get_long("export_type", 0) != 0 ? 1 : 0;
  // An empty right list returns before store_setup, so the flags set above are dropped and the
  // stored string stays as it was.
  if (right_last() < 0) {
    message_box(window, kNoFields.id, 18, BuiltInTextDefault(kNoFields), kWarning.id, 18,
                BuiltInTextDefault(kWarning), MB_OK | MB_ICONWARNING);
    show_page(window, 1);
    return false;
  }
  // The chosen fields are joined with "|", unlike the ";" of default_fields.
  joined_names(&setup.fields, "|", true);
  store_setup(setup);
  return true;
}

bool brz9_rep_SETUP_export::accept(setup_dialog_window_abs* window, int32_t) {
  return reporter()->dlg_proc_diapasone(window->handle(), kRangeExport);
}

void brz9_rep_SETUP_export::put_saved_text(const char* key, const char* text) {
  settings().set_text(key, text);
}

void brz9_rep_SETUP_export::get_saved_text(const char* key, char* buffer, size_t size,
                                           const char* fallback) {
  settings().get_text(key, buffer, size, fallback);
}
