// all_ulist_guide: the guide of the user's stored company lists, one line a list in the byte
// order of the list numbers, each with a link to its companies and a delete button that asks
// before it sends "kill_itm(<number>)".
#ifndef BRZ_PAGES_ULIST_GUIDE_PAGE_H_
#define BRZ_PAGES_ULIST_GUIDE_PAGE_H_

#include <memory>

#include "pages/range_guides.h"

class brz9_ulist_guide;

class all_ulist_guide : public flat_guide {
 public:
  // Over the site and the request's user's catalogue (none when the request has no user).
  explicit all_ulist_guide(brz9j_scheme_site* site);
  ~all_ulist_guide() override;

  bool show_delete_button() override { return true; }

 private:
  std::unique_ptr<brz9_ulist_guide> lists_;
};

#endif  // BRZ_PAGES_ULIST_GUIDE_PAGE_H_
