// Stand-ins of the handlers the dispatcher names whose work is not built yet: each queues the
// "not available yet" message naming the handler and shows the index page, or gives the answer
// of "nothing there" (no list, no company, no marked position) so that the dispatcher's own
// fall-backs run. A handler that lands replaces its stand-in here.
#include <cstring>

#include "site/brz9_2007.h"
#include "text/str_copy.h"

bool brz9_2007::show_products_guide() { return not_built_yet("show_products_guide"); }
bool brz9_2007::show_geography_guide() { return not_built_yet("show_geography_guide"); }
bool brz9_2007::show_range_guide(int32_t /*search_type*/) { return not_built_yet("show_range_guide"); }
bool brz9_2007::show_user_list_guide() { return not_built_yet("show_user_list_guide"); }
bool brz9_2007::show_super_guide(bool /*reset*/) { return not_built_yet("show_super_guide"); }
bool brz9_2007::show_super_guide_view() { return not_built_yet("show_super_guide_view"); }
bool brz9_2007::super_guide_add_keyword(const char* /*field*/, uint8_t /*language*/, const char* /*text*/) {
  return not_built_yet("super_guide_add_keyword");
}
bool brz9_2007::super_guide_drop_item(int32_t /*item*/) { return not_built_yet("super_guide_drop_item"); }
bool brz9_2007::super_guide_add_item(const char* /*kind*/, const char* /*value*/) {
  return not_built_yet("super_guide_add_item");
}
bool brz9_2007::super_guide_add_marked(const char* /*kind*/) { return not_built_yet("super_guide_add_marked"); }
int32_t brz9_2007::marked_guide_positions() { return 0; }
bool brz9_2007::marked_guide_codes(const char* /*kind*/, char* codes, size_t size) {
  StrCheckCopy(codes, "", size);
  return false;
}
int32_t brz9_2007::geography_code(const char* /*value*/) { return -1; }
void brz9_2007::set_region_code(int32_t /*code*/) {}
bool brz9_2007::guide_process_request(const char* /*kind*/) { return not_built_yet("guide_process_request"); }
void brz9_2007::super_guide_selection(char* text, size_t size) { StrCheckCopy(text, "", size); }
bool brz9_2007::export_from_form() { return not_built_yet("export_from_form") && end_request(); }
