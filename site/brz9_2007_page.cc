// The site's page: its head (script file, fonts, style sheets, the operand script) and its body
// through the page scheme.
#include "site/brz9_2007_page.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/brz9_2007_module.h"
#include "html/html_escape.h"
#include "html/html_sream.h"
#include "html/output_sream.h"
#include "lexicon/built_in_texts.h"
#include "model/zeq_database_ex.h"
#include "pages/brz9j_scheme.h"
#include "site/brz9_2007.h"
#include "site/site_user.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Builds one HTML page for the site: the constructor registers the scripts with the page stream,
// the font and style-sheet methods supply the head's values, and write_page_scheme writes the
// body. The flag own_base_, set in the constructor, decides both how the script file is addressed
// and which side writes the BASE element. The criterion script is registered by address, so its
// text is made when write_script runs, not when the page is constructed. Style sheets are walked
// with a cursor that first_css rewinds and next_css moves on.
constexpr char kStyleSheets[] = "pgscem_r.css;brz9j.css";
constexpr char kScrollDown[] = "\r\n<script language='javascript'>window.scroll(0,99999);</script>\r\n";
constexpr BuiltInText kChooseCriterion{"choose_crit", "критерий..."};
constexpr BuiltInText kUserLists{"lst_ULIST", "списки польз."};
// The search types offered as criteria, in the order shown.
constexpr int32_t kCriterionTypes[] = {3, 4, 6, 8, 7, 9, 10, 11, 12, 13};
constexpr size_t kCaptionSize = 512;
constexpr size_t kScriptSize = 1024;

// A text of a language as UTF-8 for the page.
std::string PageText(brz9_2007* site, const char* text, uint8_t language) {
  // Twice the caption size leaves room for characters that grow from one byte to two: 511 of them
  // need 1022 bytes plus the NUL, which fits in 1024.
  char converted[kCaptionSize * 2];
  ConvertText_abs* converter = site->module() != nullptr ? site->module()->text_converter() : nullptr;
  // Without a converter, or when the conversion fails, the text goes out in its original bytes, so
  // the caption is still there.
  if (converter == nullptr || !converter->to_utf8(converted, sizeof converted, text, language)) {
    StrCheckCopy(converted, text, sizeof converted);
  }
  return converted;
}

// Appends one option of the criterion selection, as a JavaScript string of HTML.
void AppendOptionText(std::string* out, const char* value, const std::string& text, bool selected) {
  // The escaping follows the browser's reading order backwards. The script literal is decoded
  // first and its value is then parsed as HTML through innerHTML, so value and text are escaped
  // for HTML here and the finished option for JavaScript afterwards.
  std::string html = "<option value='";
  html_escape_append(&html, HtmlEscape::kHtmlAttr, value, std::strlen(value));
  html += selected ? "' SELECTED>" : "'>";
  html_escape_append(&html, HtmlEscape::kHtmlText, text.data(), text.size());
  html += "</option>";
  *out += '\'';
  html_escape_append(out, HtmlEscape::kJsString, html.data(), html.size());
  *out += '\'';
}

}  // namespace

// Finds the entry by skipping index_ separators from the start of the list. Index 0 gives
// "pgscem_r.css", index 1 gives "brz9j.css", and at index 2 the second search for ';' fails and
// ends the list.
bool add_brz9_css::next(char* name, size_t size) {
  const char* at = kStyleSheets;
  for (int skipped = 0; skipped < index_; ++skipped) {
    at = std::strchr(at, ';');
    if (at == nullptr) return false;
    ++at;
  }
  if (*at == '\0') return false;
  const char* end = std::strchr(at, ';');
  const size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
  // An empty entry or one that does not fit with its NUL ends the walk without moving index_, so a
  // repeated call stops at the same entry.
  if (length == 0 || length + 1 > size) return false;
  std::memcpy(name, at, length);
  name[length] = '\0';
  ++index_;
  return true;
}

brz9_2007_ULOP_java::brz9_2007_ULOP_java(brz9_2007* site) : ULOP_java(site), site_object_(site) {}

// Writes three script strings, then the function vsc_ULOP, which builds the criterion selection in
// the browser. The options are fixed when the page is written; the browser picks just the element
// and the operation.
void brz9_2007_ULOP_java::write_script(OutputSream* out) {
  std::string s;
  for (const char* operation : {"ADD", "LIM", "EXC"}) {
    char script[kScriptSize];
    // A command that yields no script becomes an empty string, so the onClick_ variable is still
    // defined when vsc_ULOP looks it up.
    if (!site_object_->command_script(script, sizeof script, operation, false, false)) script[0] = '\0';
    s += std::string("\r\nonClick_") + operation + "=\"" + html_escape(HtmlEscape::kJsString, script) + "\";";
  }
  // vsc_ULOP first empties all three crit_ elements and then fills the one asked for. This keeps a
  // single selection with the id crit_ULOP in those elements, which the getElementById call at the
  // end of the function relies on.
  s += "\r\nfunction vsc_ULOP(ULOP) {\r\nvar el;";
  for (const char* operation : {"ADD", "LIM", "EXC"}) {
    s += std::string("\r\nel=document.getElementById('crit_") + operation + "');if (el) {" +
         "\r\nel.innerHTML='';el.style.display='inline';}";
  }
  s += "\r\nel=document.getElementById('crit_'+ULOP);\r\nif (!el) return;";
  s += "\r\nvar h=\"<select name='crit_ULOP' id='crit_ULOP'>\";";
  brz9_2007_site_user* user = site_object_->site_user();
  const char* text = user != nullptr ? user->load_text1(kChooseCriterion.id, 18, BuiltInTextDefault(kChooseCriterion))
                                     : BuiltInTextDefault(kChooseCriterion);
  // The language is asked for after load_text1, since it belongs to the text just loaded; without
  // a user both fall back to the built-in text and language 18.
  uint8_t language = user != nullptr ? user->text1_language() : 18;
  s += "\r\nh+=";
  AppendOptionText(&s, "--", PageText(site_object_, text, language), true);
  s += ';';
  for (int32_t type : kCriterionTypes) {
    // A search type without a key gets no option, because the key is the value the selection
    // sends.
    const char* key = zeq_database_Ex::search_type_key(type);
    if (key == nullptr) continue;
    char caption[kCaptionSize];
    // Set again for every type because search_mode_caption receives it by address; the conversion
    // below uses whatever value the call leaves there.
    language = user != nullptr ? user->user()->shell_language() : 18;
    site_object_->search_mode_caption(type, &language, caption, sizeof caption, false);
    s += "\r\nh+=";
    AppendOptionText(&s, key, PageText(site_object_, caption, language), false);
    s += ';';
  }
  text = user != nullptr ? user->load_text1(kUserLists.id, 18, BuiltInTextDefault(kUserLists))
                         : BuiltInTextDefault(kUserLists);
  language = user != nullptr ? user->text1_language() : 18;
  s += "\r\nh+=";
  AppendOptionText(&s, "lst_ULIST", PageText(site_object_, text, language), false);
  s += ';';
  // The selection runs the submit script of its operation when the criterion changes.
  s += "\r\nh+='</select>';\r\nel.innerHTML=h;el.style.display='block';"
       "\r\nvar sel=document.getElementById('crit_ULOP');"
       "\r\nif (sel) sel.onchange=new Function(window['onClick_'+ULOP]);\r\n}";
  out->write(s.c_str(), -1);
}

brz9_2007_page::brz9_2007_page(const char* page_file, const char* swap_file, const char* swap_address,
                               brz9_2007* site, htm_SWAP_project_abs* project)
    : brz_page_abs(page_file, swap_file, swap_address, site, project), site_object_(site), ulop_(site) {
  // Without a page stream there is nothing to register scripts with, and own_base_ keeps its
  // default of false.
  if (page_stream() == nullptr) return;
  java_Manager* scripts = page_stream()->java_manager();
  brz9_2007_module* module = site->module();
  const char* base = module->base_url();
  // A base that differs from the home address means the page's files are loaded from a place of
  // their own. The script is then given by full address, and write_page_scheme writes the BASE
  // element in place of the page frame.
  own_base_ = std::strcmp(base, module->home_url(true)) != 0;
  if (own_base_) {
    char address[java_ExternalSorce::kAddressSize];
    std::snprintf(address, sizeof address, "%s/lib/brz9_2007.js", base);
    scripts->add_external_source(module, address, 0, true);
  } else {
    scripts->add_external_source(module, "brz9_2007", 1, false);
  }
  // The script manager is handed a pointer to a member, so the page object has to stay alive until
  // the scripts are written.
  scripts->add_user_text(&ulop_);
  scripts->set_global_var("isFocusedSearchBox", "false", false);
}

bool brz9_2007_page::get_fonts(char* face, char* size, char* sizes, char* elements) {
  StrCheckCopy(face, "Verdana,Arial", kFontTextSize);
  StrCheckCopy(size, "13px", kFontTextSize);
  StrCheckCopy(sizes, "9px;10px;13px;15px;17px;21px;25px;28px;32px;", kFontListSize);
  StrCheckCopy(elements, "td", kFontListSize);
  return true;
}

// The cursor has already moved on when the address is formatted. An address that would be cut by
// the buffer is reported as the end of the list, not returned shortened.
bool brz9_2007_page::css_address(char* buffer) {
  char name[64];
  if (!css_.next(name, sizeof name)) return false;
  const int n = std::snprintf(buffer, UNIPAGE::kMetaTextSize, "%s/lib/%s", site_object_->module()->base_url(), name);
  return n > 0 && n < UNIPAGE::kMetaTextSize;
}

bool brz9_2007_page::first_css(char* buffer) {
  css_ = add_brz9_css();
  return css_address(buffer);
}

bool brz9_2007_page::next_css(char* buffer) { return css_address(buffer); }

void brz9_2007_page::write_page_scheme(HTML_Sream* page_stream, OutputSream* out) {
  Brz_WriteToLogFile(">>> brz9_2007_page::write_page_scheme");
  DecodInput* fields = site_object_->user()->request_fields();
  const char* product = fields != nullptr ? fields->Find("cF_new_prod_name") : nullptr;
  // A field that atoi reads as non-zero turns the whole body into the product step; the scheme,
  // the late zones and the scroll script are then left out. A missing field, "0" or text without a
  // leading number takes the normal road.
  if (product != nullptr && std::atoi(product) != 0) {
    site_object_->write_form_product_step(page_stream, out);
    Brz_WriteToLogFile("<<< brz9_2007_page::write_page_scheme");
    return;
  }
  if (own_base_) {
    const std::string base = std::string(site_object_->module()->base_url()) + "/";
    out->write(("<BASE HREF=\"" + html_escape(HtmlEscape::kHtmlAttr, base.c_str()) + "\">").c_str(), -1);
  }
  {
    // The inner block ends the scheme's life before the late zones are written, so whatever its
    // destructor does happens ahead of them.
    brz9j_scheme scheme(this, site_object_, false);
    scheme.write_frame(page_stream, out);
  }
  site_object_->write_late_zones(page_stream, out);
  if (site_object_->questionnaire_sent()) out->write(kScrollDown, -1);
  Brz_WriteToLogFile("<<< brz9_2007_page::write_page_scheme");
}
