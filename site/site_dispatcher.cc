// The site's command dispatcher: one ordered chain of tests on the command name, the first match
// wins. Stage 1 answers the commands that need no database (the questionnaire, the account forms,
// static pages, languages, set-up, the database panel and its commands); stage 2, with a database
// open only, the guides, searches, lists, profiles, stickers, mail, export and the list
// operations. A command no test matches redraws the zone of the page kind, else the router writes
// the home page.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/win_shell.h"
#include "html/html_escape.h"
#include "lexicon/built_in_texts.h"
#include "pages/site_helpers.h"
#include "platform/file_system.h"
#include "platform/write_failures.h"
#include "site/brz9_2007.h"
#include "site/screen_zone.h"
#include "site/site_user.h"
#include "text/big_str.h"
#include "text/code_page_converter.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"

namespace {

// Bytes, with the terminating zero, of the stack buffers that hold one message in page_text,
// queue_message and send_mail_command.
constexpr size_t kTextSize = 1024;
// Most characters of a command name shown in a page.
constexpr size_t kShownCommandMax = 63;
// Most characters of a path built from command arguments; a longer one counts as missing.
constexpr size_t kArgumentPathMax = 259;
constexpr size_t kCodesSize = 32768;
constexpr size_t kMailTextSize = 32768;
// Bytes of a list title without the terminating zero; save_list_command adds one to it for its
// buffer.
constexpr size_t kListTitleMax = 255;

constexpr BuiltInText kRequestNotSent{"rqst_not_sent", "Ваш запрос НЕ отправлен!"};
constexpr BuiltInText kRequestSent{"rqst_sent", "Ваш запрос отправлен!"};
constexpr BuiltInText kFullDatabase{"FULL_DATABASE", "вся база данных"};
constexpr BuiltInText kAreaChanged{"dbArea_changed", "изменена область просмотра/поиска компаний"};
constexpr BuiltInText kAreaFullList{"dbArea_full_list", "загружен список всех компаний выбранной области!"};
constexpr BuiltInText kListSaved{"lst_saved", "Список сохранен"};
// queue_message fills the %s by a plain search and replace, not by printf, so just the first one
// is replaced and no other format mark has an effect.
constexpr BuiltInText kListSavedAs{"lst_saved_as", "список сохранен под именем - %s"};
constexpr BuiltInText kListSavedWhere{"lst_saved_where",
                                      "список доступен в разделе РАСШИРЕННЫЙ ПОИСК - списки пользователя"};
constexpr BuiltInText kOperationCancelled{"oper_canc", "Операция отменена"};
constexpr BuiltInText kSelectSomePosition{"select_some_pos",
                                          "нужно обязательно выбрать и пометить одну или несколько позиций"};
constexpr BuiltInText kMailSent{"mail_sent", "отправлено сообщение..."};
constexpr BuiltInText kMailNoAddress{"mail_no_addr",
                                     "Ваши персональные данные не содержат правильного e-mail адреса!"};
constexpr BuiltInText kMailNotSent{"mail_not_sent", "Сообщение не отправлено! Возможно Вы не ввели текст!"};

// The command name as a page may show it: printable ASCII (other bytes as '?'), cut, HTML-escaped.
std::string ShownCommand(const char* command) {
  std::string plain;
  for (const char* c = command; *c != '\0' && plain.size() < kShownCommandMax; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    plain += byte >= 32 && byte < 127 ? *c : '?';
  }
  return html_escape(HtmlEscape::kHtmlText, plain.c_str());
}

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The forced page arrives as a whole call text, so the name HOME matches just "wrPage(HOME)". The
// buffer leaves room for names of up to 71 characters; a longer one would be cut and could not
// match.
bool IsForced(const char* forced, const char* name) {
  char text[80];
  std::snprintf(text, sizeof text, "wrPage(%s)", name);
  return Is(forced, text);
}

// A decimal number argument (non-numbers give 0).
int32_t Number(const char* text) { return static_cast<int32_t>(std::strtol(text, nullptr, 10)); }

// A list position argument: a decimal number of 0 or more; -1 for an empty, negative or
// non-numeric text.
int32_t ListPosition(const char* text) {
  // strtol by itself would accept leading spaces and a sign, so the first character must be a
  // digit. "12" gives 12, while "", "-1" and " 5" stop here, and "12a" fails below because end
  // stops at the "a".
  if (text[0] < '0' || text[0] > '9') return -1;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value <= INT32_MAX ? static_cast<int32_t>(value) : -1;
}

// The value is one of the allowed ones.
bool OneOf(const char* value, std::initializer_list<const char*> allowed) {
  for (const char* one : allowed) {
    if (Is(value, one)) return true;
  }
  return false;
}

// The command names the chain tests, and those the request road, the router and the pre-dispatch
// answer before it (an empty command is the plain redraw).
bool IsKnownCommand(const char* command) {
  // The table decides only whether dispatch_command logs a command as unknown; it does not steer
  // the dispatch. A new test in the chain needs its name here too, or each first call with that
  // command writes a log line.
  static constexpr const char* kKnown[] = {
      "", "ChangeDataLang", "click_SETFONT", "HOME", "EXIT", "cF_send_form", "cF_applyAsIs", "eCO", "NEWREG", "TRYNEWREG", "EDTPDATA", "UPDATEUDATA",
      "user_RQST", "view_SttPage", "ShellLanguage", "Stp_lngs", "choose_stp_path", "BRZ9_SETUP", "run_prior",
      "uninstall", "INSTALL", "MNG_KILL", "MNG_OPEN", "OPENDB", "KILL", "RUN_NO_SETUP", "SGCnt_changed",
      "SGReg_changed", "sbox_to_PS", "SearchZone_changed", "SGd_add_PS", "SGd_add_Geo", "SGd_add_KWd",
      "kill_gditm", "kill_itm", "BackToSTART", "INITIAL", "TOCO", "TOLIST", "CANCEL", "SEARCHNOW", "SEARCHCONT",
      "SEARCH_SGD", "CHOOSE", "ALL_Cmp", "ULIST", "get_itm", "SAVELIST", "change_LORD2", "change_LORD",
      "change_lsVTYPE2", "change_lsVTYPE", "CLOSE_co_rub", "OPEN_co_rub", "co_statistics", "VNBS", "VNBS_brief",
      "SENDMAIL", "VCo", "PRINT", "EXPORT", "EXPORTNOW", "LIM", "EXC", "ADD", "exec_KillSel", "exec_SaveSel",
  };
  for (const char* known : kKnown) {
    if (Is(command, known)) return true;
  }
  return false;
}

}  // namespace

// The language starts as 18 and its address goes to the lookup together with the buffer, so
// callers must read it after the call and keep it with the text: the stored bytes mean nothing
// without their language.
void brz9_2007::message_text(const BuiltInText& text, char* out, size_t size, uint8_t* language) {
  *language = 18;
  LookUpBuiltInText(module_ != nullptr ? module_->talk_tables() : nullptr, text, language, out,
                    static_cast<int32_t>(size));
}

// Message text for direct output into a page: looked up in its own language, then converted to
// UTF-8. With no module, no converter or a failed conversion, the stored bytes are copied
// unconverted, so out is filled in either case.
void brz9_2007::page_text(const BuiltInText& text, char* out, size_t size) {
  char stored[kTextSize];
  uint8_t language = 18;
  message_text(text, stored, sizeof stored, &language);
  ConvertText_abs* converter = module_ != nullptr ? module_->text_converter() : nullptr;
  if (converter == nullptr || !converter->to_utf8(out, static_cast<int32_t>(size), stored, language)) {
    StrCheckCopy(out, stored, size);
  }
}

// The kind picks the module's queue: 0 sets the error message, 1 adds to the errors, any other
// value adds a suspended message. The detail replaces the first "%s" just as it is, so a caller
// passing user text must escape it first. Without a module the message is dropped.
void brz9_2007::queue_message(int kind, const BuiltInText& text, const char* detail) {
  if (module_ == nullptr) return;
  char stored[kTextSize];
  uint8_t language = 18;
  message_text(text, stored, sizeof stored, &language);
  std::string shown = stored;
  const size_t at = shown.find("%s");
  if (at != std::string::npos) shown.replace(at, 2, detail != nullptr ? detail : "");
  if (kind == 0) module_->set_error_message(language, shown.c_str());
  else if (kind == 1) module_->add_error_message(language, shown.c_str());
  else module_->add_suspended_message(language, shown.c_str());
}

// The result is never null, which lets callers compare it or hand it to strtol without a test. A
// missing field and an empty one therefore look the same.
const char* brz9_2007::request_field(const char* name) {
  DecodInput* fields = current_fields();
  const char* value = fields != nullptr ? fields->Find(name) : nullptr;
  return value != nullptr ? value : "";
}

// Only chooses the page through the state; the callers still end the request themselves.
void brz9_2007::home_page() {
  set_static_page_name(index_page_name());
  page_kind_ = 1;
}

void brz9_2007::database_choice_page() {
  ensure_zones();
  show_database_panel(false);
}

bool brz9_2007::dispatch_command(UNIPAGE* /*page*/, const char* forced_page) {
  const char* forced = forced_page != nullptr ? forced_page : "";
  const char* command = command_name();
  // The first call of a request: no forced page, or the page for no open database; the router's
  // second call (HOME after a false answer) logs nothing again.
  const bool first_call =
      forced[0] == '\0' || IsForced(forced, "Choose_DataBase") || IsForced(forced, "NO_DataBase");
  if (first_call && !IsKnownCommand(command)) {
    Brz_WriteToLogFile(("brz9_2007::dispatch_command - unknown command: " + ShownCommand(command)).c_str());
  }
  // An empty optional means that no test of the stage gave an answer and the chain goes on. An
  // optional holding false is an answer as well: it ends the chain and reaches the router as
  // false.
  if (std::optional<bool> answer = dispatch_stage1(command, forced)) return *answer;
  if (!is_db_open()) return false;
  prepare_stage2();
  if (std::optional<bool> answer = dispatch_guides(command, forced)) return *answer;
  if (std::optional<bool> answer = dispatch_views(command)) return *answer;
  // Test 64: anything else.
  return redraw_zone(true) && end_request();
}

// The order of the tests is part of the behaviour: the questionnaire commands come before the
// per-request steps (window controls, current company, rotation), and the forced pages come last,
// so a command matched above them wins over a forced page.
std::optional<bool> brz9_2007::dispatch_stage1(const char* command, const char* forced) {
  const char* product_step = request_field("cF_new_prod_name");
  // A non-zero number in this field answers the request before the command name is looked at, and
  // without end_request. "2" stops here; "", "0" and "abc" all read as 0 and go on.
  if (std::strtol(product_step, nullptr, 10) != 0) return true;
  if (Is(command, "cF_send_form")) return cF_send_form();
  if (Is(command, "cF_applyAsIs")) return open_questionnaire();
  // When open_portion_file refuses, the command is not answered here but runs on through the later
  // steps like one that no test matches.
  if (Is(command, "eCO") && open_portion_file()) return end_request();

  // Every request reaching here.
  if (window_ != nullptr) window_->enable_controls();
  read_current_company();
  // The session's paid-entry candidates turned by one: each page starts at another one.
  rotation_.rotate_lists();
  // The flag is cleared before the view is restored, so it works for one request only. The command
  // of that request is not examined any further.
  if (resume_view_ != 0) {
    resume_view_ = 0;
    return return_to_view();
  }

  if (Is(command, "NEWREG")) return show_new_user_dialog();
  if (Is(command, "TRYNEWREG")) {
    ensure_zones();
    return register_new_user() ? return_to_view() : show_new_user_dialog();
  }
  if (Is(command, "EDTPDATA")) return show_personal_data_dialog(2);
  if (Is(command, "UPDATEUDATA")) return update_user_data() ? return_to_view() : show_personal_data_dialog(2);
  // The page named by the first argument is shown whether or not the request was sent; only the
  // queued message differs, as an error or as a suspended message.
  if (Is(command, "user_RQST")) {
    if (!user_RQST(argument(0))) queue_message(1, kRequestNotSent, nullptr);
    else queue_message(2, kRequestSent, nullptr);
    set_static_page_name(argument(0));
    return end_request();
  }
  if (Is(command, "view_SttPage")) return view_static_page(argument(0), argument(1));
  if (Is(command, "ShellLanguage")) change_shell_language();  // then the chain goes on
  if (Is(command, "Stp_lngs")) return setup_languages_command();
  if (Is(command, "choose_stp_path")) return choose_setup_path_command();
  if (Is(command, "BRZ9_SETUP")) return install_program_command();
  if (Is(command, "run_prior")) return run_prior_command();
  if (Is(command, "uninstall")) return uninstall_command();
  if (Is(command, "INSTALL")) return install_command();
  if (Is(command, "MNG_KILL") || Is(command, "MNG_OPEN")) return panel_command(Is(command, "MNG_KILL"));
  if (Is(command, "OPENDB")) return open_database_command();
  if (Is(command, "KILL")) return kill_database_command();
  if (IsForced(forced, "HOME") || Is(command, "RUN_NO_SETUP")) return show_home(0, false);
  // The database is closed before the panel is set up, so the choice is offered with none open.
  if (IsForced(forced, "NO_DataBase") || IsForced(forced, "Choose_DataBase")) {
    close_db();
    database_choice_page();
    return end_request();
  }
  return std::nullopt;
}

bool brz9_2007::has_search_text() {
  const char* text = search_text();
  return text != nullptr && text[0] != '\0';
}

// Builds the path from the arguments: 0 is the plain name and 1 the number for portion_folder, 2
// the file number, 3 the questionnaire number. A third argument of "17" gives "<folder>/17.bbe",
// and a non-number gives "0.bbe". The questionnaire members and the page name change only after
// every check has passed, so a false answer leaves them as they were.
bool brz9_2007::open_portion_file() {
  const char* name = argument(0);
  if (!brz::fs::IsPlainName(name)) return false;
  char folder[kPathSize * 2];
  if (!portion_folder(name, Number(argument(1)), false, folder, sizeof folder)) return false;
  char path[kPathSize * 2];
  const int length = std::snprintf(path, sizeof path, "%s/%ld.bbe", folder, static_cast<long>(Number(argument(2))));
  // snprintf returns the length the whole path needs, not what fitted into the buffer, so the
  // limit is tested on the full path. A negative value means a formatting error.
  if (length < 0 || static_cast<size_t>(length) > kArgumentPathMax) return false;
  if (!brz::fs::ExistsExact(path)) return false;
  questionnaire_file_ = std::make_unique<BigStr_ex>(path);
  questionnaire_number_ = Number(argument(3));
  set_static_page_name("pub_ank_ex");
  return true;
}

// Mode "B" makes the named page the whole answer, without zones. Any other mode shows the file
// inside the zones and falls back to the home page when show_static_file refuses the name.
bool brz9_2007::view_static_page(const char* name, const char* mode) {
  if (Is(mode, "B")) {
    set_static_page_name(name);
  } else {
    ensure_zones();
    if (!show_static_file(name)) home_page();
    set_zone_name("SttPage");
  }
  return end_request();
}

// One choice sets the shell, data and translation languages together. A name that gives language
// 0, or a request without a user, leaves all three unchanged. Nothing is answered here: the caller
// goes on along the chain with the new languages already in place.
void brz9_2007::change_shell_language() {
  const uint8_t language = GetLangIDByName(request_field("ProgLang"));
  brz9_2007_user* user = request_user();
  if (language == 0 || user == nullptr) return;
  user->set_shell_language(language);
  user->set_data_language(language);
  user->set_trans_language(language);
}

// Must run before any stage 2 command, because it reads zone_name() as the page left it, and
// commands such as show_profile replace that name. The guide selection comes from the super guide
// itself when that is the zone, else from the field the page carried along. Marks are remembered
// only for a list zone whose list has not changed.
void brz9_2007::prepare_stage2() {
  if (Is(zone_name(), "SGUIDE")) {
    super_guide_selection(scratch_text_->chars, kScratchTextSize);
  } else {
    StrCheckCopy(scratch_text_->chars, request_field("sgd_Sels"), kScratchTextSize);
  }
  if (Is(zone_name(), "LIST") && !list_changed()) remember_marked_items();
}

std::optional<bool> brz9_2007::dispatch_guides(const char* command, const char* forced) {
  if (IsForced(forced, "LIST")) return list_or_index() && end_request();
  // Restores the deepest view the state still describes: the profile when there is a list and a
  // current item (0 is a valid one), the list when no item is current, the super guide when there
  // is no list. A profile that cannot be shown, for instance because its saved list does not open,
  // drops to the index.
  if (IsForced(forced, "RESTORE!")) {
    ensure_zones();
    if (list_name()[0] != '\0' && current_item() >= 0) {
      if (!show_profile(current_item(), false)) drop_to_index();
    } else {
      set_list_operation(nullptr);
      if (list_name()[0] != '\0') list_or_index();
      else show_super_guide_view();
    }
    return end_request();
  }
  if (Is(command, "SGCnt_changed") || Is(command, "SGReg_changed")) {
    return change_region(Is(command, "SGCnt_changed") ? "SearchGeo_cnt" : "SearchGeo_reg");
  }
  // The guide is set up first and stays as the answer when there is no search text; with text the
  // search takes over in the same request.
  if (Is(command, "sbox_to_PS")) {
    ensure_zones();
    product_scheme_code();
    show_products_guide();
    if (!has_search_text()) return end_request();
    return run_search("PS", request_field("SearchZone"));
  }
  if (Is(command, "SearchZone_changed")) return search_zone_changed();
  // The operation "SGD" outlives this request: it tells choose_command and get_item_command that
  // the next pick belongs to the super guide and is not a search. Both clear it after use, and so
  // does cancel_command.
  if (Is(command, "SGd_add_PS") || Is(command, "SGd_add_Geo")) {
    body_zone();
    set_list_operation("SGD");
    if (Is(command, "SGd_add_PS")) {
      product_scheme_code();
      show_products_guide();
    } else {
      show_geography_guide();
    }
    return end_request();
  }
  // request_text delivers the keyword text together with its language. Without a user the text is
  // empty and the language stays 18, and the item is added from the field value alone.
  if (Is(command, "SGd_add_KWd")) {
    body_zone();
    char text[512];
    uint8_t language = 18;
    brz9_2007_user* user = request_user();
    if (user != nullptr) user->request_text(text, sizeof text, &language, "gdKWFld_text");
    else text[0] = '\0';
    super_guide_add_keyword(request_field("gdKWFld"), language, text);
    return end_request();
  }
  if (Is(command, "kill_gditm")) {
    body_zone();
    super_guide_drop_item(argument(0));
    return end_request();
  }
  if (Is(command, "kill_itm")) {
    // Only a list number names a user list.
    if (Is(zone_name(), "ULIST") && argument(0)[0] != '\0' &&
        std::strspn(argument(0), "0123456789") == std::strlen(argument(0))) {
      // Reached only for a non-empty argument made of digits: for "12a" strspn counts 2 and strlen
      // 3, so nothing is deleted and the request just ends.
      delete_user_list(argument(0));
      show_user_list_guide();
    }
    return end_request();
  }
  if (Is(command, "BackToSTART")) {
    ensure_zones();
    clear_list_state();
    show_super_guide_view();
    return end_request();
  }
  if (Is(command, "INITIAL")) {
    ensure_zones();
    if (Is(zone_name(), "GEO")) {
      show_geography_guide();
    } else if (Is(zone_name(), "PS")) {
      product_scheme_code();
      show_products_guide();
    } else {
      show_super_guide(true);
    }
    return end_request();
  }
  return std::nullopt;
}

std::optional<bool> brz9_2007::dispatch_views(const char* command) {
  if (Is(command, "TOCO")) return to_company();
  if (Is(command, "TOLIST")) return back_to_list();
  if (Is(command, "CANCEL")) return cancel_command();
  if (Is(command, "SEARCHNOW")) return run_search(nullptr, nullptr);
  if (Is(command, "SEARCHCONT")) return continue_search();
  if (Is(command, "SEARCH_SGD")) return search_super_guide();
  // With nothing marked, choose_command only queues its messages and gives no answer. No later
  // test takes CHOOSE, so the chain ends in the redraw of the zone.
  if (Is(command, "CHOOSE")) {
    if (std::optional<bool> answer = choose_command()) return *answer;
  }
  // When the search returns false, end_request is skipped and false is the answer of the whole
  // chain. The other searches joined by && work the same way.
  if (Is(command, "ALL_Cmp")) return search_into_list("ALL", "ALL") && end_request();
  if (Is(command, "ULIST")) {
    ensure_zones();
    show_user_list_guide();
    return end_request();
  }
  if (Is(command, "get_itm")) return get_item_command(argument(0), argument(1));
  if (Is(command, "SAVELIST")) return save_list_command(argument(0));
  // The two commands differ in where the order comes from: the argument or the form field. Only an
  // empty form field means the default "def". A value outside the three allowed ones leaves LORD_
  // as it was, and the list is still shown again. Unlike the view change below, this one passes
  // true to list_or_index.
  if (Is(command, "change_LORD2") || Is(command, "change_LORD")) {
    const char* order = Is(command, "change_LORD2") ? argument(0) : request_field("LORD");
    if (Is(command, "change_LORD") && order[0] == '\0') order = "def";
    if (OneOf(order, {"def", "abc", "geo"})) StrCheckCopy(LORD_, order, sizeof LORD_);
    list_or_index(true);
    return end_request();
  }
  if (Is(command, "change_lsVTYPE2") || Is(command, "change_lsVTYPE")) {
    const char* view = Is(command, "change_lsVTYPE2") ? argument(0) : request_field("lsVTYPE");
    if (Is(command, "change_lsVTYPE") && view[0] == '\0') view = "def_Sticker";
    if (OneOf(view, {"def_Sticker", "2col", "tbl1"})) StrCheckCopy(lsVTYPE_, view, sizeof lsVTYPE_);
    list_or_index();
    return end_request();
  }
  // The result of the setter is ignored: a bad zone name or a company that is not a number of 0 or
  // more leaves the sticker alone and the request still ends normally.
  if (Is(command, "CLOSE_co_rub") || Is(command, "OPEN_co_rub")) {
    show_company_rubric(argument(0), argument(1), argument(2), Is(command, "OPEN_co_rub"));
    return end_request();
  }
  if (Is(command, "co_statistics")) {
    show_company_statistics(argument(1));
    return end_request();
  }
  // The command's arguments are in another order than the setter's parameters:
  // VNBS(style,12,3,zone) becomes zone, style, 12, 3. The suffix of the command name sets only the
  // brief flag.
  if (Is(command, "VNBS") || Is(command, "VNBS_brief")) {
    show_company_card(argument(3), argument(0), Number(argument(1)), Number(argument(2)), Is(command, "VNBS_brief"));
    return end_request();
  }
  if (Is(command, "SENDMAIL")) return send_mail_command();
  if (Is(command, "VCo")) {
    // A list entry carries its position; a company outside a list (a business card, a logo, a
    // banner, a profile) carries -1 or nothing and is found by its code and number.
    const int32_t position = ListPosition(argument(2));
    // ListPosition matters here: Number would turn an empty argument into 0, which is the valid
    // position of the first entry. "0" opens the company from the list, while "" and "-1" lead to
    // the lookup by code and number.
    if (position >= 0) return view_list_company(position, argument(0), Number(argument(1)));
    return view_company(argument(0), Number(argument(1)));
  }
  if (Is(command, "PRINT")) {
    ensure_zones();
    return back_to_list();
  }
  if (Is(command, "EXPORT")) return show_export_setup();
  if (Is(command, "EXPORTNOW")) return export_from_form();
  if (Is(command, "LIM") || Is(command, "EXC") || Is(command, "ADD")) return list_operation_command(command);
  return std::nullopt;
}

// The steps depend on each other: the region code is set before the super guide is shown, and the
// guide must be shown before search_region() is read, since it writes that text. A code of -1
// stands for the whole database and has its own message in place of the region text.
bool brz9_2007::change_region(const char* field) {
  ensure_zones();
  const int32_t code = geography_code(request_field(field));
  set_region_code(code);
  show_super_guide(true);
  body_zone()->set_content(screenZone_BODY::kSuperGuide, nullptr);
  if (code == -1) {
    queue_message(2, kFullDatabase, nullptr);
  } else {
    // The region text the guide wrote into the view.
    if (module_ != nullptr) {
      module_->add_suspended_message(18, html_escape(HtmlEscape::kHtmlText, search_region()).c_str());
    }
  }
  queue_message(2, kAreaChanged, nullptr);
  queue_message(2, kAreaFullList, nullptr);
  // If the current zone cannot be redrawn, the list of all companies takes its place.
  if (!redraw_zone(false)) search_into_list("ALL", "ALL");
  return end_request();
}

// With search text the change of zone searches at once: type 3 among the products, 4 in the
// geography, any other among the companies with the zone name passed on. Without text it only
// opens the matching guide, or shows the list or the current zone again, with the super guide as
// the last resort. An empty field counts as "lst_co_Full".
bool brz9_2007::search_zone_changed() {
  ensure_zones();
  const char* zone = request_field("SearchZone");
  if (zone[0] == '\0') zone = "lst_co_Full";
  const int32_t code = search_type_code(zone);
  if (has_search_text()) {
    if (code == 3) return run_search("PS", nullptr);
    if (code == 4) return run_search("GEO", nullptr);
    return run_search("Cmp", zone);
  }
  if (code == 3) {
    product_scheme_code();
    show_products_guide();
  } else if (code == 4) {
    show_geography_guide();
  } else if (Is(zone_name(), "LIST")) {
    list_or_index();
  } else if (!redraw_zone(true)) {
    show_super_guide_view();
  }
  return end_request();
}

// A current list has priority over a pending "SGD" operation: the operation is dropped and the
// user returns to the profile or the list. Without a list, a pending "SGD" leads back to the super
// guide. With neither, the answer is false and the router goes on to the home page.
bool brz9_2007::cancel_command() {
  ensure_zones();
  if (list_name()[0] != '\0') {
    set_list_operation(nullptr);
    if (current_item() >= 0) {
      if (!show_profile(current_item(), false)) drop_to_index();
    } else {
      list_or_index();
    }
    return end_request();
  }
  if (Is(list_operation(), "SGD")) {
    show_super_guide_view();
    set_list_operation(nullptr);
    return end_request();
  }
  set_list_operation(nullptr);
  return false;
}

std::optional<bool> brz9_2007::choose_command() {
  const int32_t count = marked_guide_positions();
  if (count <= 0) {
    queue_message(0, kOperationCancelled, nullptr);
    queue_message(1, kSelectSomePosition, nullptr);
    return std::nullopt;
  }
  const char* kind = zone_name();
  if (Is(list_operation(), "SGD") && (Is(kind, "PS") || Is(kind, "GEO"))) {
    // The super guide knows its items as "prod" and "geo", the zones as "PS" and "GEO", so the
    // name is translated here.
    super_guide_add_marked(Is(kind, "PS") ? "prod" : "geo");
    set_list_operation(nullptr);
    return end_request();
  }
  // marked_guide_codes writes a C string into the string's own memory, so its size stays 32768
  // until the resize cuts it at the first zero.
  std::string codes(kCodesSize, '\0');
  marked_guide_codes(kind, codes.data(), codes.size());
  codes.resize(std::strlen(codes.c_str()));
  return search_into_list(kind, codes.c_str()) && end_request();
}

// A pending "SGD" operation takes the item into the super guide; a kind other than "prod" or "geo"
// adds nothing but still ends the operation. Otherwise the item starts a search. In the super
// guide zone its kind comes from the command, as that zone holds several kinds; elsewhere the zone
// name is the kind.
bool brz9_2007::get_item_command(const char* kind, const char* value) {
  if (Is(list_operation(), "SGD")) {
    if (Is(kind, "prod") || Is(kind, "geo")) super_guide_add_item(kind, value);
    set_list_operation(nullptr);
    return end_request();
  }
  if (Is(zone_name(), "SGUIDE")) return search_into_list(kind, value) && end_request();
  return search_into_list(zone_name(), value) && end_request();
}

bool brz9_2007::save_list_command(const char* title) {
  // The title as the user typed it, in the code page of the data language unless the user's
  // requests are not UTF-8.
  char text[kListTitleMax + 1];
  brz9_2007_user* user = request_user();
  ConvertText_abs* converter = module_ != nullptr ? module_->text_converter() : nullptr;
  if (user != nullptr && user->non_utf8_requests() == nullptr && converter != nullptr) {
    converter->from_utf8(text, sizeof text, title, user->data_language());
  } else {
    StrCheckCopy(text, title, sizeof text);
  }
  // The list shown is the current list of the page the command came from (CHFL).
  if (save_user_list(text)) {
    queue_message(2, kListSaved, nullptr);
    // Escaped here because queue_message inserts the detail unchanged and the title is the user's
    // own text.
    queue_message(2, kListSavedAs, html_escape(HtmlEscape::kHtmlText, text).c_str());
    queue_message(2, kListSavedWhere, nullptr);
    // The page's list stays; the information box shows the messages.
    infobox_zone();
  } else if (brz::fs::WriteFailurePending()) {
    // The disc refused the list: the page's list stays and the box says why.
    infobox_zone();
  } else {
    // The list was not saved and no disc failure is pending to explain it, so the page's list is
    // given up for the index.
    drop_to_index();
  }
  return end_request();
}

bool brz9_2007::send_mail_command() {
  // The form's button sends SENDMAIL(<owner>,<company>,<position>,<element id>,<text area>,
  // <address>): the owner is "$PROFILE" for the profile, else the list style of the card; the
  // company is its map index. The address of the request is not used: the mail goes to the
  // company's record.
  const char* owner = argument(0);
  const int32_t company = ListPosition(argument(1));
  const int32_t position = static_cast<int32_t>(std::strtol(argument(2), nullptr, 10));
  const char* zone = argument(3);
  brz9_2007_user* user = request_user();
  char email[256] = {};
  if (user != nullptr) user->GetString("USER", "EMail", email, sizeof email, "");
  // Only an "@" is looked for. Without a user, or with no stored address, the buffer stays empty
  // and the mail is not sent.
  const bool valid_address = std::strchr(email, '@') != nullptr;
  std::string text(kMailTextSize, '\0');
  uint8_t language = 18;
  if (user != nullptr) user->request_text(text.data(), text.size(), &language, argument(4));
  text.resize(std::strlen(text.c_str()));
  char result[256] = {};
  bool sent = false;
  if (!text.empty() && valid_address) {
    sent = send_mail_to_company(company, text.c_str(), language, result, sizeof result);
    // A failed sending always leaves some text in result. The choice of the message below relies
    // on this: an empty result there means that nothing was sent because the text was empty.
    if (!sent && result[0] == '\0') StrCheckCopy(result, "unexpected error!!!", sizeof result);
  }
  // The sticker is filled before the message is chosen, because the message goes above its
  // content. A refused zone name or a missing sticker gives false, and the message then goes to
  // the information box.
  const bool shown = Is(owner, "$PROFILE") ? show_full_profile_card(zone, owner, company, position)
                                           : show_company_card(zone, owner, company, position, true);
  // The answer of the sticker: the card or profile again with the message above it.
  char message[kTextSize];
  uint8_t message_language = 18;
  // The order of the tests decides which reason is given: a missing address is named before an
  // empty text, and the reply of a failed sending is shown only when sending was tried.
  if (sent) {
    message_text(kMailSent, message, sizeof message, &message_language);
  } else if (!valid_address) {
    message_text(kMailNoAddress, message, sizeof message, &message_language);
  } else if (result[0] != '\0') {
    StrCheckCopy(message, result, sizeof message);
    message_language = 2;
  } else {
    message_text(kMailNotSent, message, sizeof message, &message_language);
  }
  if (shown) {
    // No null test is needed: shown is true only after the setter found a sticker under this same
    // zone name.
    sticker_zone(zone)->set_message(message_language, message);
  } else if (module_ != nullptr) {
    // The information box shows the message as it stands: the server's reply is text.
    module_->set_error_message(message_language, html_escape(HtmlEscape::kHtmlText, message).c_str());
  }
  return end_request();
}

// Adds the form of the current page to the arguments, so callers need not know which form the
// script will submit.
bool brz9_2007::command_script(char* script, int32_t size, const char* command, bool partial,
                               bool confirm) {
  return brz9j_command_script(page_form(), script, size, command, partial, confirm);
}
