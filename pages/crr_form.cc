// The questionnaire page's corrector and the scheme's writing of the questionnaire page.
#include "pages/crr_form.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/brz_abs2.h"
#include "html/field_writers.h"
#include "html/html_escape.h"
#include "html/htm_bin_processor.h"
#include "lexicon/built_in_texts.h"
#include "pages/brz9j_scheme.h"
#include "pages/scheme_site.h"
#include "pages/screen_zones.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"
#include "users/questionnaire_commands.h"
#include "users/user_form_fields.h"

namespace {

// Fills the company questionnaire template from one store of tagged values.
// write_questionnaire_page opens the template and hands it to the corrector, which first loads the
// form and settles whether the company is known, then lets the engine call back for elements,
// spans and directives. Start tags are tried by id first and by tag name second; text that belongs
// inside an element is written after its start tag. Two members carry state between callbacks: the
// product row, filled just before its block is inserted, and the id of the select list whose
// options follow.
constexpr size_t kScriptSize = 1024;

// Replaces the page's escape function so that the questionnaire's texts travel in Windows-1251:
// the Russian letters become their code-page bytes, other code points up to 0xFF stay, the rest
// are dropped, and the browser's own escape does the rest.
constexpr char kEscapeScript[] =
    "<script language='javascript'>var cF_browser_escape=window.escape;"
    "window.escape=function(s){var t='';s=String(s);for(var i=0;i<s.length;i++){var c=s.charCodeAt(i);"
    "if(c>=0x410&&c<=0x44F){c=c-0x410+0xC0;}else if(c==0x401){c=0xA8;}else if(c==0x451){c=0xB8;}"
    "else if(c>0xFF){continue;}t+=String.fromCharCode(c);}return cF_browser_escape(t);};</script>";

// Used as a printf format with one %s, the address, so another percent sign here would have to be
// doubled. Its escape call picks up the replacement that kEscapeScript installs.
constexpr char kProductStepScript[] =
    "{offEl('form_2008_bottom');onElb('cF_exist_products');window.scroll(0,99999);"
    "el=document.getElementById('cF_exist_prods_frame');src='%s' + '&cF_PRODUCT=' + "
    "escape(document.frm_brz.cF_new_prod_name.value);el.src=src;}";

// The labels of the buttons.
constexpr BuiltInText kChooseSelCmdLabel{"cF_choose_sel_cmd", "выбрать помеченные"};
constexpr BuiltInText kNewProdCancelLabel{"cF_new_prod_cancel", "отказ"};
constexpr BuiltInText kSendFormLabel{"cF_send_form", "отправить анкету"};
constexpr BuiltInText kNewProdApplyLabel{"cF_new_prod_apply", "добавить"};
constexpr BuiltInText kNewProdApplyAsIsLabel{"cF_new_prod_applyAsIs", "добавить как введено"};
constexpr BuiltInText kFpbKillLabel{"cF_fpb_kill", "удалить"};

// The phone country-code fields that propose "+7" when the whole phone is empty.
constexpr const char* kCountryCodeFields[] = {"cF_ccPh_cnt_code", "cF_ccFx_cnt_code", "cF_1Ph_cnt_code",
                                              "cF_cPPh_cnt_code"};

// Null matches nothing, not even another null, so a missing id or name can be passed straight in.
bool Is(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }
bool IsNoCase(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }

// Longest base code or company number taken from the request.
constexpr size_t kCompanyCodeMax = 31;

// A company number: decimal digits only, within 32 bits.
bool CompanyNumber(const std::string& text, int32_t* number) {
  // Ten digits cannot overflow stoll, so the range test below is enough: 2147483647 passes and
  // 2147483648 fails. On failure the caller's number is left untouched.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const long long value = std::stoll(text);
  if (value > INT32_MAX) return false;
  *number = static_cast<int32_t>(value);
  return true;
}

// Product rows are keyed by a zero-padded index: row 12 gives "cF_fpbVl_0012". The same tag is the
// form key and the stem of the row's element names.
std::string RowTag(int32_t i) {
  char tag[32];
  std::snprintf(tag, sizeof tag, "cF_fpbVl_%.4d", static_cast<int>(i));
  return tag;
}

}  // namespace

void cF_fpb_stru::clear() {
  div_id.clear();
  number.clear();
  value_name.clear();
  value.clear();
  pd_code = 'P';
  pd_name.clear();
  e_code = '\0';
  e_name.clear();
  i_code = '\0';
  i_name.clear();
  clear_script.clear();
}

brz9j_crr_form::brz9j_crr_form(brz9j_scheme_site* site, brz9j_scheme_abs* scheme) : site_(site), scheme_(scheme) {}

bool brz9j_crr_form::convert_text(char* destination, int32_t size, const char* source, uint8_t mode) {
  return zone_convert_text(site_, this, destination, size, source, mode);
}

// An absent tag and an empty value both come back as ""; a caller that must tell them apart passes
// present, as the span branch of on_unhandled does.
std::string brz9j_crr_form::value_of(const std::string& tag, bool* present) const {
  const char* value = form_.find_value(tag.c_str(), nullptr);
  if (present != nullptr) *present = value != nullptr;
  return value != nullptr ? value : "";
}

bool brz9j_crr_form::has_value(const char* tag) const { return form_.find_value(tag, nullptr) != nullptr; }

bool brz9j_crr_form::write_form_content(OutputSream* out, htm_bin_processor_abs* engine) {
  if (out == nullptr || engine == nullptr) return false;
  brz9_2007_user* user = site_->request_user();
  bool edited = false;
  // A request that loads wins over the other sources. Without a user nothing is loaded, and the
  // page is still written as that of a new company.
  if (user != nullptr &&
      form_2008_data::load_from_request(&form_, &edited, user, site_->take_questionnaire_apply_as_is())) {
    set_known_company(edited);
  } else if (user != nullptr) {
    // A company named by the page, else the record eCO saved, else the user's new company.
    int32_t number = -1;
    const std::string code = form_field(user, "cF_aone_DataBase", kCompanyCodeMax);
    // Both the base code and a valid number are needed; with either missing the company lookup is
    // skipped and the saved record is tried next.
    const bool named = !code.empty() && CompanyNumber(form_field(user, "cF_aone_ID", kCompanyCodeMax), &number);
    const bool known = (named && site_->fill_questionnaire_from_company(&form_, code.c_str(), number)) ||
                       site_->fill_questionnaire_from_record(&form_);
    if (!known) form_2008_data::fill_from_user(&form_, user);
    set_known_company(known);
  }
  // The engine calls back into this object while writing, so the form and the known-company flag
  // must be settled before this point.
  return engine->write_part(out, "page_content", this, false);
}

bool brz9j_crr_form::custom_directive(const char* name, int32_t /*last*/, const char* const* /*arguments*/) {
  if (!Is(name, "cF_free_products")) return false;
  // The first missing tag ends the list, so rows must be numbered without gaps: with rows 0, 1 and
  // 3 stored, only 0 and 1 are written.
  for (int32_t i = 0; i <= kFormLastProductRow && has_value(RowTag(i).c_str()); ++i) {
    fill_row(i);
    // The block's elements read row_ through correct_by_id, so the row has to be filled before
    // each insertion.
    insert_block("cF_fpb", this, false);
  }
  row_.clear();
  return true;
}

void brz9j_crr_form::fill_row(int32_t i) {
  row_.clear();
  const std::string tag = RowTag(i);
  row_.div_id = tag + "_div";
  row_.value_name = tag;
  row_.pd_name = tag + "_PDS";
  row_.e_name = tag + "_E";
  row_.i_name = tag + "_I";
  // Indexing an empty string at 0 gives '\0', so a row with no stored mark matches none of the
  // letters compared in correct_by_id.
  row_.pd_code = value_of(row_.pd_name)[0];
  row_.e_code = value_of(row_.e_name)[0];
  row_.i_code = value_of(row_.i_name)[0];
  row_.number = std::to_string(i + 1) + ".";
  row_.value = value_of(tag);
  // The row is emptied and hidden in the browser, not removed: its input stays in the document
  // under the same name, which keeps the numbering of the later rows.
  row_.clear_script = "{document.getElementById('" + row_.value_name + "').value='';document.getElementById('" +
                      row_.div_id + "').style.display='none';return false}";
}

void brz9j_crr_form::set_value(const char* attribute, const std::string& value) {
  set_attribute(attribute, 18, value.c_str(), '"');
}

void brz9j_crr_form::show_element() { set_attribute_raw("style", "", '"'); }

void brz9j_crr_form::set_command(const char* command) {
  char script[kScriptSize] = {};
  // When no script can be made, the element keeps the onClick its template has.
  if (site_->site_base()->command_script(script, sizeof script, command, false, false)) {
    set_attribute("onClick", 0, script, '"');
  }
}

void brz9j_crr_form::write_page_fields() {
  OutputSream* out = output_stream();
  if (out == nullptr) return;
  brz9_2007_module* module = site_->site_base()->module();
  ConvertText_abs* converter = module != nullptr ? module->text_converter() : nullptr;
  write_hidden_field(out, "cF_co_process", "1");
  write_hidden_field(out, "cF_co_NewProduct", "");
  // The company's identity travels in hidden fields so that it comes back when the form is
  // submitted; a new company has none to carry.
  if (known_company()) {
    write_hidden_field(out, "cF_Sign_SrcBase", value_of("cF_Sign_SrcBase").c_str());
    write_hidden_field(out, "cF_Sign_ID", value_of("cF_Sign_ID").c_str());
    for (const char* tag : {"cF_Sign_InitialBase", "cF_Sign_InitialID"}) {
      const std::string value = value_of(tag);
      if (!value.empty()) write_hidden_field(out, tag, value.c_str());
    }
    write_hidden_field_lang(out, "cF_locality", value_of("cF_locality").c_str(), 18, converter);
    write_hidden_field_lang(out, "coRegion", value_of("coRegion").c_str(), 18, converter);
    const std::string eco = value_of("cF_eCO");
    if (!eco.empty()) write_hidden_field(out, "cF_eCO", eco.c_str());
  }
  // Goes out at the start of the page content, so the replacement is in place before the product
  // step can be clicked. A typed U+0410 becomes 0xC0 and is sent as %C0.
  out->write(kEscapeScript, -1);
}

// A recognised id returns true even if no attribute was changed, which keeps on_unhandled from
// treating the element as a generic option or input.
bool brz9j_crr_form::correct_by_id(const char* id) {
  const bool known = known_company();
  if (Is(id, "cF_cont_1")) {
    if (known) show_element();
  } else if (Is(id, "cF_cont_1a") || Is(id, "cont_1hide")) {
    if (known) hide_element();
  } else if (Is(id, "cF_co_signed")) {
    if (known) show_element();
    else hide_element();
  } else if (Is(id, "cF_co_new")) {
    if (known) hide_element();
    else show_element();
  } else if (Is(id, "cF_common_more")) {
    if (!known) hide_element();
  } else if (Is(id, "cF_choose_sel_cmd")) {
    set_attribute("onClick", 0, "{el=cF_exist_prods_frame.document.frm_brz.add_Fp_sel.click();return false;}", '"');
    set_value("value", BuiltInTextDefault(kChooseSelCmdLabel));
  } else if (Is(id, "cF_new_prod_cancel")) {
    set_value("value", BuiltInTextDefault(kNewProdCancelLabel));
  } else if (Is(id, "cF_send_form")) {
    set_value("value", BuiltInTextDefault(kSendFormLabel));
    set_command("cF_send_form");
  } else if (Is(id, "cF_new_prod_apply")) {
    set_value("value", BuiltInTextDefault(kNewProdApplyLabel));
    brz_abs2* base = site_->site_base();
    const char* token = base->user() != nullptr ? base->user()->session_code() : "";
    const char* script_url = base->module() != nullptr ? base->module()->own_script_url(true) : "";
    const std::string address = std::string(script_url) + "?SSr=" + token + "&cF_new_prod_name=1";
    char script[kScriptSize * 2] = {};
    // The address sits between single quotes in the script, hence the JavaScript escaping;
    // snprintf cuts the result at 2048 bytes, terminator included.
    std::snprintf(script, sizeof script, kProductStepScript,
                  html_escape(HtmlEscape::kJsString, address.c_str()).c_str());
    set_attribute("onClick", 0, script, '"');
  } else if (Is(id, "cF_new_prod_applyAsIs")) {
    set_value("value", BuiltInTextDefault(kNewProdApplyAsIsLabel));
    set_command("cF_applyAsIs");
  } else if (Is(id, "cF_new_prod_name")) {
    char value[kScriptSize] = {};
    uint8_t language = 18;
    // The typed text comes with its own language code, which is handed on to set_attribute in
    // place of the default 18.
    site_->user_request_text(value, sizeof value, &language, "cF_new_prod_name");
    set_attribute("value", language, value, '"');
  } else if (Is(id, "cF_no_aprods")) {
    // Rows count up from 0 without gaps, so row 0 alone tells whether there are products.
    if (has_value("cF_fpbVl_0000")) hide_element();
    else show_element();
  } else if (Is(id, "cF_are_aprods")) {
    if (has_value("cF_fpbVl_0000")) show_element();
    else hide_element();
  } else if (Is(id, "cF_fpb")) {
    // The template block is repeated per row, so its fixed ids are replaced by the row's own;
    // clear_script finds the row by this one.
    set_attribute("id", 0, row_.div_id.c_str(), '"');
  } else if (Is(id, "cF_fpb_name")) {
    set_attribute("id", 0, row_.value_name.c_str(), '"');
    set_attribute("name", 0, row_.value_name.c_str(), '"');
    set_value("value", row_.value);
  } else if (Is(id, "cF_fpb_P") || Is(id, "cF_fpb_D")) {
    const char code = Is(id, "cF_fpb_P") ? 'P' : 'D';
    set_attribute("id", 0, row_.pd_name.c_str(), '"');
    set_attribute("name", 0, row_.pd_name.c_str(), '"');
    set_attribute("value", 0, code == 'P' ? "P" : "D", '"');
    if (row_.pd_code == code) set_attribute_raw("checked", nullptr, 0);
  } else if (Is(id, "cF_fpb_E") || Is(id, "cF_fpb_I")) {
    const bool e = Is(id, "cF_fpb_E");
    set_attribute("id", 0, (e ? row_.e_name : row_.i_name).c_str(), '"');
    set_attribute("name", 0, (e ? row_.e_name : row_.i_name).c_str(), '"');
    set_attribute("value", 0, e ? "E" : "I", '"');
    if ((e ? row_.e_code : row_.i_code) == (e ? 'E' : 'I')) set_attribute_raw("checked", nullptr, 0);
  } else if (Is(id, "cF_fpb_kill")) {
    set_value("value", BuiltInTextDefault(kFpbKillLabel));
    set_attribute("onClick", 0, row_.clear_script.c_str(), '"');
  } else if (Is(id, "cF_turn_curency") || Is(id, "cF_cptl_curency")) {
    select_ = id;
  } else {
    return false;
  }
  return true;
}

void brz9j_crr_form::correct_input(const char* id) {
  // An empty value is no value: the store keeps the new company's empty fields.
  std::string value = value_of(id);
  if (value.empty()) {
    if (Is(id, "cF_ccUrl")) value = "http://";
    for (const char* field : kCountryCodeFields) {
      if (!Is(id, field)) continue;
      std::string phone = id;
      // Cuts the suffix to reach the sibling fields: "cF_ccPh_cnt_code" becomes "cF_ccPh", then
      // "cF_ccPh_reg_code" and "cF_ccPh_number". If either holds text, the country code stays
      // empty.
      phone.resize(phone.size() - std::strlen("_cnt_code"));
      if (value_of(phone + "_reg_code").empty() && value_of(phone + "_number").empty()) value = "+7";
    }
  }
  set_value("value", value);
}

bool brz9j_crr_form::on_unhandled(int32_t event, const char* tag, const char* id, char* text, int32_t size,
                                  uint8_t* mode) {
  if (event == kAfterStartTag) {
    if (Is(id, "page_content")) {
      write_page_fields();
      return true;
    }
    const char* name = get_attribute("name");
    if (IsNoCase(tag, "select") && (Is(id, "cmp_region") || Is(name, "cmp_region"))) {
      if (scheme_ == nullptr) return true;
      const std::string region = form_.find_value("coRegion", "--:--");
      const std::string options = scheme_->office_options(region.c_str());
      // Leaves three output bytes for each source byte plus 16, so 100 bytes get 316. write_text
      // is given a C string and the unused zero bytes are not written.
      std::string page(options.size() * 3 + 16, '\0');
      convert_text(page.data(), static_cast<int32_t>(page.size()), options.c_str(), 18);
      write_text(page.c_str());
      return true;
    }
    // A textarea keeps its value between its tags, not in an attribute, so it is written here,
    // escaped as HTML before the conversion.
    if (IsNoCase(tag, "textarea") && id != nullptr && id[0] != '\0') {
      const std::string value = html_escape(HtmlEscape::kHtmlText, value_of(id).c_str());
      std::string page(value.size() * 3 + 16, '\0');
      convert_text(page.data(), static_cast<int32_t>(page.size()), value.c_str(), 18);
      write_text(page.c_str());
      return true;
    }
    return false;
  }
  if (event == kAfterEndTag) {
    // Without this, the options of a later list would be compared with the previous list's value.
    if (IsNoCase(tag, "/select")) select_.clear();
    return false;
  }
  if (event == kSpanText) {
    if (Is(id, "cF_fpb_num")) {
      StrCheckCopy(text, row_.number.c_str(), static_cast<size_t>(size));
      *mode = 0;
      return true;
    }
    bool present = false;
    const std::string value = id != nullptr ? value_of(id, &present) : "";
    // Only an absent tag is left unhandled; a tag stored with an empty value still sets the span's
    // text, to nothing.
    if (!present) return false;
    StrCheckCopy(text, html_escape(HtmlEscape::kHtmlText, value.c_str()).c_str(), static_cast<size_t>(size));
    *mode = 18;
    return true;
  }
  if (event != kStartTag) return false;
  // Must come before the generic cases: the buttons and row inputs handled by id would otherwise
  // get their value from correct_input.
  if (id != nullptr && id[0] != '\0' && correct_by_id(id)) return true;
  if (IsNoCase(tag, "option")) {
    if (select_.empty()) return false;
    const char* value = get_attribute("value");
    if (value != nullptr && value_of(select_) == value) set_attribute_raw("selected", nullptr, 0);
    return true;
  }
  if (IsNoCase(tag, "input")) {
    const char* name = get_attribute("name");
    // These product-step controls are left unhandled, so correct_input does not overwrite their
    // values.
    if (Is(name, "cF_new_prod_PDS") || Is(name, "cF_new_prod_E") || Is(name, "cF_new_prod_I")) return false;
    if (id == nullptr || id[0] == '\0') return false;
    // Replaces the value even when the form has none, so a new input whose template value matters
    // needs its own branch in correct_by_id.
    correct_input(id);
    return true;
  }
  return false;
}

void brz9j_scheme::write_questionnaire_page(OutputSream* out) {
  ExDBSet* pool = base_->user() != nullptr ? base_->user()->block_pool() : nullptr;
  char folder[brz_abs2::kPathSize] = {};
  base_->patterns_folder(folder, sizeof folder, false, 0);
  // The template engine works on the user's block pool; without one, or when the template cannot
  // be opened, control falls through to the short output below.
  if (pool != nullptr && out != nullptr) {
    htm_bin_processor engine(pool, 18);
    if (engine.open(folder, kQuestionnairePage, "htm", nullptr, false)) {
      brz9j_crr_form corrector(site_, this);
      corrector.write_form_content(out, &engine);
      engine.close();
      return;
    }
  }
  if (out != nullptr) {
    out->write("<br>", -1);
    out->write(html_escape(HtmlEscape::kHtmlText, folder).c_str(), -1);
    out->write("<br>", -1);
  }
}
