// Search_area_box: the corrector of the block "Search_area_box", the country and region selector
// that limits the searches to part of the geography: the country options, the script that fills
// the region select for the chosen country, and the OK link that posts the new region.
#ifndef BRZ_PAGES_SEARCH_AREA_BOX_H_
#define BRZ_PAGES_SEARCH_AREA_BOX_H_

#include <cstdint>
#include <string>

#include "html/htm_bin_corrector.h"

class OutputSream;
class brz9j_scheme_abs;

class Search_area_box : public pg_scheme_Frag {
 public:
  // Over the page scheme (not owned), whose questions it asks.
  explicit Search_area_box(brz9j_scheme_abs* scheme);

  // "options_countries": the country options; "options_regions": nothing (the script fills them).
  bool on_call(const char* name) override;
  // The box hidden; select_cnty refills the regions when no country is fixed; the OK link posts
  // the region; other ids are the scheme's.
  void on_tag(const char* tag, const char* id) override;
  // After the box's start tag the region script; after the region select's end tag the script's
  // first call.
  void after_tag(const char* tag, const char* id) override;
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* language) override;

 private:
  // The text of a language converted for the page.
  std::string page_text(const char* text, uint8_t language);
  void write_country_options(OutputSream* out);
  void write_region_script(OutputSream* out);

  brz9j_scheme_abs* scheme_;
};

#endif  // BRZ_PAGES_SEARCH_AREA_BOX_H_
