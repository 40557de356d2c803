// database_info_name: the names of a database edition, one a language, and the choice of the name to
// show in a language with its fallbacks. The edition description (brz9_database_info) derives from it.
#ifndef BRZ_TEXT_DATABASE_INFO_NAME_H_
#define BRZ_TEXT_DATABASE_INFO_NAME_H_

#include <cstdint>

#include "text/multilang_item.h"

class database_info_name : public multilang_item_mem {
 public:
  database_info_name() = default;
  ~database_info_name() override = default;

  // The name in *language into out (size bytes, cut to fit): out first gets the language's code;
  // a language without a slot appends " lng NOT found" and gives false. Without a text in that
  // language English (2) is tried (*language = 2), then the first language with a text
  // (*language = it). Without any text out keeps the code last written ("en") and the result is true.
  bool get_name(uint8_t* language, char* out, int32_t size);
};

#endif  // BRZ_TEXT_DATABASE_INFO_NAME_H_
