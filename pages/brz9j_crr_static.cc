// The static page corrector.
#include "pages/brz9j_crr_static.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "engine/brz_abs2.h"
#include "engine/localiser.h"
#include "engine/site_user.h"
#include "html/html_escape.h"
#include "html/html_sream.h"
#include "lexicon/built_in_texts.h"
#include "pages/brz9j_scheme.h"
#include "pages/scheme_site.h"
#include "pages/site_helpers.h"
#include "platform/file_system.h"
#include "text/str_copy.h"

namespace {

constexpr BuiltInText kSubmitForm{"submit_form_value", " отправить "};
constexpr char kCataloguePortalKey[] = "catalogue_portal";
constexpr char kCatalogueUserKey[] = "catalogue_user";

bool Is(const char* text, const char* name) { return text != nullptr && std::strcmp(text, name) == 0; }

// Drops the relative start of a path: "../pic/a.gif" gives "pic/a.gif", from which image_url takes
// off the "pic/".
const char* SkipDotsAndSlashes(const char* text) {
  while (*text == '.' || *text == '/') ++text;
  return text;
}

}  // namespace

brz9j_crr_static::brz9j_crr_static(brz9j_scheme* scheme, bool edition)
    : scheme_(scheme), edition_(edition ? 1 : 0) {}

bool brz9j_crr_static::edition_run_mode() const {
  const int32_t mode = scheme_->site_base()->run_mode();
  return mode == rtMode_HDD_RUN_ONLY || mode == rtMode_HDD_INSTALLED;
}

bool brz9j_crr_static::convert_text(char* destination, int32_t size, const char* source,
                                    uint8_t language) {
  brz9j_translate_text(scheme_->module(), destination, size, source, language);
  return true;
}

bool brz9j_crr_static::on_call(const char* name) {
  if (Is(name, "contact_data")) return scheme_->write_send_personal_data(output_stream());
  if (Is(name, "addrru_list")) return scheme_->write_region_office_block(output_stream());
  return false;
}

void brz9j_crr_static::on_tag(const char* tag, const char* id) {
  if (tag == nullptr || tag[0] == '/') return;
  // Hiding does not end the call: the element still goes through the steps for its tag.
  if (Is(id, "hdr_abc_co") || Is(id, "anchs_abc_co")) hide_element();
  if (std::strcmp(tag, "img") == 0) {
    correct_img();
    return;
  }
  // No return here: an input with the id "submit_form" goes on to get its caption, which then
  // replaces a value set by correct_input.
  if (std::strcmp(tag, "input") == 0) correct_input();
  if (std::strcmp(tag, "a") != 0 && Is(id, "submit_form")) {
    char caption[64] = {};
    convert_text(caption, sizeof caption, BuiltInTextDefault(kSubmitForm), 18);
    set_attribute("value", 0, caption, '"');
    char script[256] = {};
    scheme_->site_base()->command_script(script, sizeof script, "user_RQST(pub_ank)", false, false);
    set_attribute("onclick", 0, script, '"');
    return;
  }
  if (std::strcmp(tag, "a") != 0) return;
  if (Is(id, "ctgsrch")) {
    correct_catalogue_link();
    return;
  }
  correct_link();
}

void brz9j_crr_static::correct_img() {
  // The alternative text is emptied before the address test, so pictures with an outside address
  // lose it too.
  set_attribute_raw("alt", "", '"');
  const char* src = get_attribute("src");
  if (src == nullptr || is_http_address(src)) return;
  // The copy is taken before set_attribute replaces src, so the new address does not depend on the
  // pointer from get_attribute.
  const std::string own = src;
  if (edition_run_mode()) {
    char folder[brz_abs2::kPathSize] = {};
    // edition_ picks the folder the page itself came from, so a relative picture is looked for
    // beside its page.
    scheme_->site_base()->patterns_folder(folder, sizeof folder, edition_ != 0, 0);
    const std::string path = std::string(folder) + "/" + own;
    set_attribute("src", 0, scheme_->site()->own_file_address(path.c_str()).c_str(), '"');
    return;
  }
  char url[brz9j_scheme_abs::kLinkSize] = {};
  scheme_->image_url(SkipDotsAndSlashes(own.c_str()), url, sizeof url);
  set_attribute("src", 0, url, '"');
}

void brz9j_crr_static::correct_input() {
  user_company_info* info = scheme_->site()->company_info();
  const char* name = get_attribute("name");
  // Inputs without a name, and users without company data, keep what the template holds.
  if (info == nullptr || name == nullptr) return;
  char text[kCompanyTextSize] = {};
  uint8_t language = 0;
  bool found = false;
  if (Is(name, "cmp_name")) {
    found = info->company_name(text, sizeof text, &language);
  } else if (Is(name, "cmp_adr_local")) {
    found = info->full_address(text, sizeof text, &language);
  } else if (Is(name, "cmp_phone")) {
    found = info->phone(text, sizeof text, &language);
  } else if (Is(name, "cmp_fax")) {
    found = info->fax(text, sizeof text, &language);
  } else if (Is(name, "cmp_email")) {
    // The e-mail and web addresses come without a language, so language stays 0 for them.
    found = info->email(text, sizeof text);
  } else if (Is(name, "cmp_www")) {
    found = info->www(text, sizeof text);
  } else if (Is(name, "per_name")) {
    found = info->person_name(text, sizeof text, &language);
  } else if (Is(name, "per_titul")) {
    found = info->person_title(text, sizeof text, &language);
  } else {
    // An input not listed above is left alone, whereas a listed one without data is emptied by the
    // call below.
    return;
  }
  set_attribute("value", found ? language : 0, found ? text : "", '"');
}

void brz9j_crr_static::correct_catalogue_link() {
  brz9j_scheme_site* site = scheme_->site();
  char user[128] = {};
  scheme_->module()->read_setting("PAGES", kCatalogueUserKey, user, sizeof user, "");
  char portal[brz9j_scheme_abs::kLinkSize] = {};
  scheme_->module()->read_setting("PAGES", kCataloguePortalKey, portal, sizeof portal, "");
  // Without a user the token is an empty text, since a null pointer could not be added to the
  // string.
  const char* token = scheme_->site_base()->user() != nullptr ? scheme_->site_base()->user()->session_code() : "";
  std::string href = scheme_->module()->own_script_url(true);
  href += "?portalPg=";
  href += portal;
  href += "/all_cats.htm&SSr=";
  href += token;
  set_attribute("href", 0, href.c_str(), '"');
  // The link stays visible just for the one login name in the setting; with the setting empty it
  // is hidden for everybody.
  if (user[0] == '\0' || std::strcmp(user, site->user_login_name()) != 0) hide_element();
}

void brz9j_crr_static::correct_link() {
  const char* own = get_attribute("href");
  // An anchor without an href and an absolute http address are not rewritten.
  if (own == nullptr || is_http_address(own)) return;
  std::string href = own;
  if (edition_run_mode()) {
    // A link to an index page becomes a path in the edition's folder, whichever folder this page
    // came from. The test comes first, so in these run modes such a link does not become a
    // command.
    if (href.find("/index.htm") != std::string::npos) {
      char folder[brz_abs2::kPathSize] = {};
      scheme_->site_base()->patterns_folder(folder, sizeof folder, true, 0);
      set_attribute("href", 0, (std::string(folder) + "/" + href).c_str(), '"');
      return;
    }
    const size_t query = href.find("this?");
    if (query != std::string::npos) {
      const char* token =
          scheme_->site_base()->user() != nullptr ? scheme_->site_base()->user()->session_code() : "";
      // Takes the part after the five characters of "this?": "this?a=1" becomes the program's own
      // address with SSr, the session code and then a=1. Whatever stood before "this?" is dropped.
      const std::string rewritten = std::string(scheme_->module()->own_script_url(true)) + "?SSr=" +
                                    token + "&" + href.substr(query + 5);
      set_attribute("href", 0, rewritten.c_str(), '"');
      return;
    }
  }
  const size_t htm = href.find(".htm");
  if (htm == std::string::npos) return;
  // The name up to the extension becomes the command's argument: "contacts.htm" gives
  // view_SttPage(contacts,B). A query or an anchor after the extension is dropped, and ".html"
  // matches as well.
  const std::string page = href.substr(0, htm);
  char command[128] = {};
  std::snprintf(command, sizeof command, "view_SttPage(%s,B)", page.c_str());
  char script[brz9j_scheme::kCommandSize] = {};
  scheme_->site_base()->command_script(script, sizeof script, command, false, false);
  // The address gives way to the script: with href set to "#", the page opens through onclick.
  set_attribute("href", 0, "#", '"');
  set_attribute("onclick", 0, script, '"');
}

void brz9j_crr_static::after_tag(const char* tag, const char* id) {
  if (tag == nullptr || tag[0] == '/') return;
  if (Is(id, "anchs_abc_prod")) {
    write_catalogue_anchors();
    return;
  }
  // The name may be null here; Is accepts that, so an element without the attribute just fails the
  // tests.
  const char* name = get_attribute("name");
  if (std::strcmp(tag, "textarea") == 0 && Is(name, "cmp_nat_of_bus")) {
    user_company_info* info = scheme_->site()->company_info();
    if (info == nullptr) return;
    std::vector<char> text(kNatureSize, '\0');
    uint8_t language = 0;
    if (!info->nature_of_business(text.data(), text.size(), &language)) return;
    std::vector<char> converted(kTranslateLimit, '\0');
    convert_text(converted.data(), kTranslateLimit, text.data(), language);
    // The text is converted first and escaped after, so that a "less than" sign in it cannot close
    // the textarea.
    write_text(html_escape(HtmlEscape::kHtmlText, converted.data()).c_str());
    return;
  }
  if (std::strcmp(tag, "textarea") == 0 && Is(name, "Note")) {
    // A consultation that was not sent keeps the criteria the user typed.
    std::vector<char> text(kNatureSize, '\0');
    uint8_t language = 0;
    scheme_->site()->user_request_text(text.data(), text.size(), &language, "Note");
    if (text[0] == '\0') return;
    std::vector<char> converted(kTranslateLimit, '\0');
    convert_text(converted.data(), kTranslateLimit, text.data(), language);
    write_text(html_escape(HtmlEscape::kHtmlText, converted.data()).c_str());
    return;
  }
  if (std::strcmp(tag, "select") == 0 && Is(name, "cmp_region")) write_region_options();
}

void brz9j_crr_static::write_catalogue_anchors() {
  const char* home = scheme_->module()->home_folder();
  if (home == nullptr || home[0] == '\0') return;
  std::ifstream file(brz::fs::ResolveExisting((std::string(home) + "/abcp_zeq/abc_x.pat").c_str()),
                     std::ios::binary);
  if (!file) return;
  const char* token = scheme_->site_base()->user() != nullptr ? scheme_->site_base()->user()->session_code() : "";
  // The replacement ends with "abcp_zeq/", so the file name that follows the match in the line
  // completes the portalPg value.
  const std::string replacement = std::string(scheme_->module()->own_script_url(true)) + "?SSr=" + token +
                                  "&portalPg=" + scheme_->module()->home_url(true) + "/abcp_zeq/";
  for (std::string line; std::getline(file, line);) {
    // Binary reading keeps the carriage return of a Windows line end, so it is taken off here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The cut to 511 bytes comes before the replacement, which makes the line longer; the
    // converted text has 1536 bytes of room.
    if (line.size() >= kCatalogueLineSize) line.resize(kCatalogueLineSize - 1);
    const size_t at = line.find("abcp_zeq/");
    // Nine is the length of "abcp_zeq/". Only the first address of a line is rewritten.
    if (at != std::string::npos) line.replace(at, 9, replacement);
    char converted[kCatalogueLineSize * 3] = {};
    convert_text(converted, sizeof converted, line.c_str(), 18);
    write_text(converted);
  }
}

void brz9j_crr_static::write_region_options() {
  user_company_info* info = scheme_->site()->company_info();
  char region[brz9j_scheme_abs::kRegionKeySize + 1] = {};
  // Without company data the region stays an empty text and the list is still built.
  if (info != nullptr) info->region(region, sizeof region);
  const std::string options = scheme_->office_options(region);
  if (extra_text_ != nullptr && extra_size_ > 0) {
    // The options go out through the corrector's extra text and not through write_text; 18 is the
    // mode also given for the built-in texts.
    StrCheckCopy(extra_text_, options.c_str(), static_cast<size_t>(extra_size_));
    extra_mode_ = 18;
  }
}
