// The stored document lists as the engine sees them: a list of fixed-size document records with a
// mark per document (brz_list_abs), the title and history of a list carried over to another
// (brz_list_names_abs, which also composes the titles of results and of list operations), and
// the list item objects the site makes (brz_list_item_abs). The user objects and the site
// implement them; tests use fakes.
#ifndef BRZ_ENGINE_SITE_LISTS_H_
#define BRZ_ENGINE_SITE_LISTS_H_

#include <cstddef>
#include <cstdint>

#include "storage/coding.h"

class KeyWord_user;

// Operations of brz_list_abs::merge_lists.
inline constexpr int32_t kMergeUnion = 1;
inline constexpr int32_t kMergeIntersection = 2;
inline constexpr int32_t kMergeDifference = 3;

class brz_list_abs {
 public:
  virtual ~brz_list_abs() = default;
  // Index of the last document; -1 when the list is empty.
  virtual int32_t order_count() = 0;
  // The document record at an index and its mark; null (mark false) outside the list.
  virtual const void* order_item(int32_t index, bool* mark) = 0;
  // Sets or clears the mark of the document at an index; nothing outside the list.
  virtual void set_mark(int32_t index, bool mark) = 0;
  // The index of the first marked document after `index` (-1: from the start); -1 when none.
  virtual int32_t next_marked(int32_t index) = 0;
  // Appends a copy of a document record; false when the list cannot hold it.
  virtual bool add_item(const void* record) = 0;
  // Appends, in order, the documents of company numbers whose records are the numbers' 4 bytes,
  // as add_item of each record would; false at the first the list cannot hold (those before it
  // stay appended). A list of such records may take the run at once.
  virtual bool add_numbers(const int32_t* numbers, size_t count) {
    char record[4];
    for (size_t i = 0; i < count; ++i) {
      EncodeInt32(record, numbers[i]);
      if (!add_item(record)) return false;
    }
    return true;
  }
  // Sorts the documents into the list's order.
  virtual void sort_items() = 0;
  // Fills this list from two sorted lists by the operation (kMergeUnion, kMergeIntersection,
  // kMergeDifference: the documents of the first that are not in the second).
  virtual void merge_lists(brz_list_abs* first, brz_list_abs* second, int32_t operation) = 0;
  // The list's title in a language (in: the language asked; out: the language of the title given):
  // that language's, else language 2's, else the first; "UNNAMED" (language 2) without titles.
  virtual const char* list_name(uint8_t* language) const = 0;
  // The list's note in a language, chosen the same way; null when it has none.
  virtual const char* list_note(uint8_t* language) const = 0;
  // Add a title or a note in a language to the list's header; false when it holds 32 already.
  virtual bool add_title(uint8_t language, const char* text) = 0;
  virtual bool add_note(uint8_t language, const char* text) = 0;
};

// The title and history of a list, read from one list and stored into another.
class brz_list_names_abs {
 public:
  virtual ~brz_list_names_abs() = default;
  // The state tag of the history: "NEW" or "CHN".
  virtual void set_state(const char* state) = 0;
  // The title and its language.
  virtual void set_title(uint8_t language, const char* text) = 0;
  // Adds the title of one more part of a union to the title ("Объед.: " and the parts joined by
  // ", ", cut with dots).
  virtual void add_title_part(uint8_t language, const char* text) = 0;
  // The title of a search result: the phrase of the keyword set in its language; state "NEW".
  // Nothing without a keyword set.
  virtual void set_search_title(KeyWord_user* keywords) = 0;
  // Records an operation on the source list: "ADD", "LIM" and "EXC" join the history (state
  // "CHN", the source's title as the description); any other gives the source's title anew.
  virtual void add_operation(brz_list_abs* source, const char* operation) = 0;
  // Writes the title and the note into the list's header (null: the list it was made for).
  virtual void store_into(brz_list_abs* list) = 0;
};

// A list item object of the site (a document number that a list holds).
class brz_list_item_abs {
 public:
  virtual ~brz_list_item_abs() = default;
};

#endif  // BRZ_ENGINE_SITE_LISTS_H_
