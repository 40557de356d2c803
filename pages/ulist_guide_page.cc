// The guide of the user's stored company lists over the user's list catalogue.
#include "pages/ulist_guide_page.h"

#include "pages/scheme_site.h"
#include "users/brz9_2007_user.h"
#include "users/ulist_guide.h"

all_ulist_guide::all_ulist_guide(brz9j_scheme_site* site) : flat_guide(site, nullptr, nullptr, "get_itm(ulist,%s)", 0) {
  brz9_2007_user* user = site->request_user();
  if (user != nullptr) lists_ = std::make_unique<brz9_ulist_guide>(user);
  reference_ = lists_.get();
}

all_ulist_guide::~all_ulist_guide() = default;
