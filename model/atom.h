// Atoms: the named nodes of a record tree. An atom receives the events of the bracketed tree
// reader, answers for its text value in one or several languages, and writes itself into a tree
// being written. Leaf atoms hold one text (SimpleAtom, SimpleValue) or one text per language
// (MLangAtom, MLangValue); atoms_array holds an ordered list of child atoms.
//
// Value texts live in the store of the record's atom environment and are reached by position,
// never by a kept pointer: a text answered by a value operation stays valid only until the next
// call that may touch the store. Emptying a record for reuse is: environment reset first (the
// store), then clear() of every atom (an MLangAtom reserves its fresh language table there).
#ifndef BRZ_MODEL_ATOM_H_
#define BRZ_MODEL_ATOM_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "text/brz_div2.h"

class bbe_in_stack;
class bbe_out;

// Size of a tag buffer of the reader (33 bytes and the NUL).
inline constexpr int kBbeTagSize = 34;
// Size of an atom name (31 characters and the NUL); longer names are cut.
inline constexpr int kAtomNameSize = 32;

// Translates tag names to the form written into a binary tree and back.
class bbe_tags_abs {
 public:
  virtual ~bbe_tags_abs() = default;
  // The form of the tag written into a binary tree. The answer may live in a buffer of the
  // translator, valid until its next call.
  virtual const char* tag_to_code(const char* tag) = 0;
  // Turns a stored form back into the tag name, in place (tag holds size bytes).
  virtual void code_to_tag(char* tag, size_t size) = 0;
  // code_to_tag, answering the index of the tag in the records' tag table (atom_tag_index of
  // model/atom_environment.h) when the stored form was a code of it; -1 otherwise, and the
  // reader's receivers then compare tag names.
  virtual int32_t code_to_tag_index(char* tag, size_t size) {
    code_to_tag(tag, size);
    return -1;
  }
};

// What every atom of one record shares: tag translation, language codes and the value store.
class atoms_environment_abs : public bbe_tags_abs {
 public:
  // The tag unchanged.
  const char* tag_to_code(const char* tag) override { return tag; }
  // Nothing.
  void code_to_tag(char* /*tag*/, size_t /*size*/) override {}
  // The language id of a short language name ("en", "ru"); 0 when none matches.
  virtual uint8_t lang_id(const char* name) = 0;
  // The short name of a language id, in a buffer of the environment (valid until the next call;
  // the store is not touched).
  virtual const char* lang_name(uint8_t language) = 0;
  // Empties the value store; every position handed out before is dead.
  virtual void reset() = 0;
  // Reserves n bytes in the store; writes their position to *position and answers a pointer to
  // them (valid until the next store call). Null and position -1 when the store cannot give them.
  virtual char* alloc(uint32_t n, int32_t* position) = 0;
  // A pointer to the bytes at a position (valid until the next store call); null for a position
  // the store does not hold.
  virtual char* at(int32_t position) = 0;
  // How many bytes from a position to the end of its page the caller may read (0 when the
  // position is not held). Texts and tables read from a stored file are checked against it.
  virtual int32_t bytes_at(int32_t position) = 0;
  // at(position) when at least `need` bytes from it lie inside its page (bytes_at), else null:
  // one look-up where a store can answer both at once.
  virtual char* at_least(int32_t position, int32_t need) {
    char* bytes = at(position);
    return bytes != nullptr && bytes_at(position) >= need ? bytes : nullptr;
  }

  // The NUL-terminated text at a position: null when the position is not held or no NUL ends the
  // text inside its page.
  const char* text_at(int32_t position);
};

// What the reader passes to every receiver call.
struct bbe_frame {
  bbe_in_stack* path;  // tags of the enclosing elements
  uint16_t depth;      // number of enclosing elements
  const char* tag;     // the element's tag
  bool fatal_error;    // false on entry; on_child may set it to stop the parse
  // The tag's index in the records' tag table when the reader had it as a code, else -1 (the
  // receiver then compares the tag text).
  int32_t tag_index = -1;
};

// A receiver of the reader's events.
class bbe_in_event_abs {
 public:
  virtual ~bbe_in_event_abs() = default;
  // An element with nested elements begins.
  virtual void on_open(bbe_frame* frame) = 0;
  // That element ends.
  virtual void on_close(bbe_frame* frame) = 0;
  // An element with a text value was read; language is "" when the element has none.
  virtual void on_value(bbe_frame* frame, const char* language, const char* value) = 0;
  // The receiver of the element frame->tag, or null to read and drop the element.
  virtual bbe_in_event_abs* on_child(bbe_frame* frame) = 0;
};

// The value operations of an atom, over the environment.
class multilang_atom_abs {
 public:
  explicit multilang_atom_abs(atoms_environment_abs* environment) : environment_(environment) {}
  virtual ~multilang_atom_abs() = default;
  // True when the atom holds a value.
  virtual bool is_set() = 0;
  // Forgets every value.
  virtual void clear() = 0;
  // Stores a text in a language; false when it cannot be stored.
  virtual bool set_value(const char* text, uint8_t language) = 0;
  // The value for *language (in and out: the language actually used); null when none.
  virtual const char* get_value(uint8_t* language) = 0;
  // Restarts the walk over the values: the first value and its language, null when none.
  virtual const char* first_value(uint8_t* language) = 0;
  // The next value of the walk and its language; null after the last.
  virtual const char* next_value(uint8_t* language) = 0;

  atoms_environment_abs* environment() const { return environment_; }

 protected:
  atoms_environment_abs* environment_;
};

// A named atom: receiver, value holder and writer.
class bbe_atom_abs : public bbe_in_event_abs, public multilang_atom_abs {
 public:
  // The name is cut to 31 characters.
  bbe_atom_abs(atoms_environment_abs* environment, const char* name);
  bbe_atom_abs(const bbe_atom_abs&) = delete;
  bbe_atom_abs& operator=(const bbe_atom_abs&) = delete;

  // The atom's tag.
  const char* atom_name() const { return name_; }
  // Its index in the records' tag table; -1 for a name outside it.
  int32_t tag_index() const { return tag_index_; }
  // True when the element of the frame has the atom's tag.
  bool is_my_tag(const bbe_frame* frame) const;
  // Takes a child atom; true when taken.
  virtual bool add_atom(bbe_atom_abs* atom) = 0;
  // The child of that name; null when none.
  virtual bbe_atom_abs* find_atom(const char* name) = 0;
  // The children in order; null at the end.
  virtual bbe_atom_abs* first_atom() = 0;
  virtual bbe_atom_abs* next_atom() = 0;
  // Adds the atom's elements to a node of a tree being written.
  virtual void write(bbe_out* node) = 0;
  // clear(), left out when the atom holds nothing since its last clear: records are emptied
  // for every load, and most of their atoms stay empty.
  void clear_if_used() {
    if (!clean_) clear();
  }

 protected:
  char name_[kAtomNameSize];
  int32_t tag_index_;
  // The atom is as clear() leaves it. Set only by the clear of a leaf class (which no class
  // extends) and dropped by every call that stores into it.
  bool clean_ = false;
};

// A leaf holding one text: in an own buffer of a fixed capacity, or in the store.
class SimpleAtom : public bbe_atom_abs {
 public:
  // Keeps its value in the store.
  SimpleAtom(atoms_environment_abs* environment, const char* name);
  // An own buffer of capacity bytes (capacity - 1 characters); capacity -1: the store.
  SimpleAtom(atoms_environment_abs* environment, const char* name, int32_t capacity);
  ~SimpleAtom() override;

  // Ignores the child; answers true.
  bool add_atom(bbe_atom_abs* atom) override;
  // Null.
  bbe_atom_abs* find_atom(const char* name) override;
  bbe_atom_abs* first_atom() override;
  bbe_atom_abs* next_atom() override;
  // One element {name: text} when the value is a non-empty text.
  void write(bbe_out* node) override;
  // Own buffer non-empty, or a stored position.
  bool is_set() override;
  // Forgets the position and empties the own buffer.
  void clear() override;
  // Copies the text into the own buffer (cut to capacity - 1 characters), or into a new
  // reservation of the store; the language is not kept. False when the store refuses.
  bool set_value(const char* text, uint8_t language) override;
  // set_value of a text whose length is known: `length` bytes with no NUL among them.
  bool set_text(const char* text, size_t length);
  // Writes 0 to *language when given; the own buffer (also when empty), the stored text, or null.
  const char* get_value(uint8_t* language) override;
  // get_value.
  const char* first_value(uint8_t* language) override;
  // Null.
  const char* next_value(uint8_t* language) override;

  // Capacity of the own buffer; 0 without one.
  int32_t capacity() const { return capacity_; }

 protected:
  int32_t position_ = -1;
  char* own_ = nullptr;
  int32_t capacity_ = 0;
};

// The reader-facing leaf of one text.
class SimpleValue final : public SimpleAtom {
 public:
  using SimpleAtom::SimpleAtom;
  // SimpleAtom::clear, and the atom is known to be empty.
  void clear() override;
  void on_open(bbe_frame* frame) override;
  void on_close(bbe_frame* frame) override;
  // Stores the value (the element's language is not kept).
  void on_value(bbe_frame* frame, const char* language, const char* value) override;
  // Itself for its own tag, else null.
  bbe_in_event_abs* on_child(bbe_frame* frame) override;
};

// The 29 languages a multilingual atom can hold, ascending.
class LangsDefiner {
 public:
  virtual ~LangsDefiner() = default;
  // 28.
  virtual int32_t last_index() const;
  // The language id at index 0..28 (0 outside).
  virtual uint8_t code(int32_t index) const;
  // The one object.
  static const LangsDefiner& get();
};

// Byte size of one language entry {u8 language, i32 text position, i32 extra} and of a full table.
inline constexpr int kMLangEntrySize = 9;
inline constexpr int kMLangTableSize = 29 * kMLangEntrySize;
// Byte size of a compact table header {u8 last index (0xFF: no entry), i32 table position}.
inline constexpr int kMLangHeaderSize = 5;

// A leaf holding one text per language in a table of the store (positions -1 = none).
class MLangAtom : public bbe_atom_abs, public BrzDiv2 {
 public:
  // Unless no_table, reserves a full table of the 29 languages without texts.
  MLangAtom(atoms_environment_abs* environment, const char* name, bool no_table);

  // Answers true; the child is not kept.
  bool add_atom(bbe_atom_abs* atom) override;
  // Null.
  bbe_atom_abs* find_atom(const char* name) override;
  bbe_atom_abs* first_atom() override;
  bbe_atom_abs* next_atom() override;
  // One element per stored text in table order: {name: text} for language 0, else
  // {name [short language name]: text}.
  void write(bbe_out* node) override;

  // The table as BrzDiv2 sees it (ascending language byte).
  int32_t LastIndex() override;
  void* GetItem(int32_t index) override;
  int16_t Compare(const void* item, const void* key) override;

  // A text was stored since the table was made.
  bool is_set() override;
  // A fresh table without texts (the old one is abandoned in the store). It is reserved in the
  // store when the first text is stored: until then the atom answers as an empty table.
  void clear() override;
  // Stores a copy of the text (null: no text) under a language of the table; false for another
  // language or when the store refuses. A second text for a language replaces the first.
  bool set_value(const char* text, uint8_t language) override;
  // set_value of a text (not null) whose length is known: `length` bytes with no NUL among them.
  bool set_text(const char* text, size_t length, uint8_t language);
  // lookup (language, 2, null).
  const char* get_value(uint8_t* language) override;
  // The first stored text in table order and its language; null when none.
  const char* first_value(uint8_t* language) override;
  // The next stored text and its language; null after the last.
  const char* next_value(uint8_t* language) override;

  // The text of exactly this language (no fallback), with its extra field when asked; null when
  // the language is not in the table or has no text.
  const char* find_text(uint8_t language, int32_t* extra);
  // The text in *language; else in fallback; else (fallback not 2) in 2; else the first stored
  // text in table order. *language becomes the language used. Null when no text is stored (an
  // empty stored text counts as found).
  const char* lookup(uint8_t* language, uint8_t fallback, int32_t* extra);
  // Copies the stored texts into the target store as a compact table {u8 language, i32 text
  // position, i32 extra} per text, then a header {u8 last index (0xFF when none), i32 table
  // position (-1 when none)}; answers the header's position, -1 when the target refuses.
  int32_t copy_out(atoms_environment_abs* target);
  // Makes the compact table whose header lies at that position of the atom's own store the
  // atom's table. False (the atom then holds no text) for a header or table the store does not
  // hold whole, or a last index above 28.
  bool attach_table(int32_t header_position);

 protected:
  // Reloads the table pointer from the store; false when the table is not held.
  bool load_table();
  // Text position and extra of entry n (table loaded).
  int32_t entry_position(int32_t n) const;
  int32_t entry_extra(int32_t n) const;
  uint8_t entry_language(int32_t n) const;
  // Index of the language in the table (table loaded); -1 when absent.
  int32_t index_of(uint8_t language);
  // Stores the first text after clear (null: none) and the table clear promised, as the one
  // entry of its language (most atoms of a record hold one text); false when the store refuses.
  bool first_text(const char* text, size_t length, uint8_t language);
  // Replaces that one-entry table by a full table of the 29 languages holding its entry, when a
  // second language comes (the table loaded); false when the store refuses.
  bool grow_table();

  char* table_ = nullptr;
  uint8_t last_index_ = 28;
  int32_t table_position_ = -1;
  int32_t iteration_ = -1;
  uint8_t empty_ = 1;
  bool table_due_ = false;  // clear was called: the fresh table is reserved on the first text
  bool full_table_ = false;  // the table is a fresh full one: entry n holds the language code(n)
  bool one_entry_ = false;   // the table is the one entry of the first text, grown on a second language
};

// The reader-facing multilingual leaf.
class MLangValue final : public MLangAtom {
 public:
  using MLangAtom::MLangAtom;
  // MLangAtom::clear, and the atom is known to be empty.
  void clear() override;
  void on_open(bbe_frame* frame) override;
  void on_close(bbe_frame* frame) override;
  // Stores the value under the language of the element's language text (a language outside the
  // 29 is dropped).
  void on_value(bbe_frame* frame, const char* language, const char* value) override;
  // Itself for its own tag, else null.
  bbe_in_event_abs* on_child(bbe_frame* frame) override;
};

// An ordered list of at most capacity child atoms. The items belong to the class that made them:
// the destructor frees only the item table.
class atoms_array : public bbe_atom_abs {
 public:
  atoms_array(atoms_environment_abs* environment, const char* name, int32_t capacity);
  ~atoms_array() override;

  // Nothing.
  void on_open(bbe_frame* frame) override;
  void on_close(bbe_frame* frame) override;
  void on_value(bbe_frame* frame, const char* language, const char* value) override;
  // Itself for its own tag, else the item of that name (null when none).
  bbe_in_event_abs* on_child(bbe_frame* frame) override;
  // Appends the atom; false (nothing kept) when capacity items are held.
  bool add_atom(bbe_atom_abs* atom) override;
  // The first item of that name; null when none.
  bbe_atom_abs* find_atom(const char* name) override;
  // The first item of the frame's tag (by its table index when the reader had one); null when
  // none.
  bbe_atom_abs* find_atom(const bbe_frame* frame);
  // The items in order; null at the end.
  bbe_atom_abs* first_atom() override;
  bbe_atom_abs* next_atom() override;
  // One node of the array's name holding every item's elements (left out when empty).
  void write(bbe_out* node) override;
  // At least one item.
  bool is_set() override;
  // Called for every item when the array is emptied by remove_all; nothing here.
  virtual void release_atom(bbe_atom_abs* atom);
  // clear() of every item (clear_if_used).
  void clear() override;
  // Nothing; null.
  bool set_value(const char* text, uint8_t language) override;
  const char* get_value(uint8_t* language) override;
  const char* first_value(uint8_t* language) override;
  const char* next_value(uint8_t* language) override;

  // release_atom for every item, then the array is empty.
  void remove_all();
  // Every item writes itself into the node, in order.
  void write_items(bbe_out* node);
  // Index of the last item (-1 when empty) and the item at an index (null outside).
  int32_t last_index() const { return last_; }
  bbe_atom_abs* item(int32_t index) const { return index >= 0 && index <= last_ ? items_[index] : nullptr; }
  // The number of items the array can hold.
  int32_t capacity() const { return max_ + 1; }

 protected:
  bbe_atom_abs** items_;
  int32_t last_ = -1;
  int32_t max_;
  int32_t iteration_ = -1;

 private:
  // The index of the first item of each table tag (-1: none), made on first use and dropped
  // when the items change.
  std::unique_ptr<int32_t[]> by_tag_;
};

#endif  // BRZ_MODEL_ATOM_H_
