// list_names_processor3: the title and the history of a stored list, read from one list and
// written into another. The history is the list's note in the title's language:
// "<state tag>;<operations>" (tag "NEW" or "CHN", the operations ADD, LIM, EXC joined by ";"),
// the marker "<!-- $ -->", and the description (the title of the list an operation started from).
#ifndef BRZ_USERS_LIST_NAMES_PROCESSOR3_H_
#define BRZ_USERS_LIST_NAMES_PROCESSOR3_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/site_lists.h"
#include "lexicon/built_in_texts.h"

class talk3;

inline constexpr char kListNoteMarker[] = "<!-- $ -->";
// The title of a search result: this text, a blank and the phrase in double quotes.
inline constexpr BuiltInText kSearchResultTitle{"search_res_on", "Результат поиска по:"};
// The prefix of the title of a union.
inline constexpr BuiltInText kUnionTitlePrefix{"union_prefix", "Объед.: "};

class list_names_processor3 : public brz_list_names_abs {
 public:
  static constexpr size_t kTagSize = 32;
  static constexpr size_t kTitleSize = 1024;
  static constexpr size_t kOperationsSize = 256;
  static constexpr size_t kDescriptionSize = 256;
  // A title longer than this takes no further part; a longer union title is cut with dots to this.
  static constexpr size_t kTitlePartsLimit = 200;
  static constexpr int32_t kUnionTitleLimit = 128;

  // Language 18, state "NEW". With a list (not owned): its title (language 18, else the list's
  // fallback, whose language is taken) and the history of its note in that language. The talk
  // tables (may be null: the built-in texts) give the search title's text.
  list_names_processor3(brz_list_abs* list, talk3* tables);

  void set_state(const char* state) override;
  void set_title(uint8_t language, const char* text) override;
  // Empty title: the text (and its language). Else, unless the title is over 200 characters: the
  // prefix "Объед.: " once, then ", " and the text unless the title holds it already; cut with
  // dots to 128 characters.
  void add_title_part(uint8_t language, const char* text) override;
  void set_search_title(KeyWord_user* keywords) override;
  void add_operation(brz_list_abs* source, const char* operation) override;
  // Adds the title (when not empty) and the note in the title's language; nothing without a list.
  void store_into(brz_list_abs* list) override;

  uint8_t language() const { return language_; }
  const char* state() const { return state_; }
  const char* title() const { return title_; }
  const char* operations() const { return operations_; }
  const char* last_operation() const { return last_operation_; }
  const char* description() const { return description_; }
  // The note that store_into writes.
  std::string note() const;

 private:
  // Takes the state, the operations and the description from a note.
  void read_note(const char* note);

  brz_list_abs* list_;
  talk3* tables_;
  uint8_t language_ = 18;
  char state_[kTagSize] = "NEW";
  char last_operation_[kTagSize] = {};
  char title_[kTitleSize] = {};
  char operations_[kOperationsSize] = {};
  char description_[kDescriptionSize] = {};
};

#endif  // BRZ_USERS_LIST_NAMES_PROCESSOR3_H_
