// The profile's view of the site.
#include "site/profile_site.h"

#include <cstdio>

#include "engine/editions.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "site/brz9_2007.h"
#include "site/brz_addresses.h"
#include "text/log_file.h"

namespace {

// Each byte but the letters, digits, '-', '.', '_' and '~' as '%' and two hexadecimal digits.
std::string PercentEncoded(const std::string& text) {
  // The bytes are read as unsigned, since a negative char would be widened and print more than two
  // digits. The buffer holds '%', two digits and the terminating zero: a blank becomes "%20".
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

// With the program folder "/app/" and the edition "/app/db/e1", the root becomes "/app", the parts
// "db" and "e1" are added to the home address, and the folder name closes it. Null arguments count
// as empty texts.
std::string pe_web_folder(const char* home_url, const char* program_folder, const char* edition_folder) {
  std::string root = program_folder != nullptr ? program_folder : "";
  const std::string edition = edition_folder != nullptr ? edition_folder : "";
  while (!root.empty() && root.back() == '/') root.pop_back();
  // The prefix alone is not enough: "/app2/db" also begins with "/app", and only the test for '/'
  // after the root tells them apart. The size test comes first, so that this index exists and at
  // least one character follows it.
  if (root.empty() || edition.size() <= root.size() + 1 || edition.compare(0, root.size(), root) != 0 ||
      edition[root.size()] != '/') {
    Brz_WriteToLogFile(("pe picture - the edition lies outside the program folder: " + edition).c_str());
    return {};
  }
  std::string address = home_url != nullptr ? home_url : "";
  while (!address.empty() && address.back() == '/') address.pop_back();
  size_t start = root.size() + 1;
  while (start < edition.size()) {
    size_t end = edition.find('/', start);
    if (end == std::string::npos) end = edition.size();
    const std::string name = edition.substr(start, end - start);
    // Doubled or trailing slashes give empty parts, which are dropped and so do not reach the
    // address.
    if (!name.empty()) {
      if (!brz::fs::IsPlainName(name.c_str())) {
        Brz_WriteToLogFile(("pe picture - the edition folder is no plain path: " + edition).c_str());
        return {};
      }
      address += "/" + name;
    }
    start = end + 1;
  }
  return address + "/" + kPeFolderName;
}

std::string pe_picture_address(const char* edition_folder, int32_t run_mode, const std::string& picture,
                               const std::string& web_folder) {
  // No picture is an ordinary case and returns empty without a log line, as does an Internet mode
  // without a web folder.
  if (picture.empty()) return {};
  const bool desktop = run_mode < 1 || run_mode > 3;
  if (!desktop && web_folder.empty()) return {};
  if (picture[0] == '/') {
    // The facade's local path, checked by the paid entries to be a plain name of the "pe" folder.
    const size_t slash = picture.rfind('/');
    const std::string name = picture.substr(slash + 1);
    // The name has to stand directly in a folder "pe". For "/app/pe/a.png" the last slash is at 7,
    // and the four characters from 4 are "/pe/". The test slash < 3 must precede that comparison,
    // because slash - 3 is unsigned and would wrap to a huge position.
    if (!brz::fs::IsPlainName(name.c_str()) || picture.compare(0, slash + 1, "/") == 0 ||
        slash < 3 || picture.compare(slash - 3, 4, "/pe/") != 0) {
      Brz_WriteToLogFile(("pe picture - not inside a pe folder: " + picture).c_str());
      return {};
    }
    // The desktop gets the whole local path, while the Internet address carries only the name, so
    // the server's folders do not show in the page.
    return desktop ? brz_file_address(picture.c_str()) : web_folder + "/" + PercentEncoded(name);
  }
  if (!brz::fs::IsPlainName(picture.c_str())) {
    Brz_WriteToLogFile(("pe picture - not a plain name: " + picture).c_str());
    return {};
  }
  if (!desktop) return web_folder + "/" + PercentEncoded(picture);
  const std::string folder =
      brz::fs::JoinPath(edition_folder != nullptr ? edition_folder : "", kPeFolderName);
  std::string path;
  // Only the desktop needs the real file, so only here is the name resolved inside the edition's
  // folder; a failure gives no picture.
  if (!brz::fs::ResolveInFolder(folder, picture.c_str(), &path)) return {};
  return brz_file_address(path.c_str());
}

brz9_2007_profile_site::brz9_2007_profile_site(brz9_2007* site) : site_(site), host_(site) {}

// This and the other forwarding methods keep no copy, so a change in the site shows at the next
// call.
brz9j_scheme_site* brz9_2007_profile_site::scheme_site() { return site_; }

zeq_database* brz9_2007_profile_site::database() { return site_->database_context(); }

brz9_PE_db* brz9_2007_profile_site::paid_entries() { return site_->pe_store(); }

int32_t brz9_2007_profile_site::current_geo() { return site_->search_region_code(); }

int32_t brz9_2007_profile_site::next_form_element() { return site_->next_form_element(); }

void brz9_2007_profile_site::set_current_company(const char* label, int32_t number, int32_t map_index) {
  site_->set_current_company(label, number, map_index);
}

bool brz9_2007_profile_site::invitation() { return site_->invitation(); }

void brz9_2007_profile_site::set_invitation(bool on) { site_->set_invitation(on); }

int32_t brz9_2007_profile_site::today() {
  SystemTime now{};
  GetSystemTime(&now);
  // The date is packed as year, month and day in decimal places: 7 March 2024 gives 20240307. Such
  // numbers compare in date order.
  return now.year * 10000 + now.month * 100 + now.day;
}

int32_t brz9_2007_profile_site::run_mode() { return site_->run_mode(); }

std::string brz9_2007_profile_site::picture_address(const std::string& picture) {
  zeq_database* database = site_->database_context();
  brz_editions_mgr* editions = database != nullptr ? database->get_editions() : nullptr;
  // Without a database or its editions the folder is empty. That matters only for plain names on
  // the desktop, the one case that uses it.
  return pe_picture_address(editions != nullptr ? editions->cur_edition_folder() : "", site_->run_mode(),
                            picture, site_->pe_web_folder());
}

bool brz9_2007_profile_site::is_rubric_open(int32_t company, brz9_co_info* info, const char* code) {
  return site_->is_rubric_open(company, info, code);
}
