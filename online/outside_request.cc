// Answers a remote call of the publisher's service first, then a portal page.
#include "online/outside_request.h"

#include "engine/decod_input.h"
#include "html/page_services.h"
#include "online/portal_cache.h"
#include "platform/file_system.h"
#include "storage/priv_ini_file_abs.h"

// Offers the request to the remote-call client first and turns to the portal cache only when that
// declines, so a request with both the call marker and portalPg gets the call's answer. Client and
// cache are built anew for each request.
bool answer_outside_request(online_site_abs* site, const DecodInput& request, std::string* out) {
  std::string report;
  brz9_2007_online2 client(site, &report, site->setup_file());
  if (answer_remote_call(&client, request, out)) return true;
  const char* page = request.Find("portalPg");
  if (page == nullptr || page[0] == 0) return false;
  PrivIniFile_abs* setup = site->setup_file();
  char root[260] = {};
  char hosts[1024] = {};
  portal_access access;
  // Without a setup file root stays empty, and a portal request ends at the report below.
  if (setup != nullptr) {
    setup->GetString("DATABASE", "portals_cache", root, sizeof root, "");
    setup->GetString("DATABASE", "portals_hosts", hosts, sizeof hosts, "");
    access.port = setup->GetLong("Online", "PortalPort", 80);
  }
  if (root[0] == 0) {
    site->page_module()->fatal_error("portals_cache absent!");
    return false;
  }
  access.allowed_hosts = hosts;
  access.timeout_seconds = kPortalTimeoutSeconds;
  zeq_portals cache(site->page_module(), site->portal_user(), root, access);
  // Given a file name, answer_portal_page writes the page there and leaves *out untouched.
  if (!site->runs_with_pseudo_host()) return answer_portal_page(&cache, page, nullptr, out);
  const std::string file = brz::fs::JoinPath(site->portal_user()->tmp_folder(), kPortalPageFile);
  return answer_portal_page(&cache, page, file.c_str(), out);
}
