// The statistics pages' site side: the site and its session user answer what the pages ask (the
// viewer's rights, the company map, the geography, the user tables, the request fields), and the
// sticker "co_statistics" writes the page of the command.
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "engine/decod_input.h"
#include "html/html_escape.h"
#include "model/co_info.h"
#include "model/company_map.h"
#include "model/geo_guide.h"
#include "pages/stat_pages.h"
#include "site/brz9_2007.h"
#include "site/co_info_site_host.h"
#include "site/screen_zone.h"
#include "site/site_user.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "text/str_number.h"
#include "users/all_users.h"
#include "users/user_ini.h"

namespace {

// The separator the facade puts before the legal form, and the one the page shows.
constexpr char kNameSplit[] = "\x01";
constexpr char kNameSeparator[] = "&nbsp;&#149;&nbsp;";

class site_stat_pages : public stat_pages_site_abs {
 public:
  site_stat_pages(brz9_2007* site, brz9_2007_user* user) : site_(site), user_(user) {}

  brz_abs2* site_base() override { return site_; }
  users_module_abs* users_module() override { return user_ != nullptr ? user_->module() : nullptr; }
  ExDBSet* block_pool() override { return user_; }
  const char* session_folder() override { return user_ != nullptr ? user_->tmp_folder() : ""; }
  const char* viewer_name() override { return user_ != nullptr ? user_->user_name() : ""; }
  bool viewer_owns_all_companies() override {
    return user_ != nullptr && user_->owns_all_companies();
  }
  bool viewer_owns_company(const char* sign, int32_t number) override {
    return user_ != nullptr && user_->owns_company(sign, number);
  }

  bool company_sign(int32_t index, char* sign, size_t size, int32_t* number) override {
    zeq_map* map = site_->is_open() ? site_->get_map() : nullptr;
    char item[kMapItemSize];
    if (map == nullptr || index < 0 || !map->copy_entry(index, item)) return false;
    const zeq_map_record record = zeq_map_record::decode(item);
    StrCheckCopy(sign, record.SrcBase, size);
    *number = record.ID;
    return true;
  }

  // The company's name in the user's data language, and its short legal form after the program's
  // separator, each converted for the page and escaped; the map is asked as it is (a trace names
  // the sign the visitor saw), so a re-registered sign is not followed.
  bool company_caption(const char* sign, int32_t number, std::string* html) override {
    zeq_map* map = site_->is_open() ? site_->get_map() : nullptr;
    const int64_t index = map != nullptr && sign != nullptr ? map->find(sign, number) : -1;
    if (index < 0 || index > INT32_MAX) return false;
    brz9_2007_co_info_host host(site_);
    brz9_co_info info(&host, site_, site_->pe_store());
    if (!info.load(static_cast<int32_t>(index), -1, -1, 0, -1)) return false;
    uint8_t language = user_ != nullptr ? user_->data_language() : 18;
    std::string name;
    if (!info.get_name(&language, &name, nullptr, true, kNameSplit) || name.empty()) return false;
    const size_t split = name.find(kNameSplit[0]);
    *html = page_text(name.substr(0, split), language);
    if (split != std::string::npos) *html += kNameSeparator + page_text(name.substr(split + 1), language);
    return true;
  }

  bool is_current_company(const char* sign, int32_t number) override {
    return site_->has_company() && site_->company_number() == number &&
           std::strcmp(site_->company_code(), sign) == 0;
  }

  void search_mode_caption(const char* subtype, uint8_t* language, char* out,
                           size_t size) override {
    site_->search_mode_caption(text_to_long(subtype), language, out, size, false);
  }

  bool region_name(const char* code, char* out, size_t size, uint8_t* language) override {
    brz9_geo* geo = site_->is_open() ? site_->get_geo() : nullptr;
    if (geo == nullptr) return false;
    const int32_t item = geo->find(code);
    *language = site_->user_data_language();
    return item != -1 && geo->name(item, language, out, size);
  }

  bool user_ini_path(const char* name, char* path, size_t size) override {
    if (user_ == nullptr) return false;
    database_all_users users(nullptr, user_->module(), user_, nullptr, 0);
    int32_t code = 0;
    const char* folder = users.find_user(false, name, &code);
    if (folder == nullptr) folder = users.find_user(true, name, &code);
    if (folder == nullptr) return false;
    const int n = std::snprintf(path, size, "%s/%s", folder, kUserIniName);
    return n > 0 && static_cast<size_t>(n) < size;
  }

  const char* request_field(const char* name) override {
    DecodInput* fields = user_ != nullptr ? user_->request_fields() : nullptr;
    const char* value = fields != nullptr ? fields->Find(name) : nullptr;
    return value != nullptr ? value : "";
  }

 private:
  // A stored text of a language in the page's UTF-8, escaped as HTML text.
  std::string page_text(const std::string& text, uint8_t language) {
    ConvertText_abs* converter = site_->module() != nullptr ? site_->module()->text_converter() : nullptr;
    std::string converted(text.size() * 3 + 1, '\0');
    if (converter == nullptr || !converter->to_utf8(converted.data(), static_cast<int32_t>(converted.size()),
                                                     text.c_str(), language)) {
      converted = text;
    }
    return html_escape(HtmlEscape::kHtmlText, converted.c_str());
  }

  brz9_2007* site_;
  brz9_2007_user* user_;
};

}  // namespace

bool brz9_2007::show_company_statistics(const char* company) {
  sticker_zone("co_statistics")->show_statistics(text_to_long(company));
  return true;
}

void brz9_2007::write_statistics_sticker(int32_t /*company*/, OutputSream* out) {
  std::vector<std::string> arguments;
  for (int32_t i = 0; i <= last_argument_index(); ++i) arguments.emplace_back(argument(i));
  site_stat_pages pages(this, site_user_ != nullptr ? site_user_->user() : nullptr);
  if (!write_statistics_page(&pages, arguments, out)) {
    Brz_WriteToLogFile(("sticker - no statistics page of the kind: " +
                        (arguments.empty() ? std::string() : arguments[0]))
                           .c_str());
  }
}
