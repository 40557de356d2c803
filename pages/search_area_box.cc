// The country and region selector of the search area.
#include "pages/search_area_box.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/site_user.h"
#include "html/html_escape.h"
#include "html/html_sream.h"
#include "lexicon/built_in_texts.h"
#include "pages/brz9j_scheme.h"
#include "pages/region_script_file.h"
#include "text/kept_texts.h"

namespace {

// Fills the country and region selector while its template block is being written, asking the page
// scheme for all geography data. The template's calls, tags and spans arrive at the handlers,
// which write the country options, set event attributes or pass the item on to the scheme. The
// region list is filled in the browser: a script defining fill_regions_list() follows the box's
// start tag, and a call to it follows the region select's end tag. That script comes from memory,
// else from a file, else from a walk of countries and regions.
constexpr BuiltInText kAllCountries{"all_countries", "все страны"};
constexpr BuiltInText kAllRegions{"all_regions", "все регионы"};

// The walks get the code buffers without a size, so a code with its NUL must fit in these 16
// bytes.
constexpr size_t kCodeSize = 16;
constexpr size_t kNameSize = 256;
constexpr size_t kConvertedSize = 1024;
constexpr size_t kScriptSize = 256;

// For text placed between single quotes in the generated script.
std::string Js(const std::string& text) { return html_escape(HtmlEscape::kJsString, text.c_str()); }

// The region scripts kept by key.
KeptTexts g_kept_scripts(64);

}  // namespace

Search_area_box::Search_area_box(brz9j_scheme_abs* scheme) : pg_scheme_Frag(scheme), scheme_(scheme) {}

std::string Search_area_box::page_text(const char* text, uint8_t language) {
  char converted[kConvertedSize] = {};
  convert_text(converted, sizeof converted, text, language);
  return converted;
}

// True for "options_regions" although nothing is written, so the name counts as handled and the
// select stays empty until the script runs.
bool Search_area_box::on_call(const char* name) {
  if (name == nullptr) return false;
  if (std::strcmp(name, "options_countries") == 0) {
    write_country_options(output_stream());
    return true;
  }
  return std::strcmp(name, "options_regions") == 0;
}

void Search_area_box::on_tag(const char* tag, const char* id) {
  if (tag != nullptr && tag[0] == '/') return;
  if (id != nullptr && std::strcmp(id, "Search_area_box") == 0) {
    hide_element();
  } else if (id != nullptr && std::strcmp(id, "select_cnty") == 0) {
    // Without this attribute a change of country leaves the region list as it is.
    if (scheme_->no_country_selected()) set_attribute("onChange", 0, "fill_regions_list()", '"');
  } else if (id != nullptr && std::strcmp(id, "a_Search_area_ok") == 0) {
    char script[kScriptSize] = {};
    if (scheme_->region_changed_script(script, sizeof script)) set_attribute("onClick", 0, script, '"');
  } else {
    scheme_->on_tag(tag, id);
  }
}

void Search_area_box::after_tag(const char* tag, const char* id) {
  if (id == nullptr) return;
  if (std::strcmp(id, "Search_area_box") == 0 && tag != nullptr && tag[0] != '/') {
    write_region_script(output_stream());
  } else if (std::strcmp(id, "select_regn") == 0 && tag != nullptr && tag[0] == '/') {
    // The call stands after the end tag because the function looks up both selects by id, and they
    // must exist when the browser runs it.
    HTML_Sream::write_text(output_stream(), "<script language='javascript'>fill_regions_list();</script>");
  }
}

bool Search_area_box::on_span_text(const char* id, char* text, int32_t size, uint8_t* language) {
  return scheme_->on_span_text(id, text, size, language);
}

void Search_area_box::write_country_options(OutputSream* out) {
  if (out == nullptr) return;
  std::string options;
  brz_site_user_abs* talk = scheme_->talk_texts();
  if (scheme_->no_country_selected()) {
    const char* all = talk != nullptr ? talk->load_text1(kAllCountries.id, 18, BuiltInTextDefault(kAllCountries))
                                      : BuiltInTextDefault(kAllCountries);
    // Asked after load_text1, since the text found may be in another language than the default's
    // 18.
    const uint8_t language = talk != nullptr ? talk->text1_language() : 18;
    // The script compares the select's value with country codes. '--' matches none of them unless
    // a country has that code, so the region list then holds at most the "all regions" entry.
    options += "<option value='--'>" + html_escape(HtmlEscape::kHtmlText, page_text(all, language).c_str()) + "</option>";
  }
  char code[kCodeSize] = {};
  char name[kNameSize] = {};
  // A starting value: the walk gets its address and may change it for a name, so page_text uses
  // what it holds after the call.
  uint8_t language = scheme_->data_language();
  for (bool more = scheme_->first_country(code, &language, name, sizeof name); more;
       more = scheme_->next_country(code, &language, name, sizeof name)) {
    options += "<option value='" + html_escape(HtmlEscape::kHtmlAttr, code) + "'" +
               (scheme_->is_current_country(code) ? " SELECTED" : "") + ">" +
               html_escape(HtmlEscape::kHtmlText, page_text(name, language).c_str()) + "</option>";
  }
  HTML_Sream::write_text(out, options.c_str());
}

void Search_area_box::write_region_script(OutputSream* out) {
  if (out == nullptr) return;
  // The function first empties the region select by removing entry 0 until the length is zero. It
  // is left open here, and the country branches and closing brace are added below.
  std::string script =
      "<script language='javascript'>\r\nfunction fill_regions_list() {"
      "\r\nel_Cntry = document.getElementById('select_cnty');"
      "\r\nel_Regn = document.getElementById('select_regn');"
      "\r\nwhile(el_Regn.length){el_Regn.options[0] = null;}"
      "\r\nvar country = el_Cntry.value;";
  // The index is raised before use, so -1 makes a country's first region option 0. With the "all
  // regions" entry at 0 it starts from 0, and two regions become options 1 and 2.
  int32_t first_index = -1;
  if (scheme_->no_region_selected()) {
    brz_site_user_abs* talk = scheme_->talk_texts();
    const char* all = talk != nullptr ? talk->load_text1(kAllRegions.id, 18, BuiltInTextDefault(kAllRegions))
                                      : BuiltInTextDefault(kAllRegions);
    const uint8_t language = talk != nullptr ? talk->text1_language() : 18;
    // The second argument is the script's variable, not a quoted text, so the entry's value is the
    // code of the country chosen in the browser.
    script += "\r\nel_Regn.options[0]=new Option('" + Js(page_text(all, language)) + "', country);";
    first_index = 0;
  }
  // The walk of the geography gives the same script for the same key: the key and the part
  // written so far (which holds the talk text) find a script kept from an earlier page.
  std::string key;
  // The scheme's key must change with whatever the walk below depends on, such as the current
  // region, or a page would get a script that selects another region.
  const bool keep = scheme_->region_script_key(&key);
  if (keep) {
    key += '\n';
    key += script;
    std::string kept;
    if (g_kept_scripts.find(key, &kept)) {
      HTML_Sream::write_text(out, kept.c_str());
      return;
    }
  }
  // A process that has not made it yet finds it in the file an earlier process left.
  std::string file_key;
  std::string folder;
  std::string file;
  // When this fails, file stays empty, which also stops the write at the end.
  if (scheme_->region_script_file_key(&file_key, &folder)) {
    file_key += '\n';
    file_key += script;
    file = region_script_file_path(folder, file_key);
    std::string kept;
    if (read_region_script_file(file, file_key, &kept)) {
      HTML_Sream::write_text(out, kept.c_str());
      // Kept in memory as well, so the next page with this key need not read the file.
      if (keep) g_kept_scripts.keep(key, kept);
      return;
    }
  }
  // The countries are walked again here; the region walk belongs to each country.
  std::vector<std::string> countries;
  char code[kCodeSize] = {};
  char name[kNameSize] = {};
  uint8_t language = scheme_->data_language();
  for (bool more = scheme_->first_country(code, &language, name, sizeof name); more;
       more = scheme_->next_country(code, &language, name, sizeof name)) {
    // The codes are collected first because the region walks below reuse name and language.
    countries.push_back(code);
  }
  for (const std::string& country : countries) {
    script += "\r\nif (country == '" + Js(country) + "') {";
    int32_t index = first_index;
    char region[kCodeSize] = {};
    // Set anew for each country, as the previous region walk may have left another language in it.
    language = scheme_->data_language();
    for (bool more = scheme_->first_region(country.c_str(), region, &language, name, sizeof name); more;
         more = scheme_->next_region(region, &language, name, sizeof name)) {
      ++index;
      script += "\r\nel_Regn.options[" + std::to_string(index) + "]=new Option('" + Js(page_text(name, language)) +
                "','" + Js(region) + "');";
      // The selecting line must follow the one that creates the option it refers to.
      if (scheme_->is_current_region(region)) {
        script += "\r\nel_Regn.options[" + std::to_string(index) + "].selected=true;";
      }
    }
    script += "}";
  }
  script += "}\r\n</script>";
  HTML_Sream::write_text(out, script.c_str());
  // The key was completed before the walk and holds the script's beginning, while the stored value
  // is the whole script with its closing tag.
  if (keep) g_kept_scripts.keep(key, script);
  if (!file.empty()) write_region_script_file(file, file_key, script);
}
