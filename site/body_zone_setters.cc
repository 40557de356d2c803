// What the site puts into its zones: the database panel and a static page in the body zone, the
// home page, the set-up mode, and the late zones (banner, business cards) of a full page.
#include <cstring>
#include <memory>
#include <string>

#include "engine/win_shell.h"
#include "html/local_html_file.h"
#include "html/html_sream.h"
#include "lexicon/sys_info_file.h"
#include "model/geo_guide.h"
#include "html/output_sream.h"
#include "html/text_chain.h"
#include "platform/file_system.h"
#include "site/brz9_2007.h"
#include "site/choose_db_panel2.h"
#include "site/screen_zone.h"
#include "site/site_user.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// A static page of the patterns folder as the body's content.
class static_file_content : public zone_content_abs {
 public:
  static_file_content(brz9_2007* site, const std::string& path) : site_(site) { file_.load(path.c_str()); }

  // The body as stored when the user's requests are not UTF-8, else converted for language 18.
  void write_content(HTML_Sream* /*context*/, OutputSream* out) override {
    if (out == nullptr) return;
    const char* body = file_.body_text();
    const char* non_utf8 = site_->site_user() != nullptr ? site_->site_user()->non_utf8_requests() : nullptr;
    if (non_utf8 == nullptr || non_utf8[0] == '\0') {
      const char* converted = file_.converted_body(site_->module(), 18);
      if (converted != nullptr) body = converted;
    }
    out->write(body, -1);
  }
  bool own_heading(char* text, int32_t size, uint8_t* language) override {
    StrCheckCopy(text, file_.title_text(), static_cast<size_t>(size));
    *language = 18;
    return true;
  }

 private:
  brz9_2007* site_;
  html_file_BODY file_;
};

// The script that puts a zone's content, written into a text chain, into the element of its id
// when the page has that element.
void WriteInnerHtmlScript(OutputSream* out, const char* id, htm_SWAP_item_abs* zone, HTML_Sream* context,
                          ExDBSet* pool) {
  text_chainB chain(pool);
  if (chain.chain() == nullptr) return;
  text_chain_OutputSream text(chain.chain());
  zone->write_item_content(context, &text);
  out->write((std::string("<script language='javascript'>") + "\r\nel = window.document.getElementById('" + id +
              "');" + "\r\nif(el != null)" + "\r\n{el.innerHTML = ")
                 .c_str(),
             -1);
  text.write_like_JS_strings(out);
  out->write(";}\r\n</script>", -1);
}

}  // namespace

void brz9_2007::show_database_panel(bool deletion) {
  page_kind_ = 2;
  body_zone()->set_content(screenZone_BODY::kDatabasePanel, std::make_unique<choose_db_panel2>(this, deletion));
}

bool brz9_2007::show_static_file(const char* name) {
  // Only a plain name inside the patterns folder (the user's interface language).
  if (!brz::fs::IsPlainName(name)) return false;
  char folder[kPathSize];
  const uint8_t language = site_user_ != nullptr ? site_user_->user()->shell_language() : 18;
  if (!patterns_folder(folder, sizeof folder, true, language)) return false;
  const std::string path = brz::fs::JoinPath(folder, std::string(name) + ".htm");
  body_zone()->set_content(screenZone_BODY::kStaticPage, std::make_unique<static_file_content>(this, path));
  return true;
}

bool brz9_2007::show_home(int32_t flag, bool reset_region) {
  if (flag == 0) {
    set_static_page_name(index_page_name());
    // A write refused since the last page is told on this one too.
    queue_refused_write();
    return true;
  }
  ensure_zones();
  if (is_db_open()) {
    if (reset_region) {
      reset_search_state();
      sys_info_file* settings = module_ != nullptr ? module_->sys_info() : nullptr;
      std::string region = settings != nullptr ? settings->top_regions() : "";
      if (region.empty() && settings != nullptr) region = settings->top_countries();
      region = region.substr(0, region.find(';'));
      brz9_geo* geo = region.empty() ? nullptr : get_geo();
      if (geo != nullptr) set_search_region(region.c_str(), geo->find(region.c_str()));
    }
    show_super_guide(true);
  } else {
    show_database_panel(false);
  }
  return end_request();
}

bool brz9_2007::show_setup() {
  setup_mode_ = 1;
  ensure_zones();
  if (window_ != nullptr) window_->disable_controls();
  mark_setup();
  return true;
}

void brz9_2007::mark_setup() {
  body_zone()->set_held(true);
  bcolumn_zone()->set_held(true);
}

void brz9_2007::write_late_zones(HTML_Sream* context, OutputSream* out) {
  if (partial_answer()) {
    banner_zone();
    bcolumn_zone();
    return;
  }
  if (out == nullptr) return;
  ExDBSet* pool = site_user_ != nullptr ? site_user_->block_pool() : nullptr;
  WriteInnerHtmlScript(out, kBannerZoneId, banner_zone(), context, pool);
  if (page_kind_ == 7) WriteInnerHtmlScript(out, kBcolumnZoneId, bcolumn_zone(), context, pool);
}
