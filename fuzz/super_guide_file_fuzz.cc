// The super guide's file of any bytes ("default.sgd" of a session): opened as the super guide
// opens it, its items walked from the top down with their codes, levels, names and parents, and
// each code looked up again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "model/guide_db_file.h"
#include "pages/super_guide_base.h"
#include "pages/super_guide_codes.h"

namespace {

void Walk(brz9_2007_super_guide_base* guide, int32_t parent, int depth, int* visited) {
  int32_t child = -1;
  for (bool more = guide->first_child(&child, parent); more && *visited < 5000; more = guide->next_child(&child)) {
    ++*visited;
    char code[kSgdCodeSize] = {};
    guide->item_code(child, code);
    guide->item_level(child);
    guide->find(code);
    int32_t up = -1;
    guide->parent(&up, child);
    guide->is_within(child, parent);
    uint8_t language = 18;
    char text[256];
    guide->name(child, &language, text, sizeof text);
    for (bool name = guide->first_name(child, &language, text, sizeof text); name;
         name = guide->next_name(&language, text, sizeof text)) {
    }
    // A guide file may name a child that is its own ancestor: the depth bounds the walk.
    if (depth < 16) Walk(guide, child, depth + 1, visited);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = brz_fuzz::Folder("super_guide_file");
  brz_fuzz::WriteInput(folder, kSuperGuideFileName, data, size);
  brz9_2007_super_guide_base guide;
  if (!guide.open_file(folder.c_str(), kSuperGuideFileName)) return 0;
  int visited = 0;
  Walk(&guide, -1, 0, &visited);
  int32_t item = -1;
  for (bool more = guide.first(&item); more && visited < 10000; more = guide.next(&item)) ++visited;
  guide.close_file();
  return 0;
}
