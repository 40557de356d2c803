// The in-page dialogs: captions, the export and print dialogs with their field script, the
// account forms' blocks and the "btnExport" button.
#include "pages/body_dialog.h"

#include <cstring>
#include <string>

#include "engine/brz_abs2.h"
#include "html/field_writers.h"
#include "html/html_escape.h"
#include "html/output_sream.h"
#include "lexicon/built_in_texts.h"
#include "model/zeq_database_ex.h"
#include "pages/scheme_site.h"
#include "pages/site_helpers.h"
#include "pages/zeq_search_tables.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"

namespace {

// Writes the body of a page that consists of one dialog: export, print, new user or personal data,
// as fixed by the type given to the constructor. write_body picks the template blocks for that
// type. The export and print blocks are written with this object as their handler, whose on_tag
// fits the shared button to the dialog; the account forms go to the handler held in form_. The
// site supplies the run mode, the current user and the template writer throughout.
constexpr size_t kCaptionSize = 256;
constexpr size_t kScriptSize = 1024;

// Looked up by type_ - 1, so the rows must keep the order of the dialog types; a moved row would
// give a dialog the caption of another.
constexpr BuiltInText kCaptions[] = {
    {"capt_export", "Экспорт"},
    {"capt_prn", "Печать"},
    {"capt_first_rg", "Первая регистрация"},
    {"capt_pers_data", "Персональные данные"},
};

constexpr BuiltInText kExportLabel{"btn_export", "экспорт"};
constexpr BuiltInText kPrintLabel{"btn_print", "печать"};

}  // namespace

BODY_dialog::BODY_dialog(brz9j_scheme_site* site, zone_site_abs* images, zeq_database_Ex* fields, uint32_t type,
                         int32_t argument)
    : site_(site), images_(images), fields_(fields), type_(type), argument_(argument) {
  // Export and print share page kind 3; a type outside these four leaves the page kind as it was.
  if (type == kExport || type == kPrint) site_->set_page_kind(3);
  else if (type == kNewUser) site_->set_page_kind(4);
  else if (type == kPersonalData) site_->set_page_kind(5);
  // Run mode 1 is the one in which export and print are not available.
  export_available_ = site_->site_base()->run_mode() != 1 ? 1 : 0;
  form_ = std::make_unique<brz9_user_dialog_proc>(site, images, argument);
}

// For an unknown type the result is false and the text is left untouched, though the language is
// already set to 18. Without a user the built-in text is given under that same language; with one,
// the language is asked for after the text has been loaded.
bool BODY_dialog::caption(uint8_t* language, char* text, size_t size) {
  *language = 18;
  if (type_ < kExport || type_ > kPersonalData) return false;
  const BuiltInText& caption = kCaptions[type_ - 1];
  brz9_2007_user* user = site_->request_user();
  if (user == nullptr) {
    StrCheckCopy(text, BuiltInTextDefault(caption), size);
    return true;
  }
  StrCheckCopy(text, user->load_text1(caption.id, 18, BuiltInTextDefault(caption)), size);
  *language = user->text1_language();
  return true;
}

void BODY_dialog::write_block(OutputSream* out, const char* block, bool inner) {
  site_->site_base()->write_template_block(kSchemeTemplateSet, out, block, this, false, inner);
}

// Differs from write_block in the handler passed on: the account form's, not this dialog.
void BODY_dialog::write_form_block(OutputSream* out, const char* block) {
  site_->site_base()->write_template_block(kSchemeTemplateSet, out, block, form_.get(), false, false);
}

void BODY_dialog::write_body(HTML_Sream* context, OutputSream* out) {
  if (out == nullptr) return;
  switch (type_) {
    case kExport:
      write_export_dialog(context, out);
      return;
    case kPrint:
      write_print_dialog(context, out);
      return;
    case kNewUser:
      write_form_block(out, "user_data");
      write_form_block(out, "user_data_unpw1");
      write_form_block(out, "user_data_GO");
      return;
    case kPersonalData:
      write_form_block(out, "user_data");
      // The new-user form has its extra block in every run mode, the personal data form only in
      // mode 1.
      if (site_->site_base()->run_mode() == 1) write_form_block(out, "user_data_unpw2");
      write_form_block(out, "user_data_GO");
      return;
    default:
      out->write("<h1>This is dialog!!!</h1>", -1);
  }
}

// Sends the page its field list as a script: the keys joined by "|", such as 'A|B', and a function
// that turns a key into its caption through one "if" for each field, with 'unknown' for the rest.
// At the start all fields are available and none is chosen for export.
void BODY_dialog::write_export_dialog(HTML_Sream* /*context*/, OutputSream* out) {
  write_hidden_field(out, "expFields", "");
  std::string keys;
  std::string names;
  for (int32_t code : zeq_field_codes()) {
    const char* key = zeq_field_key(code);
    // A field without a key is left out of both the list and the function, so the two stay in
    // step.
    if (key == nullptr) continue;
    if (!keys.empty()) keys += '|';
    keys += key;
    char caption[kCaptionSize];
    uint8_t language = 18;
    // The default goes in first, so there is a caption even when no database object was given.
    StrCheckCopy(caption, zeq_default_field_caption(code), sizeof caption);
    if (fields_ != nullptr) fields_->field_caption(code, &language, caption, sizeof caption);
    // Four times the caption's size leaves room for a conversion that makes the text longer.
    char converted[kCaptionSize * 4];
    convert_text(converted, sizeof converted, caption, language);
    // Escaping comes after the conversion, so it covers the bytes really sent; a bare quote in a
    // caption would end the script's string.
    names += "if (tag == '" + html_escape(HtmlEscape::kJsString, key) + "') { return('" +
             html_escape(HtmlEscape::kJsString, converted) + "');}";
  }
  const std::string escaped_keys = html_escape(HtmlEscape::kJsString, keys.c_str());
  const std::string script = "<script language='javascript'>var eflds_all='" + escaped_keys + "';var eflds_avl='" +
                             escaped_keys +
                             "';var eflds_exp='';var i_elAvl=-1;var i_elExp=-1;var aAll=null;var aAvl=null;"
                             "var aExp=null;var elAvl=null;var elExp=null;"
                             "var nothing_to_move = 'Nothing to move!';function exp_fld_name(tag) {" +
                             names + "return('unknown');}</script>";
  // Written ahead of the blocks, so the variables and the function exist before the browser reads
  // the markup that follows.
  out->write(script.c_str(), -1);
  // The notice does not replace the dialog: the blocks still follow, and on_tag hides the button.
  if (!export_available()) write_block(out, "exp_unavail");
  write_block(out, "ExportDialog", true);
  write_block(out, "ExportContent");
}

// Uses the same content block as export, without the field script and the "ExportDialog" block;
// on_tag turns the shared button into one for printing.
void BODY_dialog::write_print_dialog(HTML_Sream* /*context*/, OutputSream* out) {
  if (!export_available()) write_block(out, "exp_unavail");
  write_block(out, "ExportContent");
}

bool BODY_dialog::convert_text(char* destination, int32_t size, const char* source, uint8_t mode) {
  return zone_convert_text(site_, this, destination, size, source, mode);
}

void BODY_dialog::on_tag(const char* tag, const char* id) {
  // Closing tags have no attributes to set.
  if (tag == nullptr || tag[0] == '/') return;
  // The template's "btnExport" may be an input or a button.
  if (id != nullptr && std::strcmp(id, "btnExport") == 0) {
    const char* command = type_ == kExport ? "EXPORTNOW" : type_ == kPrint ? "PRINTNOW" : "ERR";
    const char* label = type_ == kExport  ? BuiltInTextDefault(kExportLabel)
                        : type_ == kPrint ? BuiltInTextDefault(kPrintLabel)
                                          : "";
    char script[kScriptSize];
    // The click handler is set only when the command script could be made.
    if (site_->site_base()->command_script(script, sizeof script, command, false, false)) {
      set_attribute("onClick", 0, script, '"');
    }
    char value[128] = {};
    brz9_2007_user* user = site_->request_user();
    // Only a non-empty label is translated, and only for a known user; otherwise it is copied as
    // it stands, so a dialog of another type gets an empty value.
    if (user != nullptr && label[0] != '\0') user->translate_text(value, sizeof value, label, 18);
    else StrCheckCopy(value, label, sizeof value);
    set_attribute("VALUE", 18, value, '"');
    if (!export_available()) set_attribute("STYLE", 0, "display:none;", '"');
    // The button is finished here and skips the image step that the other opening tags go through.
    return;
  }
  zone_localise_images(this, images_, tag);
}
