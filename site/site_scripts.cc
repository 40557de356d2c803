// The site's scripts and addresses written into pages: the command that opens an address first,
// the banner's picture and script, and the image addresses of templates moved into the image
// folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/editions.h"
#include "engine/localiser.h"
#include "engine/site_templates.h"
#include "html/html_escape.h"
#include "html/swap_channel.h"
#include "model/company_map.h"
#include "model/paid_entries.h"
#include "model/zeq_company_parts.h"
#include "pages/site_helpers.h"
#include "platform/file_system.h"
#include "site/brz9_2007.h"
#include "site/brz_addresses.h"
#include "site/profile_site.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"
#include "users/lg2_events.h"

namespace {

constexpr size_t kImageNameMax = 63;

// Whether the text begins with three letters w (either case) and a point.
bool StartsWithWww(const char* text) {
  for (int i = 0; i < 3; ++i) {
    if ((text[i] | 0x20) != 'w') return false;
  }
  return text[3] == '.';
}

// Whether the address starts a script instead of naming a page (blanks and controls skipped).
bool IsScriptAddress(const char* address) {
  while (*address != '\0' && static_cast<unsigned char>(*address) <= ' ') ++address;
  std::string scheme;
  for (const char* c = address; *c != '\0' && *c != ':' && scheme.size() < 16; ++c) {
    scheme += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
  }
  return address[scheme.size()] == ':' &&
         (scheme == "javascript" || scheme == "vbscript" || scheme == "data");
}

// The end of an image name in a style or attribute value.
size_t NameEnd(const std::string& text, size_t start) {
  size_t end = start;
  while (end < text.size() && text[end] != ' ' && text[end] != '\'' && text[end] != '"' && text[end] != ')') {
    ++end;
  }
  return end;
}

}  // namespace

bool brz9_2007::open_url_script(char* out, size_t size, const char* label, const char* address,
                                const char* command) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  if (address == nullptr || IsScriptAddress(address)) return false;
  const std::string pre = "window.open('" + html_escape(HtmlEscape::kJsString, address) +
                          "');f=document.getElementById('frm_brz');f.target='_top'";
  return page_form()->submit_script(out, size, false, label != nullptr ? label : "brz", command,
                                    pre.c_str(), true);
}

bool brz9_2007::banner_click_script(char* picture, size_t picture_size, char* script, size_t script_size) {
  if (picture == nullptr || picture_size == 0 || script == nullptr || script_size == 0) return false;
  picture[0] = '\0';
  script[0] = '\0';
  // 1. The paid-entry store of the open edition.
  brz9_PE_db* store = pe_store();
  if (store == nullptr || !store->open()) return false;
  zeq_map* map = get_map();
  // 2. The banner of the current company, else of the company shown, else the session's next one.
  const int32_t region = search_region_code();
  int32_t number = -1;
  if (has_company() || company_index_ >= 0) {
    _cmp_FullSign_stru sign = {};
    if (has_company()) {
      StrCheckCopy(sign.SrcBase, company_code_, sizeof sign.SrcBase);
      sign.ID = company_number_;
    } else {
      const char* item = map != nullptr ? map->record_at(company_index_) : nullptr;
      if (item == nullptr) return false;
      const zeq_map_record record = zeq_map_record::decode(item);
      StrCheckCopy(sign.SrcBase, record.SrcBase, sizeof sign.SrcBase);
      sign.ID = record.ID;
    }
    if (!store->find_banner(region, &sign, &number)) return false;
  } else {
    if (!rotation_.has_banners()) store->collect_page_entries(region, &rotation_, "ALL", false);
    if (!rotation_.has_banners()) return false;
    number = rotation_.next_banner();
  }
  const pe_entry* found = store->entry_at(number);
  if (found == nullptr || found->kind != kPeBanner) return false;
  const pe_entry entry = *found;
  // 3. The company of the entry's sign must be in the company map.
  if (map == nullptr || map->find(entry.code, entry.number) < 0) return false;
  // 4. An outside address: the web scheme, or "www." in either case.
  const bool outside = is_http_address(entry.link) || StartsWithWww(entry.link);
  const bool desktop = run_mode() < 1 || run_mode() > 3;
  // 5. The picture, a plain name inside the edition's "pe" folder: on the desktop the own address
  // of the file, in the Internet modes the name as stored.
  std::string path;
  if (!store->picture_path(number, &path)) return false;
  const std::string address =
      desktop ? brz_file_address(path.c_str())
              : pe_picture_address(get_editions()->cur_edition_folder(), run_mode(), path, pe_web_folder());
  if (address.empty() || address.size() + 1 > picture_size) return false;
  // 6. The link target: an outside address unchanged; on the desktop another address names a file
  // of the edition's "pe" folder (a plain name only, else no link). Script addresses never.
  std::string target;
  if (entry.link[0] != '\0' && !IsScriptAddress(entry.link)) {
    if (outside || !desktop) {
      target = entry.link;
    } else if (brz::fs::ResolveInFolder(
                   brz::fs::JoinPath(get_editions()->cur_edition_folder(), kPeFolderName), entry.link, &path)) {
      target = brz_file_address(path.c_str());
    } else {
      Brz_WriteToLogFile((std::string("banner - the link is not a plain name: ") + entry.link).c_str());
    }
  }
  // 7. The profile of the entry's company, the link opened first (on the desktop an outside
  // address only when on-line).
  char command[64];
  std::snprintf(command, sizeof command, "VCo(%s,%ld,%ld)", entry.code, static_cast<long>(entry.number), -1L);
  const bool open_link = !target.empty() && !(desktop && outside && !online());
  const bool written = open_link ? open_url_script(script, script_size, "brz", target.c_str(), command)
                                 : command_script(script, static_cast<int32_t>(script_size), command, false, false);
  if (!written) {
    script[0] = '\0';
    return false;
  }
  StrCheckCopy(picture, address.c_str(), picture_size);
  // The view is counted once the banner is shown.
  brz9_2007_user* user = request_user();
  if (user != nullptr) {
    user->put_event(kEvAdvView);
    user->put_value(kLgKeySrcBase, entry.code);
    user->put_long(kLgKeyId, entry.number);
    user->put_value(kLgKeyType, all_pe_types::type_name(kPeBanner));
    user->end_event();
  }
  return true;
}

std::string brz9_2007::own_file_address(const char* path) { return brz_file_address(path); }

std::string brz9_2007::pe_web_folder() {
  const int32_t mode = run_mode();
  if (mode < 1 || mode > 3 || database_context() == nullptr) return {};
  brz_editions_mgr* editions = get_editions();
  brz_Localisator* localiser = module()->localiser();
  if (editions == nullptr || localiser == nullptr) return {};
  return ::pe_web_folder(module()->home_url(true), localiser->program_folder(), editions->cur_edition_folder());
}

bool brz9_2007::localise_image_urls(const char* tag, char* value, size_t size, uint8_t language) {
  if (tag == nullptr || value == nullptr || size == 0) return false;
  std::string text = value;
  size_t start = 0;
  if (std::strcmp(tag, "style") == 0) {
    const size_t url = text.find("url(");
    if (url == std::string::npos) return false;
    start = url + 4;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\'' || text[start] == '"')) ++start;
  } else if (std::strcmp(tag, "img") != 0) {
    return false;
  }
  const size_t end = NameEnd(text, start);
  const std::string name = text.substr(start, end - start);
  char extension[16];
  if (name.empty() || name.size() > kImageNameMax || !image_name_extension(name.c_str(), extension, sizeof extension) || !IsImageExtension(extension)) {
    return false;
  }
  // The image folder as the page addresses it: the patterns address in the Internet modes, the
  // own file address of the language's patterns folder on the desktop.
  char folder[kPathSize];
  std::string address;
  const int32_t mode = run_mode();
  if (mode >= 1 && mode <= 3) {
    if (!patterns_url(folder, sizeof folder, 0)) return false;
    address = folder;
  } else {
    if (!patterns_folder(folder, sizeof folder, true, language)) return false;
    address = brz_file_address(folder);
  }
  if (address.empty()) return false;
  const std::string result = text.substr(0, start) + address + "/" + name + text.substr(end);
  if (result.size() + 1 > size) return false;
  StrCheckCopy(value, result.c_str(), size);
  return true;
}
