// langs_collection: the ordered list of language ids of a site.
#include "text/langs_collection.h"

#include <string>

#include "text/lang_names.h"
#include "text/str_tok.h"

// Holds ids with a count and a closing 0, read by first_id and then next_id until 0. parse does
// the whole filling; code that calls add itself must call close afterwards, because add leaves
// `several` as it was. The cursor belongs to the object, so two interleaved readings disturb each
// other.
langs_collection::langs_collection() : lang_count(0), lang_cursor(0), names_language(2), several(0) {
  clear();
  add(18);
  close();
}

langs_collection::~langs_collection() = default;

void langs_collection::clear() {
  lang_count = 0;
  lang_cursor = 0;
  for (uint8_t& id : lang_ids) id = 0;
}

void langs_collection::add(uint8_t id) {
  if (lang_count >= kMaxLangs) return;
  lang_ids[lang_count++] = id;
  lang_ids[lang_count] = 0;
}

void langs_collection::close() {
  lang_ids[lang_count] = 0;
  several = lang_count > 1 ? 1 : 0;
}

void langs_collection::parse(const char* text) {
  clear();
  if (text != nullptr) {
    std::string copy(text);
    StrTokState state;
    for (char* token = StrTokFirst(&state, copy.data(), ","); token != nullptr;
         token = StrTokNext(&state, ",")) {
      add(GetLangIDByName(token));
    }
  }
  close();
}

uint8_t langs_collection::first_id() {
  lang_cursor = 0;
  return next_id();
}

uint8_t langs_collection::next_id() {
  if (lang_cursor < 0 || lang_cursor >= lang_count) return 0;
  const uint8_t id = lang_ids[lang_cursor];
  // The cursor stays on a 0, so further calls keep giving 0: in {2, 0, 18} the 18 is not reached.
  if (id != 0) ++lang_cursor;
  return id;
}

void langs_collection::lang_full_name(uint8_t id, char* out) const {
  GetLangFullNameEx(id, names_language, out);
}
