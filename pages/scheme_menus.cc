// The page's menus at the insertion point "insert_menu": the boxes a page kind gets (list menus,
// user menu, site menu), each built into the scheme's boxes and written in creation order, and the
// reader of the menu-scheme file "zeq_site.mnu" that builds the site menu.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/brz_abs2.h"
#include "engine/localiser.h"
#include "engine/site_templates.h"
#include "html/html_sream.h"
#include "html/menu_box.h"
#include "html/output_sream.h"
#include "html/swap_channel.h"
#include "html/template_folder_cache.h"
#include "lexicon/built_in_texts.h"
#include "pages/brz9j_scheme.h"
#include "pages/menu_scheme_file.h"
#include "pages/scheme_site.h"
#include "pages/site_helpers.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "storage/buf_input.h"
#include "storage/file_functions.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Chooses the menus by page kind, fills their boxes with rows and writes them to the page.
// write_menu runs the builders, which take boxes from the scheme and add rows with texts from
// menu_text and click scripts from command_of; write_menu_boxes then writes what has gathered. The
// site menu is read line by line: read_scheme_line parses a line into menu_line_, and the MNUBOX
// or MNUITEM reader acts on that shared record. A row joins the box created last, so the order of
// calls and of file lines decides the result.
constexpr BuiltInText kListViewBox{"mnu_vlist", "Сортировка / Вид"};
constexpr BuiltInText kSortCaption{"nav_sort", "сортировка"};
constexpr BuiltInText kViewCaption{"nav_view", "отображение"};
constexpr BuiltInText kListBox{"mnu_ulist", "список компаний"};
constexpr BuiltInText kKillSelected{"mnu_KillSel", "убрать помеченные"};
constexpr BuiltInText kSaveSelected{"mnu_SaveSel", "оставить помеченные"};
constexpr BuiltInText kAddOperation{"mnu_lst_op_add", "добавить"};
constexpr BuiltInText kLimitOperation{"mnu_lst_op_lim", "ограничить"};
constexpr BuiltInText kExcludeOperation{"mnu_lst_op_exc", "исключить"};
constexpr BuiltInText kSaveList{"mnu_lst_op_save", "сохранить"};
constexpr BuiltInText kSaveListCaption{"sav_list_capt", "введите имя списка"};
constexpr BuiltInText kSaveListName{"sav_list_name", "список пользователя"};
constexpr BuiltInText kMoreBox{"mnu_IMPEX", "дополнительно"};
constexpr BuiltInText kExportRow{"mnu_EXPORT", "экспорт"};
constexpr BuiltInText kPrintRow{"mnu_PRINT", "печать"};
constexpr BuiltInText kUserBox{"mnu_USER", "пользователь"};
constexpr BuiltInText kLoginCaption{"mnu_USER_login", "имя"};
constexpr BuiltInText kPasswordCaption{"mnu_USER_pword", "пароль"};
constexpr BuiltInText kFirstRegistration{"mnu_USER_freg", "первая регистрация"};
constexpr BuiltInText kPersonalData{"mnu_USER_pdata", "персональные данные"};
constexpr BuiltInText kStatisticsBox{"mnu_stat", "Статистика"};
constexpr BuiltInText kSearchRequests{"mnu_stat_rqst", "Поисковые запросы"};

// The orders and views of the list menu: talk text, command argument.
struct list_choice {
  BuiltInText text;
  // Used twice: as the argument inside the command and in the comparison with the site's current
  // order or view, so it must match the site's spelling exactly.
  const char* value;
};
constexpr list_choice kOrders[] = {
    {{"nav_sort_def", "стандарт"}, "def"},
    {{"nav_sort_abc", "алфавит"}, "abc"},
    {{"nav_sort_geo", "география"}, "geo"},
};
constexpr list_choice kViews[] = {
    {{"nav_view_def", "стандарт"}, "def_Sticker"},
    {{"nav_view_tabl", "таблица"}, "tbl1"},
};

// The list operations: talk text, operation, picture.
struct list_operation_row {
  BuiltInText text;
  // Goes into the script argument and, after "crit_", into the id of the row's trailing DIV: "ADD"
  // gives "crit_ADD".
  const char* operation;
  const char* picture;
};
constexpr list_operation_row kOperations[] = {
    {kAddOperation, "ADD", "lst_op_add.png"},
    {kLimitOperation, "LIM", "lst_op_lim.png"},
    {kExcludeOperation, "EXC", "lst_op_exc.png"},
};

// These row types are passed to add_item as plain numbers, so their values must agree with what
// the menu box understands.
constexpr int kLinkRow = 0;
constexpr int kPlainRow = 1;
constexpr int kCaptionRow = 2;
constexpr int kHighlightedRow = 3;
constexpr int kChoiceRow = 4;

// Both strings must be non-null, since strcmp does not check them.
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace

void brz9j_scheme_abs::write_menu_boxes(OutputSream* out) {
  // last_box_ is an index, not a count, hence the "<="; a negative value writes nothing.
  for (int32_t i = 0; i <= last_box_; ++i) boxes_[i]->write(out);
}

brz9_menu_box* brz9j_scheme_abs::new_menu_box(bool collapsed, uint8_t language, const char* title,
                                              const char* collapsed_image, const char* open_image) {
  // A null box is passed on to the callers, which test it before they add rows.
  brz9_menu_box* box = new_menu_box();
  if (box == nullptr) return nullptr;
  box->set_collapsed(collapsed);
  box->set_header(language, title, collapsed_image, open_image);
  return box;
}

// The result may point to text held by the talk object, so callers copy it into a std::string
// before they ask for another text. The language written through the pointer belongs to this text
// and must travel with it.
const char* brz9j_scheme::menu_text(const BuiltInText& text, uint8_t* language) {
  ensure_talk_texts();
  brz_site_user_abs* talk = talk_texts();
  *language = 18;
  // Without talk texts the built-in text is used, and its language is the 18 set above.
  if (talk == nullptr) return BuiltInTextDefault(text);
  const char* found = talk->load_text1(text.id, 18, BuiltInTextDefault(text));
  *language = talk->text1_language();
  return found != nullptr ? found : "";
}

brz9_menu_box* brz9j_scheme::menu_box_of(bool collapsed, const BuiltInText& title) {
  uint8_t language = 18;
  // The text is fetched in a statement of its own so that language is already written when it is
  // passed by value in the next call.
  const std::string text = menu_text(title, &language);
  return new_menu_box(collapsed, language, text.c_str(), open_box_image(), closed_box_image());
}

// Returns a std::string because the address is built in a local buffer. Where a caller passes
// c_str() of the result directly, the text lives until that call ends.
std::string brz9j_scheme::picture(const char* name) {
  char url[kLinkSize];
  image_url((std::string("pic/") + name).c_str(), url, sizeof url);
  return url;
}

// The command is built in one buffer shared by the whole scheme, so a copy is returned; otherwise
// the next command would overwrite the previous one.
std::string brz9j_scheme::command_of(const char* command_text, bool direct) {
  command(command_text_->chars, kCommandSize, command_text, direct);
  return command_text_->chars;
}

// True tells on_call that the insertion point was answered, even where no menu is written.
bool brz9j_scheme::write_menu(OutputSream* out) {
  const int16_t kind = site_->page_kind();
  // Pages of kind 7 with the cards on the left get this empty DIV in place of any menu box.
  if (kind == 7 && business_cards_left()) {
    HTML_Sream::write_text(out, "<div id='sznBCol'></div>");
    return true;
  }
  if ((kind == 1 || kind == 6) && Is(site_->static_page_name(), "pub_ank_ex")) return true;
  // The builders run in page order: kind 13 gets the list, user and site menus, kinds 1, 4, 6 and
  // 14 the last two, and kinds 5 and 7 to 12 just the site menu.
  if (kind == 13) build_list_menu();
  if (kind == 1 || kind == 6 || kind == 4 || kind == 14 || kind == 13) build_user_menu();
  if (kind == 1 || kind == 6 || kind == 4 || kind == 14 || kind == 13 || kind == 5 || (kind >= 7 && kind <= 12)) {
    build_site_menu();
  }
  write_menu_boxes(out);
  return true;
}

// Adds up to three boxes: sorting and view, which starts collapsed, then the list operations and
// the extras, which start open. The first two are skipped on their own if they cannot be created,
// and the next is still tried.
void brz9j_scheme::build_list_menu() {
  uint8_t language = 18;
  brz9_menu_box* box = menu_box_of(true, kListViewBox);
  if (box != nullptr) {
    const std::string empty = picture("mnu_empt.png");
    box->add_item(language, menu_text(kSortCaption, &language), nullptr, nullptr, nullptr, kCaptionRow, false, nullptr,
                  nullptr);
    for (const list_choice& order : kOrders) {
      // The order "abc" gives the command "change_LORD2(abc)"; the views below are built the same
      // way with their own command.
      const std::string click = command_of((std::string("change_LORD2(") + order.value + ")").c_str());
      // The order in force gets its own row type but keeps its link and command like the others.
      const int type = Is(site_->current_list_order(), order.value) ? kChoiceRow : kLinkRow;
      const std::string text = menu_text(order.text, &language);
      box->add_item(language, text.c_str(), "#", click.c_str(), empty.c_str(), type, false, nullptr, nullptr);
    }
    box->add_item(language, menu_text(kViewCaption, &language), nullptr, nullptr, nullptr, kCaptionRow, false, nullptr,
                  nullptr);
    for (const list_choice& view : kViews) {
      const std::string click = command_of((std::string("change_lsVTYPE2(") + view.value + ")").c_str());
      const int type = Is(site_->current_list_view(), view.value) ? kChoiceRow : kLinkRow;
      const std::string text = menu_text(view.text, &language);
      box->add_item(language, text.c_str(), "#", click.c_str(), empty.c_str(), type, false, nullptr, nullptr);
    }
  }

  box = menu_box_of(false, kListBox);
  if (box != nullptr) {
    std::string text = menu_text(kKillSelected, &language);
    std::string click = command_of("exec_KillSel");
    box->add_item(language, text.c_str(), "#", click.c_str(), picture("lst_kill_sel.png").c_str(), kLinkRow, false,
                  nullptr, nullptr);
    text = menu_text(kSaveSelected, &language);
    click = command_of("exec_SaveSel");
    box->add_item(language, text.c_str(), "#", click.c_str(), picture("lst_sav_sel.png").c_str(), kLinkRow, false,
                  nullptr, nullptr);
    for (const list_operation_row& row : kOperations) {
      text = menu_text(row.text, &language);
      // This script is written directly, not through command_of, so it brings its own "return
      // false" to stop the browser from following "#".
      click = std::string("{vsc_ULOP('") + row.operation + "');return false;}";
      const std::string id = std::string("crit_") + row.operation;
      box->add_item(language, text.c_str(), "#", click.c_str(), picture(row.picture).c_str(), kLinkRow, true,
                    "crit_ULOP2", id.c_str());
    }
    // Guests get no row for saving a list.
    if (!site_->user_is_guest()) add_save_row(box);
  }

  box = menu_box_of(false, kMoreBox);
  if (box == nullptr) return;
  const int32_t mode = base_->run_mode();
  const char* export_command = nullptr;
  const char* print_command = nullptr;
  // Passed to command together with the text; the two rows share it, so it has to suit both
  // commands of a mode.
  bool direct = true;
  if (mode == rtMode_INET_PURE) {
    // In this mode both rows open the same static page rather than starting an export or a print.
    export_command = print_command = "view_SttPage(brz_use_export,B,1)";
    direct = false;
  } else if (mode == rtMode_INET_HDD_RUN_ONLY || mode == rtMode_INET_HDD_INSTALLED) {
    export_command = "EXPORT2_Online";
    print_command = "PRINT2_Online";
  } else if (mode == rtMode_HDD_RUN_ONLY || mode == rtMode_HDD_INSTALLED) {
    export_command = "EXPORT2";
    print_command = "PRINT2";
  }
  // In a run mode not named above the box keeps its header and gets no rows.
  if (export_command == nullptr) return;
  std::string text = menu_text(kExportRow, &language);
  std::string click = command_of(export_command, direct);
  box->add_item(language, text.c_str(), "#", click.c_str(), picture("lst_exp.png").c_str(), kLinkRow, false, nullptr,
                nullptr);
  text = menu_text(kPrintRow, &language);
  click = command_of(print_command, direct);
  box->add_item(language, text.c_str(), "#", click.c_str(), picture("lst_prn.png").c_str(), kLinkRow, false, nullptr,
                nullptr);
}

void brz9j_scheme::add_save_row(brz9_menu_box* box) {
  uint8_t language = 18;
  const std::string text = menu_text(kSaveList, &language);
  // Each text can come back in a different language, so each has its own variable and the row's
  // language is not overwritten by the prompt's texts.
  uint8_t caption_language = 18;
  const std::string caption = menu_text(kSaveListCaption, &caption_language);
  uint8_t name_language = 18;
  const std::string name = menu_text(kSaveListName, &name_language);
  // The prompt converts both texts from one language: the caption's.
  char script[kCommandSize];
  htm_SWAP_FORM_abs* form = base_->page_form();
  if (form == nullptr || !form->prompt_submit_script(script, sizeof script, "", "SAVELIST", "by_mnu", caption_language,
                                                     caption.c_str(), name.c_str(), false)) {
    // The array has no initial value, so it must be emptied when there is no form or the prompt
    // could not be built; the row then has no script.
    script[0] = '\0';
  }
  // The trailing DIV carries only its class: the exclude row holds the id "crit_EXC".
  box->add_item(language, text.c_str(), "#", script, picture("lst_op_sav.png").c_str(), kLinkRow, true, "crit_ULOP2",
                "");
}

void brz9j_scheme::build_user_menu() {
  const bool guest = site_->user_is_guest();
  // The box is open for a guest, who needs the login fields at once, and collapsed for a user who
  // is signed in.
  brz9_menu_box* box = menu_box_of(!guest, kUserBox);
  if (box != nullptr) {
    uint8_t language = 18;
    if (guest) {
      std::string text = menu_text(kLoginCaption, &language);
      box->add_input_row(false, language, text.c_str(), "UName", "UName");
      text = menu_text(kPasswordCaption, &language);
      box->add_input_row(true, language, text.c_str(), "PWord", "PWord");
      // The button reopens the static page the guest is on, so for a page "about" the command is
      // "view_SttPage(about,B,0)".
      const std::string go =
          command_of((std::string("view_SttPage(") + site_->static_page_name() + ",B,0)").c_str());
      box->add_button_row("btn_Go", 18, "OK", go.c_str());
      // Pages of kind 4 show the login fields without the registration row.
      if (site_->page_kind() != 4) {
        text = menu_text(kFirstRegistration, &language);
        const std::string click = command_of("Click_FirstReg");
        box->add_item(language, text.c_str(), "#", click.c_str(), nullptr, kHighlightedRow, false, nullptr, nullptr);
      }
    } else {
      const std::string text = menu_text(kPersonalData, &language);
      const std::string click = command_of("EDTPDATA");
      box->add_item(language, text.c_str(), "#", click.c_str(), picture("mnu_empt.png").c_str(), kLinkRow, false,
                    nullptr, nullptr);
    }
  }
  // The statistics box needs both conditions: the pure internet mode and a user who owns all
  // companies. It is independent of the user box above, so it is tried even if that one was not
  // created.
  if (base_->run_mode() != rtMode_INET_PURE || !site_->user_owns_all_companies()) return;
  box = new_menu_box(true, 18, BuiltInTextDefault(kStatisticsBox), open_box_image(), closed_box_image());
  if (box == nullptr) return;
  SystemTime today;
  GetSystemTime(&today);
  int month = today.month;
  int year = today.year;
  // On the first of a month the statistics of the month before.
  if (today.day == 1 && --month == 0) {
    month = 12;
    --year;
  }
  char command_text[64];
  std::snprintf(command_text, sizeof command_text, "view_SttPage(rqstat,B,0,%d,%d)", month, year);
  const std::string click = command_of(command_text);
  box->add_item(18, BuiltInTextDefault(kSearchRequests), "#", click.c_str(), nullptr, kLinkRow, false, nullptr, nullptr);
}

void brz9j_scheme::build_site_menu() {
  // The scheme file serves interface language 18 only; in other languages the page has no site
  // menu.
  if (interface_language() != 18) return;
  const int32_t mode = base_->run_mode();
  char folder[kLinkSize] = {};
  if (mode == rtMode_INET_PURE) {
    // The pure internet mode and the two disk modes differ in the third argument; the remaining
    // modes leave without a site menu.
    base_->patterns_folder(folder, sizeof folder, false, 0);
  } else if (mode == rtMode_HDD_RUN_ONLY || mode == rtMode_HDD_INSTALLED) {
    base_->patterns_folder(folder, sizeof folder, true, 0);
  } else {
    return;
  }
  // An empty folder would make the path relative to the current directory, so nothing is loaded
  // then.
  if (folder[0] == '\0') return;
  load_menu_scheme(brz::fs::JoinPath(folder, kMenuSchemeFileName).c_str());
}

bool brz9j_scheme::load_menu_scheme(const char* path) {
  // A missing or unreadable file gives false, which build_site_menu ignores: the page is then
  // written without these boxes.
  if (template_path_missing(path)) return false;
  const FileHandle file = FileOpenExisting(path, 1, 1);
  if (file == kNoFile) return false;
  BufInput input;
  input.SetFile(file, 0);
  // One byte more than the longest line, so that a longer line shows itself.
  char line[kMenuSchemeLineMax + 2];
  // The number counts the lines from 1 and serves the log messages, so it advances for skipped
  // lines too.
  for (int32_t number = 1; input.ReadLine(line, sizeof line, nullptr) != 0; ++number) {
    read_scheme_line(line, path, number);
  }
  FileClose(file);
  return true;
}

void brz9j_scheme::read_scheme_line(const std::string& line, const char* file, int32_t number) {
  std::string command;
  std::string argument;
  // A line that is no command is dropped silently unless it is too long; that case is logged,
  // because the line may have held a real entry.
  if (!split_command_line(line, &command, &argument)) {
    if (line.size() > kMenuSchemeLineMax) {
      Brz_WriteToLogFile((std::string(file) + ":" + std::to_string(number) + ": a line over 1023 characters, skipped").c_str());
    }
    return;
  }
  // Other commands are passed over without a message.
  if (command != "MNUBOX" && command != "MNUITEM") return;
  // The record is a member reused for all lines, so it is reset first; otherwise a language or
  // option left from the line before could show up in this one.
  menu_line_ = menu_scheme_line();
  if (!split_scheme_line(argument, &menu_line_)) {
    Brz_WriteToLogFile((std::string(file) + ":" + std::to_string(number) + ": Error in line: '" + argument +
                        "' expected COMMAND [language] Name (params) options")
                           .c_str());
    return;
  }
  if (command == "MNUBOX") {
    if (menu_line_.params.size() > menu_scheme_line::kBoxParamsMax) {
      Brz_WriteToLogFile((std::string(file) + ":" + std::to_string(number) + ": box parameters cut to 63 characters").c_str());
    }
    on_MNUBOX();
  } else {
    if (menu_line_.params.size() > menu_scheme_line::kParamsMax) {
      Brz_WriteToLogFile((std::string(file) + ":" + std::to_string(number) + ": row parameters cut to 127 characters").c_str());
      // The cut must come before on_MNUITEM, which splits these parameters into page and link;
      // what lies beyond the limit is missing from the link.
      menu_line_.params.resize(menu_scheme_line::kParamsMax);
    }
    if (!on_MNUITEM()) {
      Brz_WriteToLogFile((std::string(file) + ":" + std::to_string(number) + ": a row with no box before it, ignored").c_str());
    }
  }
}

bool brz9j_scheme::on_MNUBOX() { return read_MNUBOX(); }
bool brz9j_scheme::on_MNUITEM() { return read_MNUITEM(); }

bool brz9j_scheme::read_MNUBOX() {
  // An omitted language is passed on as 0 without a lookup by name.
  const uint8_t language = menu_line_.language.empty() ? 0 : GetLangIDByName(menu_line_.language.c_str());
  // The box starts collapsed; read_MNUITEM opens it when one of its rows is the page being shown.
  return new_menu_box(true, language, menu_line_.name.c_str(), open_box_image(), closed_box_image()) != nullptr;
}

bool brz9j_scheme::read_MNUITEM() {
  // The row goes into the box created last on this page, so the order of lines in the file
  // matters. False means that there is no box or that add_item refused the row.
  brz9_menu_box* box = menu_box(last_menu_box());
  if (box == nullptr) return false;
  const uint8_t language = menu_line_.language.empty() ? 0 : GetLangIDByName(menu_line_.language.c_str());
  const size_t semicolon = menu_line_.params.find(';');
  // The part before the first ';' is the page and the rest is the link. "about;" gives the page
  // "about" with an empty link, while "about" without a semicolon makes the row a caption.
  const std::string page = menu_line_.params.substr(0, semicolon);
  const bool has_link = semicolon != std::string::npos;
  const std::string link = has_link ? menu_line_.params.substr(semicolon + 1) : std::string();
  // The picture does not depend on the option; it is read all the same.
  option_value("img", "", menu_line_.options, kLinkSize);
  const std::string empty = picture("mnu_empt.png");
  if (!has_link) {
    return box->add_item(language, menu_line_.name.c_str(), nullptr, nullptr, empty.c_str(), kCaptionRow, false,
                         nullptr, nullptr);
  }
  // An empty page name never counts as current, so a row with a link alone cannot open its box.
  const bool current = !page.empty() && page == site_->static_page_name();
  if (current) box->set_collapsed(false);
  const int type = current ? kPlainRow : kLinkRow;
  // A full web address becomes the row's href and gets no script; other rows use "#" and work
  // through their command.
  if (is_http_address(link.c_str())) {
    return box->add_item(language, menu_line_.name.c_str(), link.c_str(), nullptr, empty.c_str(), type, false, nullptr,
                         nullptr);
  }
  // Only a word name opens a static page.
  std::string click;
  // The name is placed inside a command, where a comma or bracket would change its arguments.
  // "about" gives "view_SttPage(about,B,1)"; a name that fails the test leaves the script empty,
  // and the row is still added.
  if (IsWordName(page.c_str())) click = command_of(("view_SttPage(" + page + ",B,1)").c_str());
  return box->add_item(language, menu_line_.name.c_str(), "#", click.c_str(), empty.c_str(), type, false, nullptr,
                       nullptr);
}
