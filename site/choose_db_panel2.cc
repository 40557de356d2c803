// The database panel: its entry list and how it writes itself in both modes.
#include "site/choose_db_panel2.h"

#include <cstdio>
#include <cstring>

#include "engine/editions.h"
#include "engine/win_shell.h"
#include "html/html_escape.h"
#include "html/output_sream.h"
#include "lexicon/built_in_texts.h"
#include "site/brz9_2007.h"
#include "site/site_user.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Gathers the databases the user can pick, the on-line register and the edition folders on disc,
// and writes them as one block of HTML whose links carry commands such as OPENDB and KILL back to
// the site. write_content rebuilds the list, turns each entry into markup with open_entry or
// deletion_entry, adds the links below and sends the finished string in a single write. An entry's
// index in the list is both the suffix of its element ids and the argument of the page's folding
// function, so the list must stay unchanged while the markup is built.
constexpr char kOnlineNameEnglish[] = "ZEQ Register on-line";
constexpr char kOnlineCode[] = "ZEQI";
constexpr size_t kScriptSize = 1024;
constexpr size_t kTextSize = 512;

// Month and year of a start date "dd-mm-yyyy" (or "dd.mm.yyyy"); false when it has no such form.
bool DateMonthYear(const char* date, int* month, int* year) {
  // "05-03-2007" fills day 5, '-', month 3, '-', year 2007: five conversions and equal separators,
  // so true. "05-13-2007" fails on the month, yet the outputs are already overwritten; a caller
  // may use them only after true.
  int day = 0;
  char first = 0;
  char second = 0;
  return std::sscanf(date, "%d%c%d%c%d", &day, &first, month, &second, year) == 5 && first == second &&
         (first == '-' || first == '.') && *month >= 1 && *month <= 12;
}

}  // namespace

choose_db_panel2::choose_db_panel2(brz9_2007* site, bool deletion) : site_(site), deletion_(deletion) {}

// Popping from the back fixes the order of deletion; the vector's own destructor promises none.
choose_db_panel2::~choose_db_panel2() {
  while (!entries_.empty()) entries_.pop_back();
}

void choose_db_panel2::build_list() {
  // Each write_content call builds the list again, so without this clear the entries would double.
  entries_.clear();
  if (site_->online()) {
    auto online = std::make_unique<brz9_database_info>();
    // The same text field is set once per language number: 18 takes the Russian text, 2 the
    // English one.
    online->set_text(0, BuiltInTextDefault(kOnlineNameRussian), 18);
    online->set_text(0, kOnlineNameEnglish, 2);
    StrCheckCopy(online->code, kOnlineCode, sizeof online->code);
    // -1 stands for "no number": entry_date_number then leaves out the "(N.…)" part.
    online->number = -1;
    // These two flags choose the links. With on_disk 0 the register gets no disc link in open
    // mode, and deletion_entry skips it altogether.
    online->on_line = 1;
    online->on_disk = 0;
    online->edition_flag = 0;
    entries_.push_back(std::move(online));
  }
  brz9_2007_module* module = site_->module();
  // Without a module there is no setup file to take folders from; the list keeps at most the
  // on-line entry.
  if (module == nullptr) return;
  brz_editions_mgr editions(module, site_->site_user(), module->setup_ini(), module->database_section(),
                            nullptr, nullptr);
  for (const char* name = editions.first_folder(); name != nullptr; name = editions.next_folder()) {
    if (!site_->is_edition_folder(editions.database_folder(), name)) continue;
    if (static_cast<int32_t>(entries_.size()) >= kMaxEntries) {
      Brz_WriteToLogFile("choose_db_panel2 - more editions than the panel lists; the rest left out");
      break;
    }
    // The entry joins the list only when its data could be read; otherwise info is freed at the
    // end of this pass.
    auto info = std::make_unique<brz9_database_info>();
    if (site_->read_edition_info(editions.database_folder(), name, info.get())) entries_.push_back(std::move(info));
  }
}

std::string choose_db_panel2::entry_name(const brz9_database_info& info) {
  // 18 is the fallback language when the request has no site user.
  uint8_t language = site_->site_user() != nullptr ? site_->site_user()->user()->shell_language() : 18;
  char name[brz9_database_info::kNameSize] = {};
  // get_name receives the language by address, and the conversion below uses the value the
  // variable holds after the call. The cast is needed because get_name is not const.
  const_cast<brz9_database_info&>(info).get_name(&language, name, sizeof name);
  char shown[kTextSize];
  ConvertText_abs* converter = site_->module() != nullptr ? site_->module()->text_converter() : nullptr;
  // When there is no converter or the conversion fails, the name is shown in its original bytes
  // rather than dropped.
  if (converter == nullptr || !converter->to_utf8(shown, sizeof shown, name, language)) {
    StrCheckCopy(shown, name, sizeof shown);
  }
  return html_escape(HtmlEscape::kHtmlText, shown);
}

std::string choose_db_panel2::entry_date_number(const brz9_database_info& info) {
  std::string text;
  int month = 0;
  int year = 0;
  char piece[48];
  // Start date "05-03-2007" and number 12 give " 03-2007 (N.12)". A date in another form is left
  // out without touching the number. The result holds only digits and fixed punctuation, which is
  // why callers join it to the markup without html_escape.
  if (info.start_date[0] != '\0' && DateMonthYear(info.start_date, &month, &year)) {
    std::snprintf(piece, sizeof piece, " %.2d-%.4d", month, year);
    text += piece;
  }
  if (info.number != -1) {
    std::snprintf(piece, sizeof piece, " (N.%d)", static_cast<int>(info.number));
    text += piece;
  }
  return text;
}

std::string choose_db_panel2::command_click(const std::string& command, bool confirm) {
  char script[kScriptSize];
  // On failure the anchor is still written by the callers, with an empty onClick. The script is
  // escaped as an attribute because it stands between double quotes.
  if (!site_->command_script(script, sizeof script, command.c_str(), false, confirm)) return std::string();
  return html_escape(HtmlEscape::kHtmlAttr, script);
}

std::string choose_db_panel2::command_link(const char* command, const char* talk_id, const char* default_text,
                                           const char* css_class) {
  char text[kTextSize];
  site_->page_text(BuiltInText{talk_id, default_text}, text, sizeof text);
  std::string link = "<a href=\"#\"";
  if (css_class != nullptr) link += std::string(" class=\"") + css_class + "\"";
  return link + " onClick=\"" + command_click(command, false) + "\">" + html_escape(HtmlEscape::kHtmlText, text) +
         "</a>";
}

// Writes two sibling DIVs per entry: the heading "n_<i>" and the command part "a_<i>", which
// starts hidden. Entry 0 of three gets the click "{dbStck_show(0,3); return false;}", where return
// false keeps the browser from following "#".
std::string choose_db_panel2::open_entry(int32_t i) {
  const brz9_database_info& info = *entries_[i];
  // The panel's one function shows this entry's commands and folds every other entry.
  const std::string click = "{dbStck_show(" + std::to_string(i) + "," + std::to_string(last_index() + 1) +
                            "); return false;}";
  const std::string name = entry_name(info);
  const std::string more = entry_date_number(info);
  brz9_2007_module* module = site_->module();
  const char* picture = module != nullptr ? module->file_url("odb_open.png", "pic") : "pic/odb_open.png";
  std::string html = "<div class=\"dbStck_n\" id=\"n_" + std::to_string(i) + "\"><a href=\"#\" onClick=\"" +
                     html_escape(HtmlEscape::kHtmlAttr, click.c_str()) + "\"><img src=\"" +
                     html_escape(HtmlEscape::kHtmlAttr, picture) + "\" border=\"0\" alt=\"\">" + name + more +
                     "</a></div>";
  char open_text[kTextSize];
  site_->page_text(BuiltInText{"db_open", "открыть:"}, open_text, sizeof open_text);
  html += "<div class=\"dbStck_act\" id=\"a_" + std::to_string(i) + "\" style=\"display:none;\">" + name +
          "<span class=\"dbStck_act-txt\">" + more + "</span><div class=\"dbStck_act-cmd\">" +
          html_escape(HtmlEscape::kHtmlText, open_text) + " ";
  // The on-line command names the entry by its code, as in OPENDB(inet,b1,ZEQI); the disc command
  // names it by its folder. open_database_command reads the arguments in this order.
  if (info.on_line != 0) {
    html += "<a href=\"#\" onClick=\"" + command_click(std::string("OPENDB(inet,b1,") + info.code + ")", false) +
            "\">Online</a>";
  }
  if (info.on_line != 0 && info.on_disk != 0) html += "&nbsp;|&nbsp;";
  if (info.on_disk != 0) {
    char disk_text[kTextSize];
    site_->page_text(BuiltInText{"db_open_cd", "на диске"}, disk_text, sizeof disk_text);
    html += "<a href=\"#\" onClick=\"" + command_click(std::string("OPENDB(disk,") + info.folder + ")", false) +
            "\">" + html_escape(HtmlEscape::kHtmlText, disk_text) + "</a>";
  }
  return html + "</div></div>";
}

std::string choose_db_panel2::deletion_entry(int32_t i) {
  const brz9_database_info& info = *entries_[i];
  // An entry that is not on disc yields no markup, though it keeps its index.
  if (info.on_disk == 0) return std::string();
  char kill_text[kTextSize];
  site_->page_text(BuiltInText{"db_kill", "удалить..."}, kill_text, sizeof kill_text);
  return "<div class=\"dbStck_kill\">" + entry_name(info) + entry_date_number(info) +
         " <a href=\"#\" class=\"anchKillDb\" onClick=\"" +
         command_click(std::string("KILL(disk,") + info.folder + ")", true) + "\">" +
         html_escape(HtmlEscape::kHtmlText, kill_text) + "</a></div>";
}

void choose_db_panel2::write_content(HTML_Sream* /*context*/, OutputSream* out) {
  build_list();
  // The list is built even when there is nowhere to write it.
  if (out == nullptr) return;
  std::string html = "<div class=\"dbList\">";
  if (!deletion_) {
    // Only open mode needs the function, since deletion entries have no ids to fold.
    html += "<script language='javascript'>function dbStck_show(i,n){offEl('n_'+i);onElb('a_'+i);"
            "for(var j=0;j<n;j++){if(j!=i){offEl('a_'+j);onElb('n_'+j);}}}</script>";
  }
  // last_index is -1 for an empty list, so the loop does not run.
  for (int32_t i = 0; i <= last_index(); ++i) html += deletion_ ? deletion_entry(i) : open_entry(i);
  html += "</div><div class=\"dbList_cmds\">";
  if (deletion_) {
    html += command_link("MNG_OPEN", "MNG_OPEN", "открыть", nullptr);
  } else {
    html += command_link("INSTALL", "mnu_inst_DB", "установить новый", nullptr) + " " +
            command_link("MNG_KILL", "mnu_kill_DB", "удалить", nullptr);
  }
  html += "</div>";
  out->write(html.c_str(), -1);
  if (!deletion_ && site_->window() != nullptr) {
    site_->window()->refill_address_list();
    site_->window()->select_address(nullptr);
  }
}
