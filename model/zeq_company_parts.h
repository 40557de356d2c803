// The composite parts of a company record: the sign, legal form, address, contacts with their
// job titles, employees, capital and turnover, the structured bank list and the product lines.
// Members are named after their tags; fixed members belong to their part, list items to their
// list (made while reading, deleted when the list is cleared).
#ifndef BRZ_MODEL_ZEQ_COMPANY_PARTS_H_
#define BRZ_MODEL_ZEQ_COMPANY_PARTS_H_

#include <cstdint>
#include <vector>

#include "model/atom.h"
#include "model/contact_rows.h"

// Capacities of the lists.
inline constexpr int32_t kContactsCapacity = 256;
inline constexpr int32_t kBanksCapacity = 8;
inline constexpr int32_t kProdCapacity = 4096;

// The company's identity. SrcBase followed by ID (20 bytes) is the company sign.
struct _cmp_FullSign_stru {
  char Country[4];
  char SrcBase[16];
  int32_t ID;
  char InitialBase[16];
  int32_t InitialID;
};

// The "Sign" element: Country, SrcBase, ID and, for a company registered again, InitialBase and
// InitialID. Texts longer than their fields are cut.
class zeq_company_Sign : public _cmp_FullSign_stru, public bbe_atom_abs {
 public:
  explicit zeq_company_Sign(atoms_environment_abs* environment);

  // Clears the five fields.
  void on_open(bbe_frame* frame) override;
  void on_close(bbe_frame* frame) override;
  // Sets the field of the element's tag (ID and InitialID as decimal numbers, 0 without digits).
  void on_value(bbe_frame* frame, const char* language, const char* value) override;
  // Itself for any tag.
  bbe_in_event_abs* on_child(bbe_frame* frame) override;
  // Ignores the child (true); null.
  bool add_atom(bbe_atom_abs* atom) override;
  bbe_atom_abs* find_atom(const char* name) override;
  bbe_atom_abs* first_atom() override;
  bbe_atom_abs* next_atom() override;
  // A node "Sign" with Country, SrcBase, ID, and InitialBase and InitialID when InitialBase is
  // not empty.
  void write(bbe_out* node) override;
  // SrcBase not empty and ID not -1.
  bool is_set() override;
  // Every field zero.
  void clear() override;
  // Nothing; null.
  bool set_value(const char* text, uint8_t language) override;
  const char* get_value(uint8_t* language) override;
  const char* first_value(uint8_t* language) override;
  const char* next_value(uint8_t* language) override;
};

// An atom array whose items are fixed members, made by the constructor of the subclass through
// member() and deleted by the destructor.
class zeq_company_composite : public atoms_array {
 public:
  using atoms_array::atoms_array;
  ~zeq_company_composite() override;

 protected:
  // Adds the new member to the array and answers it.
  template <class Atom>
  Atom* member(Atom* atom) {
    add_atom(atom);
    return atom;
  }
};

// "LegForm": Name, ShName (short form), Label.
class zeq_company_LegForm : public zeq_company_composite {
 public:
  explicit zeq_company_LegForm(atoms_environment_abs* environment);
  // Name has a value.
  bool is_set() override;

  MLangValue* Name;
  MLangValue* ShName;
  SimpleValue* Label;  // S(32)
};

// "Place": the address.
class zeq_company_Place : public zeq_company_composite {
 public:
  explicit zeq_company_Place(atoms_environment_abs* environment);
  // Local has a value or LocalID is not empty.
  bool is_set() override;

  MLangValue* Top;
  SimpleValue* TopID;  // S(8)
  MLangValue* Region;
  SimpleValue* RegionID;    // S(8)
  SimpleValue* RegionCode;  // S(8)
  SimpleValue* PostCode;    // S(10)
  MLangValue* Local;
  SimpleValue* LocalID;  // S(16)
  MLangValue* Town;
  MLangValue* LocalApdx;
  MLangValue* LocAdr;
  MLangValue* LocAdr_P1;
  MLangValue* LocAdr_P2;
  MLangValue* ViewRow;      // the address line as shown
  MLangValue* Dirmail;      // postal address
  SimpleValue* DMPostCode;  // S(10)
  MLangValue* DMLocal;
  MLangValue* DMLocalApdx;
  SimpleValue* DMLocID;  // S
  MLangValue* DMLocAdr;
};

// "Titul": a contact's job title. Type "ForContacts", "Default" and "ContPerson" mark special
// contacts.
class zeq_company_JobTitul : public zeq_company_composite {
 public:
  explicit zeq_company_JobTitul(atoms_environment_abs* environment);
  // Always true.
  bool is_set() override;

  MLangValue* Name;
  MLangValue* ShName;
  SimpleValue* Dept;   // S(32)
  SimpleValue* Level;  // S(32)
  SimpleValue* Type;   // S(32)
};

// One contact person, a "next" item of "Contacts": Name, Langs, Sex, Titul, CallsRow.
class zeq_ONE_CONTACT : public SimpleAtom {
 public:
  explicit zeq_ONE_CONTACT(atoms_environment_abs* environment);
  ~zeq_ONE_CONTACT() override;

  // Nothing.
  void on_open(bbe_frame* frame) override;
  void on_close(bbe_frame* frame) override;
  void on_value(bbe_frame* frame, const char* language, const char* value) override;
  // Itself for "next", else the member of that tag (null when none).
  bbe_in_event_abs* on_child(bbe_frame* frame) override;
  // The member of that tag: "Name", "Langs", "Sex", "Titul" or "CallsRow"; null for others.
  bbe_atom_abs* find_atom(const char* name) override;
  // The five members in order; null at the end.
  bbe_atom_abs* first_atom() override;
  bbe_atom_abs* next_atom() override;
  // A node "next" holding the five members in order.
  void write(bbe_out* node) override;
  // Always true (a contact exists once read).
  bool is_set() override;
  // Clears every member.
  void clear() override;

  MLangValue Name;
  SimpleValue Langs;  // S(64)
  SimpleValue Sex;    // S(4)
  zeq_company_JobTitul Titul;
  zeq_company_Calls CallsRow;

 private:
  int32_t member_ = -1;
};

// A list of "next" items made while reading; clearing it empties the list. The items taken out
// are kept and given again, emptied, as new items, so that reading one record after another
// makes no item twice.
class zeq_company_list : public atoms_array {
 public:
  using atoms_array::atoms_array;
  // Deletes the items and the kept ones.
  ~zeq_company_list() override;
  // Itself for its own tag; a new item (added and answered) for "next"; null for other tags and
  // when the list is full (logged once until the list is cleared).
  bbe_in_event_abs* on_child(bbe_frame* frame) override;
  // Keeps the item for a next new item (emptied when it is given again).
  void release_atom(bbe_atom_abs* atom) override;
  // remove_all.
  void clear() override;
  // A new item of the list.
  virtual bbe_atom_abs* make_item() = 0;
  // Appends an empty item (take_item) and answers it. REQUIRES: the list is not full.
  bbe_atom_abs* add_item() {
    bbe_atom_abs* item = take_item();
    add_atom(item);
    return item;
  }

 protected:
  // An empty item: a kept one, emptied, else make_item.
  bbe_atom_abs* take_item();

 private:
  bool full_logged_ = false;
  std::vector<bbe_atom_abs*> spare_;
};

// "Contacts": at most 256 zeq_ONE_CONTACT.
class zeq_company_Contacts : public zeq_company_list {
 public:
  explicit zeq_company_Contacts(atoms_environment_abs* environment);
  bbe_atom_abs* make_item() override;
  // Appends a new contact and answers it; null when the list is full.
  zeq_ONE_CONTACT* add_contact();
};

// "Empl": employees.
class zeq_company_Empl : public zeq_company_composite {
 public:
  explicit zeq_company_Empl(atoms_environment_abs* environment);
  // Value not empty.
  bool is_set() override;

  SimpleValue* Value;  // S(32)
  MLangValue* ViewRow;
};

// Capital or turnover, by the name the subclass gives.
class zeq_company_Money : public zeq_company_composite {
 public:
  zeq_company_Money(atoms_environment_abs* environment, const char* name);
  // Value not empty.
  bool is_set() override;

  SimpleValue* Value;  // S(64)
  SimpleValue* Valut;  // S(8), the currency code
  SimpleValue* Date;   // S(16)
  MLangValue* ViewRow;
};

class zeq_company_Capital : public zeq_company_Money {
 public:
  explicit zeq_company_Capital(atoms_environment_abs* environment)
      : zeq_company_Money(environment, "Capital") {}
};

class zeq_company_Turn : public zeq_company_Money {
 public:
  explicit zeq_company_Turn(atoms_environment_abs* environment)
      : zeq_company_Money(environment, "Turn") {}
};

// One bank, a "next" item of "BanksSt".
class zeq_company_Bank_next : public zeq_company_composite {
 public:
  explicit zeq_company_Bank_next(atoms_environment_abs* environment);
  // Always true.
  bool is_set() override;

  MLangValue* Name;
  MLangValue* Place;
};

// "BanksSt": at most 8 banks.
class zeq_company_Banks : public zeq_company_list {
 public:
  explicit zeq_company_Banks(atoms_environment_abs* environment);
  bbe_atom_abs* make_item() override;
  // Appends a new bank and answers it; null when the list is full.
  zeq_company_Bank_next* add_bank();
};

// One product line, a "next" item of "Prod".
class zeq_company_Prod_next : public zeq_company_composite {
 public:
  explicit zeq_company_Prod_next(atoms_environment_abs* environment);
  // Always true.
  bool is_set() override;

  MLangValue* Name;
  SimpleValue* ProdID;        // S(16)
  SimpleValue* DravCode;      // S(16), 7-digit code of the maker's classification
  SimpleValue* Version;       // S(16), classification version label
  SimpleValue* SQN;           // S(16)
  SimpleValue* Activ;         // S
  SimpleValue* ActivID;       // S
  SimpleValue* ActivDefCode;  // S(16), first letter: kind of the line
  SimpleValue* Import;        // S(4), "I" marks import
  SimpleValue* Export;        // S(4), "E" marks export
  SimpleValue* Protected;     // S(2)
  SimpleValue* Date;          // S(16)
  SimpleValue* TempCode;      // S(16)
  SimpleValue* UIC;           // S(16)
};

// "Prod": at most 4096 product lines.
class zeq_company_Prod : public zeq_company_list {
 public:
  explicit zeq_company_Prod(atoms_environment_abs* environment);
  bbe_atom_abs* make_item() override;
  // Appends a new product line and answers it; null when the list is full.
  zeq_company_Prod_next* add_prod();
};

#endif  // BRZ_MODEL_ZEQ_COMPANY_PARTS_H_
