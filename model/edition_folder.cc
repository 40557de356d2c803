// The edition folder of the product sources.
#include "model/edition_folder.h"

#include "engine/editions.h"

const char* edition_folder_of(const brz_editions_mgr* editions, bool next) {
  if (editions == nullptr) return "";
  return next ? editions->next_edition_folder() : editions->cur_edition_folder();
}
