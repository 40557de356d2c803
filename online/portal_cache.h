// zeq_portals_cache: the local cache of portal pages, one folder per portal host (its dots turned
// into "_") under the cache root, holding the portal's stamp "zeq_info.dat" and the pages under
// their paths. A page is fetched over HTTP/1.0 when it is not cached; a changed stamp on the portal
// empties the host's folder first. Pages of the home host are read from the home folder. Only the
// home host and the hosts of [DATABASE] portals_hosts are fetched, and every component of a cached
// path must be a plain name, so nothing is written outside the cache.
#ifndef BRZ_ONLINE_PORTAL_CACHE_H_
#define BRZ_ONLINE_PORTAL_CACHE_H_

#include <cstddef>
#include <string>

#include "online/location_info.h"
#include "online/portal_rewrite.h"

class page_module_abs;

// How portals are reached.
struct portal_access {
  std::string allowed_hosts;  // comma-separated host names; empty allows none
  int port = 80;
  int timeout_seconds = 10;
};

class zeq_portals_cache {
 public:
  static constexpr size_t kStampMax = 8192;

  zeq_portals_cache(page_module_abs* module, portal_user_abs* user, const char* root, const portal_access& access);
  virtual ~zeq_portals_cache() = default;
  zeq_portals_cache(const zeq_portals_cache&) = delete;
  zeq_portals_cache& operator=(const zeq_portals_cache&) = delete;

  // An open read-only handle of the page file of the location, fetched into the cache when
  // missing; -1 when it cannot be had.
  int get_prototype(const location_info& location);
  // Fetches the address (its path "/" alone becomes "/index.htm") from the host: into *text (at most
  // kStampMax bytes) or, without a text, into the file `target` (written beside it, renamed when
  // whole). Only an answer of status 200 counts. Network failures are reported as fatal errors of
  // the module, at most once per host an hour.
  bool ReloadFile(const std::string& host, const std::string& address, std::string* text,
                  const std::string& target = "");
  // Fetches the location's page into the host folder.
  void try_to_reload(const std::string& host_folder, const location_info& location);

  page_module_abs* module() { return module_; }
  portal_user_abs* user() { return user_; }

 private:
  // The page file of the location below the folder; "" when a component is not a plain name.
  static std::string page_file(const std::string& folder, const std::string& path);
  bool host_allowed(const std::string& host) const;
  void network_failure(const std::string& host, const std::string& text);

  page_module_abs* module_;
  portal_user_abs* user_;
  std::string root_;
  portal_access access_;
};

// The site's cache object.
class zeq_portals : public zeq_portals_cache {
 public:
  using zeq_portals_cache::zeq_portals_cache;
};

// Writes the rewritten page of the address: into the output file when one is named (the desktop's
// "portalpg.htm", written whole), else into a temporary file of the user whose text goes, after
// "Content-type: text/html" and an empty line, to *printed (null: standard output). True when it
// did.
bool answer_portal_page(zeq_portals_cache* cache, const char* address, const char* output_file,
                        std::string* printed = nullptr);

#endif  // BRZ_ONLINE_PORTAL_CACHE_H_
