// The link questions of the back-navigation anchors for the desktop scheme: the main logo's link
// (the portal's start page or the static start page), the way back to the list and to the company.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/brz_abs2.h"
#include "engine/localiser.h"
#include "engine/site_user.h"
#include "engine/url_coding.h"
#include "html/swap_channel.h"
#include "pages/brz9j_scheme.h"
#include "pages/scheme_site.h"
#include "text/str_copy.h"

namespace {

// A portal name made of host-name characters only (letters, digits, "-", "." and ":" of a port).
bool IsHostName(const char* name) {
  // The name goes into the logo link unencoded, so a character such as '/', '?' or '&' would
  // change the address: "my-host:8080" passes, "host/x" does not.
  if (name == nullptr || name[0] == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c) {
    const bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-' ||
                    *c == '.' || *c == ':';
    if (!ok) return false;
  }
  return true;
}

// Without a user the token is an empty string, which keeps the "%s" argument of the links valid.
const char* SessionToken(brz_abs2* base) { return base->user() != nullptr ? base->user()->session_code() : ""; }

}  // namespace

void brz9j_scheme::main_logo_link(char* href, char* onclick, size_t size) {
  if (size == 0) return;
  href[0] = '\0';
  onclick[0] = '\0';
  const char* portal = site_->user_portal();
  if (base_->run_mode() == rtMode_INET_PURE && portal != nullptr && portal[0] != '\0' && module_ != nullptr) {
    // Both outputs are empty here, which leaves the template's own logo link in place.
    if (!IsHostName(portal)) return;
    std::snprintf(href, size, "%s?portalPg=http://%s/index.htm&SSr=%s", module_->own_script_url(true), portal,
                  SessionToken(base_));
    return;
  }
  StrCheckCopy(href, "#", size);
  // A failed script may be half written, so it is cleared; href stays "#".
  if (!view_SttPage_script(base_, onclick, static_cast<int32_t>(size), site_->index_page_name())) onclick[0] = '\0';
}

bool brz9j_scheme::show_to_list() { return base_->list_name()[0] != '\0' && site_->page_kind() != 13; }

void brz9j_scheme::to_list_script(char* href, char* onclick, size_t size) {
  if (size == 0) return;
  StrCheckCopy(href, "#", size);
  command(onclick, size, "TOLIST");
}

bool brz9j_scheme::show_to_company() {
  if (site_->page_kind() == 14) return false;
  // An item number of -1 means that no item is current. to_company_link repeats this test and the
  // one below in the same order, so the two methods must change together.
  if (base_->list_name()[0] != '\0' && base_->current_item() != -1) return true;
  int32_t number = -1;
  char code[32];
  return site_->current_company(&number, code, sizeof code);
}

void brz9j_scheme::to_company_link(char* href, char* onclick, size_t size) {
  if (size == 0) return;
  href[0] = '\0';
  onclick[0] = '\0';
  if (base_->list_name()[0] != '\0' && base_->current_item() != -1) {
    StrCheckCopy(href, "#", size);
    command(onclick, size, "TOCO");
    return;
  }
  int32_t number = -1;
  char code[32] = {};
  if (!site_->current_company(&number, code, sizeof code) || module_ == nullptr) return;
  char encoded[96] = {};
  // A code that does not fit encoded leaves both outputs empty instead of giving a cut link.
  if (!UrlEncode(encoded, sizeof encoded, code)) return;
  // The number is written in hexadecimal and joined to the code by '|': number 26 with code "A1"
  // gives "prm=1A|A1".
  std::snprintf(href, size, "%s?SSr=%s&CMD=jco&prm=%X|%s", module_->own_script_url(true), SessionToken(base_),
                static_cast<unsigned>(number), encoded);
}
