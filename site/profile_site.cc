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

std::string pe_picture_address(const char* edition_folder, int32_t run_mode,
                               const std::string& picture) {
  if (picture.empty()) return {};
  const bool desktop = run_mode < 1 || run_mode > 3;
  if (picture[0] == '/') {
    // The facade's local path, checked by the paid entries to be a plain name of the "pe" folder.
    const size_t slash = picture.rfind('/');
    const std::string name = picture.substr(slash + 1);
    if (!brz::fs::IsPlainName(name.c_str()) || picture.compare(0, slash + 1, "/") == 0 ||
        slash < 3 || picture.compare(slash - 3, 4, "/pe/") != 0) {
      Brz_WriteToLogFile(("pe picture - not inside a pe folder: " + picture).c_str());
      return {};
    }
    return desktop ? brz_file_address(picture.c_str()) : PercentEncoded(name);
  }
  if (!brz::fs::IsPlainName(picture.c_str())) {
    Brz_WriteToLogFile(("pe picture - not a plain name: " + picture).c_str());
    return {};
  }
  if (!desktop) return PercentEncoded(picture);
  const std::string folder =
      brz::fs::JoinPath(edition_folder != nullptr ? edition_folder : "", kPeFolderName);
  std::string path;
  if (!brz::fs::ResolveInFolder(folder, picture.c_str(), &path)) return {};
  return brz_file_address(path.c_str());
}

brz9_2007_profile_site::brz9_2007_profile_site(brz9_2007* site) : site_(site), host_(site) {}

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
  return now.year * 10000 + now.month * 100 + now.day;
}

int32_t brz9_2007_profile_site::run_mode() { return site_->run_mode(); }

std::string brz9_2007_profile_site::picture_address(const std::string& picture) {
  zeq_database* database = site_->database_context();
  brz_editions_mgr* editions = database != nullptr ? database->get_editions() : nullptr;
  return pe_picture_address(editions != nullptr ? editions->cur_edition_folder() : "", site_->run_mode(),
                            picture);
}

bool brz9_2007_profile_site::is_rubric_open(int32_t company, brz9_co_info* info, const char* code) {
  return site_->is_rubric_open(company, info, code);
}
