// guide_content: a guide page as the body zone's content: the guide (owned) between the work
// toolbars of its kind.
#ifndef BRZ_SITE_GUIDE_CONTENT_H_
#define BRZ_SITE_GUIDE_CONTENT_H_

#include <cstdint>
#include <memory>

#include "pages/screen_zones.h"
#include "pages/uni_guide.h"

class brz9_2007;

class guide_content : public zone_content_abs {
 public:
  // No toolbar for an option set of -1.
  guide_content(brz9_2007* site, std::unique_ptr<UNI_GUIDE_abs> guide, int32_t top_options, int32_t bottom_options)
      : site_(site), guide_(std::move(guide)), top_options_(top_options), bottom_options_(bottom_options) {}

  void write_content(HTML_Sream* context, OutputSream* out) override;
  UNI_GUIDE_abs* guide() const { return guide_.get(); }

 private:
  brz9_2007* site_;
  std::unique_ptr<UNI_GUIDE_abs> guide_;
  int32_t top_options_;
  int32_t bottom_options_;
};

#endif  // BRZ_SITE_GUIDE_CONTENT_H_
