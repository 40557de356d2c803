// The form dialog.
#include "reports/setup_form.h"

#include "platform/file_system.h"
#include "reports/brz9_printer.h"
#include "reports/convert_form_1995.h"
#include "reports/report_file_dialogs.h"
#include "reports/report_mission.h"
#include "reports/reporter.h"
#include "reports/setup_texts.h"
#include "storage/buf_input.h"
#include "storage/file_functions.h"
#include "text/log_file.h"

namespace {

// Edits a print form and manages the form files. The first page shows the form as text made from
// the layout by convert_FORM_1995 and takes it back on apply, the second edits sizes, margins and
// fonts through the shared control table, and the third chooses, creates, exports, imports and
// deletes forms. Edits go into the dialog's layout, from which the pages are filled again. The
// file actions finish by running init_page, which ends in load_page and so repaints the preview
// too.
constexpr int32_t kFormText = 2801;
constexpr int32_t kApply = 2802;
constexpr int32_t kFormList = 2702;
// Showing and applying the form text both stop at 4095 characters, one less than this.
constexpr size_t kFormTextSize = 4096;

constexpr int32_t kContentPage[] = {2801, 2802, 0};
constexpr int32_t kCommonPage[] = {3001, 3006, 3015, 3007, 3016, 3003, 3010, 3019, 3011,
                                   3020, 2601, 2602, 2603, 2604, 2605, 2606, 2607, 0};
constexpr int32_t kControlPage[] = {2803, 2702, 2703, 2704, 2705, 2706, 0};

constexpr BuiltInText kCaptions[] = {
    {"brz9rpt_cpt_form00", "Печать по форме вывода (содержание)"},
    {"brz9rpt_cpt_form01", "Печать по форме вывода (общие параметры)"},
    {"brz9rpt_cpt_form02", "Печать по форме вывода (управление)"},
};
constexpr BuiltInText kTabs[] = {
    {"env_adr", "содержание"}, {"env_common", "общие параметры"}, {"env_control", "управление"}};

// Cuts at either kind of slash, so "C:\old\bill._fm" gives "bill._fm"; a path that ends in a slash
// gives an empty name.
std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Reads line by line until the first match or the end. The whole line must be equal, so a blank
// before TYPE or text after the value does not count, and a file that cannot be opened is no form.
bool is_old_form_file(const char* path) {
  FileHandle file = FileOpenExisting(path, 1, 1);
  if (file == kNoFile) return false;
  BufInput reader;
  reader.SetFile(file, 0);
  char line[256];
  bool found = false;
  while (!found && reader.ReadLineAll(line)) found = std::string(line) == "TYPE=BrzPrnForm";
  FileClose(file);
  return found;
}

// "a.b._fm" becomes "a.b.frm" and "bill" becomes "bill.frm". It takes a bare name: in a path
// without an extension the last "." could be in a folder name, so import_form strips the folders
// first.
std::string imported_form_name(const std::string& old_file_name) {
  size_t dot = old_file_name.rfind('.');
  return (dot == std::string::npos ? old_file_name : old_file_name.substr(0, dot)) + ".frm";
}

// The {2601} is the padded list: it turns on the group flag of the fonts heading, which
// kCommonControls leaves off.
brz9_rep_SETUP_form::brz9_rep_SETUP_form(brz9_reporter_abs* reporter)
    : brz9_rep_SETUP_abs(reporter),
      controls_({&kFormControls, &kCommonControls, &kControlPageControls}, {2601}) {}

const int32_t* brz9_rep_SETUP_form::page_controls(int32_t page) {
  const int32_t* pages[] = {kContentPage, kCommonPage, kControlPage};
  return page >= 0 && page <= 2 ? pages[page] : nullptr;
}

// The page must be 0 to 2, as it indexes kTabs directly.
void brz9_rep_SETUP_form::page_title(std::string* key, uint8_t* language, std::string* fallback,
                                     int32_t page) {
  *key = kTabs[page].id;
  *language = 18;
  *fallback = BuiltInTextDefault(kTabs[page]);
}

void brz9_rep_SETUP_form::init_page(setup_dialog_window_abs* window, int32_t page) {
  set_text_by_key(window, kOkId, kTextSave);
  controls_.set_texts(this, window);
  if (page >= 0 && page <= 2) set_caption(window, kCaptions[page]);
  if (page == 1) {
    show_fonts(this, window, &header_font_, &text_font_);
    controls_.show_values(this, window, {3016, 3015, 3019, 3020});
  } else if (page == 2) {
    reset_preview_view();
    // The entry named by "form_file" is selected, or the first one when the list does not have it.
    show_layout_list(window, kFormList, reporter()->layouts().forms,
                     settings().get_string("form_file", 32, ""));
  }
  // Ending in load_page lets callers that change the form or the lists refresh everything with one
  // init_page call.
  load_page(window, page);
}

void brz9_rep_SETUP_form::load_page(setup_dialog_window_abs* window, int32_t page) {
  if (page == 0) {
    std::string text;
    // The text is built from the layout at each load, so typed lines that were not applied are
    // replaced when the page loads again.
    convert_FORM_1995(&layout()).lines_text(&text);
    set_text_if_changed(window, kFormText, text.substr(0, kFormTextSize - 1),
                        layout_text_language(this));
  } else if (page == 1) {
    show_fonts(this, window, &header_font_, &text_font_);
  }
  refresh_preview(window);
}

void brz9_rep_SETUP_form::draw_preview(const brz_preview_window& window, print_dc* dc) {
  draw_kind_preview(kPrintForms, window, dc);
}

intptr_t brz9_rep_SETUP_form::on_message(setup_dialog_window_abs* window, uint32_t message,
                                         uintptr_t wparam, intptr_t, int32_t page) {
  if (message != WM_COMMAND) return 0;
  int32_t id = low_word(wparam);
  int32_t code = high_word(wparam);
  if ((id == kHeaderFontButton || id == kTextFontButton) && code == BN_CLICKED) {
    font_command(this, window, id, &header_font_, &text_font_);
    return 1;
  }
  // A result of 2 means a text, number or list value went into the layout and the preview is out
  // of date: typing 210 in 3015 stores "labl_wdt" and repaints. Ids the tables do not store give 0
  // and reach the buttons below.
  if (controls_.write(this, window, id, code) == 2) {
    refresh_preview(window);
    return 1;
  }
  switch (id) {
    case kApply: {
      if (code != BN_CLICKED) return 0;
      std::string text = window->text(kFormText, layout_text_language(this), kFormTextSize - 1);
      // Only this click moves the typed text into the layout. The reload then writes the box from
      // the layout, so the user sees the form as the converter took it.
      convert_FORM_1995(&layout()).import_text(text.c_str());
      load_page(window, page);
      return 1;
    }
    case kFormList: {
      if (code != CBN_SELCHANGE) return 0;
      std::string file = selected_layout_file(window, kFormList, reporter()->layouts().forms);
      // With nothing selected the file name is empty and the setting keeps its form.
      if (!file.empty()) settings().set_text("form_file", file.c_str());
      init_page(window, page);
      return 1;
    }
    case 2703:
      if (reporter()->new_form_layout(window->handle())) {
        // The lists are read again before init_page, which fills the list box from them.
        reporter()->load_layout_lists();
        window->raise(kPreviewId);
        init_page(window, page);
      }
      return 1;
    case 2704:
      export_form(window);
      return 1;
    case 2705:
      import_form(window);
      return 1;
    case 2706:
      return delete_form(window);
    default:
      return 0;
  }
}

void brz9_rep_SETUP_form::export_form(setup_dialog_window_abs* window) {
  char path[256];
  if (ReportSaveFileDialog(window->handle(), "*._fm|*._fm||", "File name", path, sizeof(path),
                           nullptr)) {
    // A failed commit is only logged and the export goes on, because the old file is written from
    // the layout object of the dialog.
    if (!job()->commit()) Brz_WriteToLogFile("form export: the form could not be saved");
    if (convert_FORM_1995(&layout()).write_old_file(path) == 0) {
      SysMessageBox(window->handle(), talk_text(kTextCopyFailed).c_str(), "WARNING!",
                    MB_OK | MB_ICONWARNING);
    }
  }
  // Reached after a cancelled file dialog as well, so the page is set up again either way.
  window->raise(kPreviewId);
  init_page(window, current_page());
}

void brz9_rep_SETUP_form::import_form(setup_dialog_window_abs* window) {
  char path[260];
  if (ReportOpenFileDialog(window->handle(), "*._fm|*._fm||", "Choose file", path, sizeof(path),
                           nullptr, job()->folder().c_str())) {
    std::string name = imported_form_name(base_name(path));
    // All three tests come before the commit and before the new form is opened, so a refused file
    // leaves the current form and "form_file" as they were. The name is tested after its change to
    // ".frm", since that is the name the form will have.
    if (!brz::fs::IsPlainName(name.c_str()) || name.size() >= kLayoutNameSize ||
        !is_old_form_file(path)) {
      Brz_WriteToLogFile(("form import refused: " + name).c_str());
      SysMessageBox(window->handle(), ("not a form file: " + base_name(path)).c_str(), "WARNING!",
                    MB_OK | MB_ICONWARNING);
    } else {
      if (!job()->commit()) Brz_WriteToLogFile("form import: the form could not be saved");
      // A container of its own receives the imported form, so the dialog's layout is not what
      // read_old_file fills.
      rep_params_container form(reporter()->blocks(), job()->folder().c_str());
      bool read = form.open(name.c_str());
      if (read) {
        form.set_text("brz9_reporter", "1");
        read = convert_FORM_1995(&form).read_old_file(path);
      }
      // A failed open or read ends in close(false); close(true) is kept for a form that was read,
      // and its failure has a message of its own.
      if (!read) {
        form.close(false);
        Brz_WriteToLogFile((std::string("form import refused: ") + path).c_str());
        SysMessageBox(window->handle(), ("not a form file: " + base_name(path)).c_str(),
                      "WARNING!", MB_OK | MB_ICONWARNING);
      } else if (!form.close(true)) {
        SysMessageBox(window->handle(), talk_text(kTextSaveFailed).c_str(), "WARNING!",
                      MB_OK | MB_ICONWARNING);
      } else {
        // The imported form becomes the chosen one only after it was saved, and the lists are read
        // again so that init_page can find it.
        settings().set_text("form_file", name.c_str());
        reporter()->load_layout_lists();
      }
    }
  }
  window->raise(kPreviewId);
  init_page(window, current_page());
}

// Gives 0 when no file is selected or the form is a kept one, and then skips the refresh below.
// Answering no still refreshes the page and gives 1.
intptr_t brz9_rep_SETUP_form::delete_form(setup_dialog_window_abs* window) {
  if (message_box(window, kTextSure.id, 18, BuiltInTextDefault(kTextSure), kTextWarning.id, 18,
                  BuiltInTextDefault(kTextWarning), MB_YESNO | MB_ICONWARNING) == IDYES) {
    job()->commit();
    std::string file = selected_layout_file(window, kFormList, reporter()->layouts().forms);
    if (file.empty()) return 0;
    // Matches "default" anywhere in the file name and in lower case only, so "my_default.frm" is
    // kept too.
    if (file.find("default") != std::string::npos) {
      message_box(window, kTextCantDeleteDefault.id, 18, BuiltInTextDefault(kTextCantDeleteDefault),
                  kTextWarning.id, 18, BuiltInTextDefault(kTextWarning), MB_OK);
      return 0;
    }
    brz::fs::Delete(brz::fs::JoinPath(job()->folder(), file).c_str());
    // "form_file" may still name the deleted form here; once the lists are read again,
    // show_layout_list finds no such entry and selects the first one.
    reporter()->load_layout_lists();
  }
  window->raise(kPreviewId);
  init_page(window, current_page());
  return 1;
}
