// Sguge_Tlbar: the commands bar under the super guide ("sguge_tbar"): the search button SGD_go,
// the link back to the first view and a filler.
#ifndef BRZ_PAGES_SUPER_GUIDE_TOOLBAR_H_
#define BRZ_PAGES_SUPER_GUIDE_TOOLBAR_H_

#include <cstdint>

#include "pages/pgs_navigator.h"

class Sguge_Tlbar : public pgs_navigator {
 public:
  Sguge_Tlbar(HTML_Sream* stream, XModule_abs* module) : pgs_navigator(stream, module, "sguge_tbar", "sguge_tbar") {}

  // One first row: the button "SGD_go" with its caption and script, the text link with its
  // caption and script, a filler.
  void fill(uint8_t search_language, const char* search_caption, const char* search_script,
            uint8_t initial_language, const char* initial_caption, const char* initial_script);
};

#endif  // BRZ_PAGES_SUPER_GUIDE_TOOLBAR_H_
