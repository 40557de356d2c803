// The banner "main_banner": the paid banner or the default picture.
#include <string>

#include "html/html_escape.h"
#include "html/output_sream.h"
#include "site/brz9_2007.h"
#include "site/screen_zone.h"

screenZone_BANNER::screenZone_BANNER(brz9_2007* site)
    : brz9_2007_htm_SWAP_item_abs(site, site, kBannerZoneId), owner_(site) {}

void screenZone_BANNER::write_item_content(HTML_Sream* /*context*/, OutputSream* out) {
  if (out == nullptr) return;
  char picture[1024];
  char script[4096];
  // Both buffers are used only when the call succeeds; otherwise the default picture is written
  // below.
  if (owner_->banner_click_script(picture, sizeof picture, script, sizeof script)) {
    // Script and address stand inside double-quoted attributes, so both are escaped: a bare quote
    // in the script would end onClick early.
    out->write(("<A HREF=\"#\" onClick=\"" + html_escape(HtmlEscape::kHtmlAttr, script) + "\"><IMG SRC=\"" +
                html_escape(HtmlEscape::kHtmlAttr, picture) + "\" BORDER=\"0\"></A>")
                   .c_str(),
               -1);
    return;
  }
  brz9_2007_module* module = owner_->module();
  // Without a module the picture falls back to the relative address "pic/cd_ban.png".
  const char* address = module != nullptr ? module->file_url("cd_ban.png", "pic") : "pic/cd_ban.png";
  out->write(("<IMG SRC=\"" + html_escape(HtmlEscape::kHtmlAttr, address) + "\" BORDER=\"0\">").c_str(), -1);
}
