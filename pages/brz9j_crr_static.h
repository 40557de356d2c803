// brz9j_crr_static: the corrector of a static page's element "page_content" and of the edition
// footer. It places the page's pictures and links (program or edition patterns folder by the run
// mode), fills the company-data inputs of the user, and writes the contact block, the catalogue's
// letter anchors and the regional-office options.
#ifndef BRZ_PAGES_BRZ9J_CRR_STATIC_H_
#define BRZ_PAGES_BRZ9J_CRR_STATIC_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "html/htm_bin_corrector.h"

class brz9j_scheme;

class brz9j_crr_static : public htm_bin_corrector {
 public:
  static constexpr size_t kCompanyTextSize = 128;
  static constexpr size_t kNatureSize = 16000;
  static constexpr size_t kCatalogueLineSize = 512;

  // The corrector of a page of the scheme's site (not owned); edition: the page came from the
  // edition's patterns folder.
  brz9j_crr_static(brz9j_scheme* scheme, bool edition);

  // The user's text conversion (at most 64,000 bytes); true.
  bool convert_text(char* destination, int32_t size, const char* source, uint8_t language) override;
  // "contact_data" and "addrru_list".
  bool on_call(const char* name) override;
  void on_tag(const char* tag, const char* id) override;
  void after_tag(const char* tag, const char* id) override;

  bool edition() const { return edition_ != 0; }

 private:
  void correct_img();
  void correct_input();
  void correct_catalogue_link();
  void correct_link();
  void write_catalogue_anchors();
  void write_region_options();
  // A run mode reading its pages from an edition's folder (5 and 6).
  bool edition_run_mode() const;

  brz9j_scheme* scheme_;
  uint8_t edition_;
};

#endif  // BRZ_PAGES_BRZ9J_CRR_STATIC_H_
