// langs_collection: an ordered list of language ids (the data languages of a site), parsed from a
// comma-separated list of two-letter codes, with the language in which language names are printed.
#ifndef BRZ_TEXT_LANGS_COLLECTION_H_
#define BRZ_TEXT_LANGS_COLLECTION_H_

#include <cstdint>

class langs_collection {
 public:
  // The most ids a list holds; further ids are ignored.
  static constexpr int32_t kMaxLangs = 63;

  // The list {18} (Russian), names printed in English (2).
  langs_collection();
  ~langs_collection();

  // Empties the list.
  void clear();
  // Appends an id (0 included); ignored once the list holds kMaxLangs ids.
  void add(uint8_t id);
  // Ends the list: `several` = 1 when it holds more than one id.
  void close();
  // clear, then add GetLangIDByName of every ","-separated code of text (a code that matches no
  // language adds 0, which ends the list early when read), then close. A null text gives an empty list.
  void parse(const char* text);

  // Restarts the reading and gives the first id; 0 at the end.
  uint8_t first_id();
  // The next id; 0 at the end (and at an id 0 in the list, which stays where it is).
  uint8_t next_id();

  // The name of id in names_language. REQUIRES: out holds kLangNameSize bytes (text/lang_names.h).
  void lang_full_name(uint8_t id, char* out) const;

  int32_t lang_count;
  uint8_t lang_ids[kMaxLangs + 1];  // always ended by a 0 byte
  int32_t lang_cursor;
  uint8_t names_language;
  uint8_t several;
};

#endif  // BRZ_TEXT_LANGS_COLLECTION_H_
