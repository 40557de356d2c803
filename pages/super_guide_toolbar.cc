// The commands bar of the super guide.
#include "pages/super_guide_toolbar.h"

// Fills the commands bar with one row: start() comes first, then button, link and filler go into
// the current row in that order; without a current row none is added.
void Sguge_Tlbar::fill(uint8_t search_language, const char* search_caption, const char* search_script,
                       uint8_t initial_language, const char* initial_caption, const char* initial_script) {
  start();
  toolbar_tr* row = current_row();
  if (row == nullptr) return;
  row->add_button("SGD_go", search_language, search_caption, search_script);
  row->add_link(initial_language, initial_caption, "#", initial_script, nullptr);
  row->add_spacer();
}
