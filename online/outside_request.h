// The site's answer to requests outside the page engine: a remote call of the publisher's service
// (answer_remote_call), else a portal page named by the field portalPg, else nothing (the normal
// dispatch follows). What it needs of the site is the interface below; the site implements it.
#ifndef BRZ_ONLINE_OUTSIDE_REQUEST_H_
#define BRZ_ONLINE_OUTSIDE_REQUEST_H_

#include <string>

#include "online/portal_rewrite.h"
#include "online/remote_answer.h"

class DecodInput;
class PrivIniFile_abs;
class page_module_abs;

class online_site_abs : public remote_call_site_abs {
 public:
  // The engine's setup file ([DATABASE] portals_cache and portals_hosts, [Online]).
  virtual PrivIniFile_abs* setup_file() = 0;
  virtual page_module_abs* page_module() = 0;
  virtual portal_user_abs* portal_user() = 0;
  // True when the program runs with its pseudo host (the desktop program).
  virtual bool runs_with_pseudo_host() = 0;
};

// The portal answer's file in the desktop, in the user's temporary folder.
inline constexpr char kPortalPageFile[] = "portalpg.htm";
// Receive time-out of portal fetches (seconds).
inline constexpr int kPortalTimeoutSeconds = 10;

// True when the request was answered (written to *out, null: standard output). An empty [DATABASE]
// portals_cache for a portal request is reported ("portals_cache absent!") as a fatal error and
// answers false.
bool answer_outside_request(online_site_abs* site, const DecodInput& request, std::string* out = nullptr);

#endif  // BRZ_ONLINE_OUTSIDE_REQUEST_H_
