// The call table of a contact person: the "CallsRow" atom, which keeps the contact's phone and
// fax numbers, e-mail and web addresses parsed from (and written back as) a short row text.
//
// Row text: item { ";" item }; item = prefix, one blank, token { "," token }; prefixes "t"
// telephones, "tf" telephones that are also faxes, "f" faxes, "Em" e-mail and "WWW" web
// addresses. Example: t +7(495) 111-22-33, 444-55-66; Em addr1, addr2
#ifndef BRZ_MODEL_CONTACT_ROWS_H_
#define BRZ_MODEL_CONTACT_ROWS_H_

#include <cstdint>
#include <string>

#include "model/atom.h"

// Capacities of the call fields (bytes, with the NUL).
inline constexpr int32_t kCallCodeSize = 16;
inline constexpr int32_t kCallNumberSize = 128;
// Entries of one call table; further numbers and addresses of a contact are dropped.
inline constexpr int32_t kCallsCapacity = 32;

// One number or address. Kinds: 'E' e-mail, 'I' web, 'T' phone-type with an area code, 'U'
// phone-type without one. Sub-kinds: 'T' telephone, 'F' fax, 'B' both (also every address).
class zeq_company_Call {
 public:
  // A cleared entry.
  explicit zeq_company_Call(atoms_environment_abs* environment);
  zeq_company_Call(const zeq_company_Call&) = delete;
  zeq_company_Call& operator=(const zeq_company_Call&) = delete;

  // Kind 'U', sub-kind 'T', codes, number and notes empty (a fresh note table in the store).
  void clear();
  // Both letters and the three texts equal (null counts as empty).
  bool matches(char kind, char sub_kind, const char* country, const char* area, const char* number);

  char kind() const { return kind_[0]; }
  char sub_kind() const { return sub_kind_[0]; }
  void set_kinds(char kind, char sub_kind);

  SimpleValue CountryCode;  // S(16)
  SimpleValue LocalCode;    // S(16), the area code
  SimpleValue Number;       // S(128)
  MLangValue Add;           // the note, one per language

 private:
  char kind_[2];
  char sub_kind_[2];
};

// The "CallsRow" atom: a table of at most 32 entries, made on first use and reused after a clear.
class zeq_company_Calls : public bbe_atom_abs {
 public:
  explicit zeq_company_Calls(atoms_environment_abs* environment);
  ~zeq_company_Calls() override;

  // Nothing.
  void on_open(bbe_frame* frame) override;
  void on_close(bbe_frame* frame) override;
  // parse_contact_text of the value in the element's language.
  void on_value(bbe_frame* frame, const char* language, const char* value) override;
  // Itself for any tag.
  bbe_in_event_abs* on_child(bbe_frame* frame) override;
  // False; null; null; null.
  bool add_atom(bbe_atom_abs* atom) override;
  bbe_atom_abs* find_atom(const char* name) override;
  bbe_atom_abs* first_atom() override;
  bbe_atom_abs* next_atom() override;
  // One "CallsRow" element with row_text for language 0 when no entry has a note in a language
  // other than 0; else one "CallsRow" element per such language (first-appearance order) with
  // that language and row_text for it. Nothing for an empty table.
  void write(bbe_out* node) override;
  // Always true.
  bool is_set() override;
  // Clears every made entry; the table is empty.
  void clear() override;
  // Nothing; null.
  bool set_value(const char* text, uint8_t language) override;
  const char* get_value(uint8_t* language) override;
  const char* first_value(uint8_t* language) override;
  const char* next_value(uint8_t* language) override;

  // Parses a row text and merges it into the table: the "t" numbers, "tf", "f", the e-mail and
  // the web addresses, in this order. A number that matches an entry only sets that entry's note
  // in the language; a matching address changes nothing; anything else is added.
  void parse_contact_text(const char* text, uint8_t language);
  // Appends an entry (reusing a cleared one); a non-empty note is stored under the language.
  // Null (nothing added) when the table holds 32 entries.
  zeq_company_Call* add_call(char kind, char sub_kind, const char* country, const char* area,
                             const char* number, const char* note, uint8_t language);
  // The row text of the table for one language (notes only of exactly that language, none for
  // language 0) into out. An address after another of its kind follows a bare "," when it does
  // not begin with a blank, so that the row reads back to the same addresses.
  void row_text(std::string* out, uint8_t language);

  // Index of the last entry in use (-1 when none) and the entry at an index (null outside).
  int32_t last_index() const { return last_; }
  zeq_company_Call* call(int32_t index) const;

 private:
  zeq_company_Call* calls_[kCallsCapacity] = {};
  int32_t last_ = -1;
};

#endif  // BRZ_MODEL_CONTACT_ROWS_H_
