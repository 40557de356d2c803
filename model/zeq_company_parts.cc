// The composite parts of a company record.
#include "model/zeq_company_parts.h"

#include <cstdio>
#include <cstring>

#include "model/atom_environment.h"
#include "model/bracketed_tree.h"
#include "text/log_file.h"

namespace {

// Copies at most size-1 bytes, zero-filling the rest of the field.
void SetField(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  size_t n = text == nullptr ? 0 : std::strlen(text);
  // A longer text is cut without a sign: "ABCDE" into a field of 4 bytes leaves "ABC" and a NUL. A
  // null text leaves the field all zero. The size must be at least 1, since size - 1 is unsigned
  // and would wrap.
  if (n > size - 1) n = size - 1;
  if (n > 0) std::memcpy(field, text, n);
}

// A field that may fill its whole size, as a NUL-terminated text.
template <size_t N>
struct FieldText {
  // Takes the field by array reference, so N is its real size; a plain pointer does not compile
  // here. The terminator goes into the extra byte, so a field without a NUL of its own still ends.
  explicit FieldText(const char (&field)[N]) {
    std::memcpy(text, field, N);
    text[N] = '\0';
  }
  char text[N + 1];
};

// Leading sign and digits; 0 without digits; kept within 32 bits.
int32_t DecimalValue(const char* text) {
  const char* p = text == nullptr ? "" : text;
  while (*p == ' ') ++p;
  bool negative = false;
  // One sign at most is taken: in "--5" the second '-' ends the number before any digit, and the
  // result is 0.
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Held inside the loop so that any count of digits stays far from the 64-bit limit. The bound
    // is one above the largest positive value, because -2147483648 must still be reachable;
    // "2147483648" is brought down to 2147483647 after the sign is applied.
    if (value > 0x80000000LL) value = 0x80000000LL;
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  return static_cast<int32_t>(value);
}

// Both a null value and an empty text count as not filled.
bool Filled(SimpleAtom* atom) {
  const char* text = atom->get_value(nullptr);
  return text != nullptr && text[0] != '\0';
}

// The sign's elements, in the order on_value asks them; the index of the frame's tag among them
// (by its table index when the reader had one), -1 for another tag.
enum SignTag { kCountryTag, kSrcBaseTag, kInitialBaseTag, kIdTag, kInitialIdTag, kSignTags };
int SignTagOf(const bbe_frame* frame) {
  // The order must follow SignTag, as the position found here is returned as the enum value.
  static const char* const kNames[kSignTags] = {"Country", "SrcBase", "InitialBase", "ID", "InitialID"};
  // Looked up once, on the first call, and kept for later ones.
  static const int32_t kIndexes[kSignTags] = {atom_tag_index(kNames[0]), atom_tag_index(kNames[1]),
                                              atom_tag_index(kNames[2]), atom_tag_index(kNames[3]),
                                              atom_tag_index(kNames[4])};
  for (int n = 0; n < kSignTags; ++n) {
    // A frame with a table index is compared by number alone; its tag text is looked at only when
    // the index is negative.
    if (frame->tag_index >= 0 ? frame->tag_index == kIndexes[n] : std::strcmp(frame->tag, kNames[n]) == 0) return n;
  }
  return -1;
}

}  // namespace

// ---- zeq_company_Sign

zeq_company_Sign::zeq_company_Sign(atoms_environment_abs* environment)
    : _cmp_FullSign_stru(), bbe_atom_abs(environment, "Sign") {
  clear();
}

// Starts from an empty sign, so an element missing from the tree leaves its field empty or 0
// instead of the former record's value.
void zeq_company_Sign::on_open(bbe_frame* /*frame*/) {
  clear();
}
void zeq_company_Sign::on_close(bbe_frame* /*frame*/) {}

// The language is ignored. Texts are cut to their fields by SetField, and an ID without digits
// becomes 0. Values under other tags are dropped.
void zeq_company_Sign::on_value(bbe_frame* frame, const char* /*language*/, const char* value) {
  switch (SignTagOf(frame)) {
    case kCountryTag: SetField(Country, sizeof Country, value); break;
    case kSrcBaseTag: SetField(SrcBase, sizeof SrcBase, value); break;
    case kInitialBaseTag: SetField(InitialBase, sizeof InitialBase, value); break;
    case kIdTag: ID = DecimalValue(value); break;
    case kInitialIdTag: InitialID = DecimalValue(value); break;
    default: break;
  }
}

// The sign has no child atoms: it receives its elements itself, and on_value tells them apart by
// the frame's tag. An unknown tag is accepted here too and then ignored there.
bbe_in_event_abs* zeq_company_Sign::on_child(bbe_frame* /*frame*/) {
  return this;
}
bool zeq_company_Sign::add_atom(bbe_atom_abs* /*atom*/) {
  return true;
}
// The sign's data are plain fields, not atoms, so a lookup or a walk over atoms finds nothing;
// read the fields directly.
bbe_atom_abs* zeq_company_Sign::find_atom(const char* /*name*/) {
  return nullptr;
}
bbe_atom_abs* zeq_company_Sign::first_atom() {
  return nullptr;
}
bbe_atom_abs* zeq_company_Sign::next_atom() {
  return nullptr;
}

void zeq_company_Sign::write(bbe_out* node) {
  bbe_out* sign = node->add_node(name_);
  char number[16];
  // The temporary copy lives until the end of this statement, so its text may be used during the
  // call but not kept from here.
  sign->add_value("Country", FieldText(Country).text);
  sign->add_value("SrcBase", FieldText(SrcBase).text);
  std::snprintf(number, sizeof number, "%ld", static_cast<long>(ID));
  sign->add_value("ID", number);
  FieldText initial(InitialBase);
  // The initial pair is written only when InitialBase has a text. An InitialID without a base is
  // left out, and reads back as 0.
  if (initial.text[0] != '\0') {
    sign->add_value("InitialBase", initial.text);
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(InitialID));
    sign->add_value("InitialID", number);
  }
}

// After clear the ID is 0, not -1, so it is the empty SrcBase that makes a cleared sign count as
// unset.
bool zeq_company_Sign::is_set() {
  return SrcBase[0] != '\0' && ID != -1;
}

void zeq_company_Sign::clear() {
  std::memset(Country, 0, sizeof Country);
  std::memset(SrcBase, 0, sizeof SrcBase);
  ID = 0;
  std::memset(InitialBase, 0, sizeof InitialBase);
  InitialID = 0;
}

// The sign has no text value of its own: setting one is refused, and the getters below answer
// null.
bool zeq_company_Sign::set_value(const char* /*text*/, uint8_t /*language*/) {
  return false;
}
const char* zeq_company_Sign::get_value(uint8_t* /*language*/) {
  return nullptr;
}
const char* zeq_company_Sign::first_value(uint8_t* /*language*/) {
  return nullptr;
}
const char* zeq_company_Sign::next_value(uint8_t* /*language*/) {
  return nullptr;
}

// ---- zeq_company_composite

zeq_company_composite::~zeq_company_composite() {
  // The composite owns its members, so they must come from new. last_ is the index of the last
  // one, not a count, hence the inclusive bound; at -1 nothing is deleted.
  for (int32_t i = 0; i <= last_; ++i) delete items_[i];
}

// ---- zeq_company_LegForm

zeq_company_LegForm::zeq_company_LegForm(atoms_environment_abs* e)
    : zeq_company_composite(e, "LegForm", 7),
      Name(member(new MLangValue(e, "Name", false))),
      ShName(member(new MLangValue(e, "ShName", false))),
      Label(member(new SimpleValue(e, "Label", 32))) {}

// Name alone decides: a form with just a ShName or Label counts as unset.
bool zeq_company_LegForm::is_set() {
  return Name->is_set();
}

// ---- zeq_company_Place

zeq_company_Place::zeq_company_Place(atoms_environment_abs* e)
    : zeq_company_composite(e, "Place", 32),
      Top(member(new MLangValue(e, "Top", false))),
      TopID(member(new SimpleValue(e, "TopID", 8))),
      Region(member(new MLangValue(e, "Region", false))),
      RegionID(member(new SimpleValue(e, "RegionID", 8))),
      RegionCode(member(new SimpleValue(e, "RegionCode", 8))),
      PostCode(member(new SimpleValue(e, "PostCode", 10))),
      Local(member(new MLangValue(e, "Local", false))),
      LocalID(member(new SimpleValue(e, "LocalID", 16))),
      Town(member(new MLangValue(e, "Town", false))),
      LocalApdx(member(new MLangValue(e, "LocalApdx", false))),
      LocAdr(member(new MLangValue(e, "LocAdr", false))),
      LocAdr_P1(member(new MLangValue(e, "LocAdr_P1", false))),
      LocAdr_P2(member(new MLangValue(e, "LocAdr_P2", false))),
      ViewRow(member(new MLangValue(e, "ViewRow", false))),
      Dirmail(member(new MLangValue(e, "Dirmail", false))),
      DMPostCode(member(new SimpleValue(e, "DMPostCode", 10))),
      DMLocal(member(new MLangValue(e, "DMLocal", false))),
      DMLocalApdx(member(new MLangValue(e, "DMLocalApdx", false))),
      DMLocID(member(new SimpleValue(e, "DMLocID"))),
      DMLocAdr(member(new MLangValue(e, "DMLocAdr", false))) {}

// Either the Local text or its LocalID is enough. A place with only a region, town or post code
// counts as unset.
bool zeq_company_Place::is_set() {
  return Local->is_set() || Filled(LocalID);
}

// ---- zeq_company_JobTitul

zeq_company_JobTitul::zeq_company_JobTitul(atoms_environment_abs* e)
    : zeq_company_composite(e, "Titul", 7),
      Name(member(new MLangValue(e, "Name", false))),
      ShName(member(new MLangValue(e, "ShName", false))),
      Dept(member(new SimpleValue(e, "Dept", 32))),
      Level(member(new SimpleValue(e, "Level", 32))),
      Type(member(new SimpleValue(e, "Type", 32))) {}

// True even for an empty title, so this answer cannot be used to skip blank ones.
bool zeq_company_JobTitul::is_set() {
  return true;
}

// ---- zeq_ONE_CONTACT

zeq_ONE_CONTACT::zeq_ONE_CONTACT(atoms_environment_abs* e)
    : SimpleAtom(e, "next"),
      Name(e, "Name", false),
      Langs(e, "Langs", 64),
      Sex(e, "Sex", 4),
      Titul(e),
      CallsRow(e) {}

// The members are held by value and go with the contact; nobody else may delete them.
zeq_ONE_CONTACT::~zeq_ONE_CONTACT() = default;

// The contact's own events carry nothing to store: on_child hands the elements inside it to the
// members.
void zeq_ONE_CONTACT::on_open(bbe_frame* /*frame*/) {}
void zeq_ONE_CONTACT::on_close(bbe_frame* /*frame*/) {}
void zeq_ONE_CONTACT::on_value(bbe_frame* /*frame*/, const char* /*language*/,
                               const char* /*value*/) {}

bbe_in_event_abs* zeq_ONE_CONTACT::on_child(bbe_frame* frame) {
  // The contact's own element comes first; after it the first member that knows the tag takes the
  // element, and null means that none does.
  if (is_my_tag(frame)) return this;
  bbe_atom_abs* members[] = {&Name, &Langs, &Sex, &Titul, &CallsRow};
  for (bbe_atom_abs* m : members) {
    if (m->is_my_tag(frame)) return m;
  }
  return nullptr;
}

bbe_atom_abs* zeq_ONE_CONTACT::find_atom(const char* name) {
  bbe_atom_abs* members[] = {&Name, &Langs, &Sex, &Titul, &CallsRow};
  for (bbe_atom_abs* m : members) {
    if (std::strcmp(m->atom_name(), name) == 0) return m;
  }
  return nullptr;
}

bbe_atom_abs* zeq_ONE_CONTACT::first_atom() {
  // The walk's position is kept in the contact itself, so a second walk started inside the first
  // one moves it.
  member_ = -1;
  return next_atom();
}

bbe_atom_abs* zeq_ONE_CONTACT::next_atom() {
  bbe_atom_abs* members[] = {&Name, &Langs, &Sex, &Titul, &CallsRow};
  // 4 is the last index of the array above. After CallsRow the answer stays null until first_atom
  // starts again. A new member needs this bound raised, and a place in the other two arrays, in
  // write and in clear.
  if (member_ >= 4) return nullptr;
  return members[++member_];
}

void zeq_ONE_CONTACT::write(bbe_out* node) {
  bbe_out* contact = node->add_node(name_);
  Name.write(contact);
  Langs.write(contact);
  Sex.write(contact);
  Titul.write(contact);
  CallsRow.write(contact);
}

bool zeq_ONE_CONTACT::is_set() {
  return true;
}

// Must reach all members, because take_item hands out used contacts again: one left out would show
// the data of an earlier record.
void zeq_ONE_CONTACT::clear() {
  SimpleAtom::clear();
  Name.clear_if_used();
  Langs.clear_if_used();
  Sex.clear_if_used();
  Titul.clear();
  CallsRow.clear();
}

// ---- zeq_company_list

zeq_company_list::~zeq_company_list() {
  for (int32_t i = 0; i <= last_; ++i) delete items_[i];
  // The items are gone, so the index is set back to keep later code, such as a base destructor,
  // from walking over them. The spare atoms are owned as well and stand outside items_.
  last_ = -1;
  for (bbe_atom_abs* atom : spare_) delete atom;
}

// Reuses the atom released last and empties it only now; a new one is made when none is spare. The
// item is not in the list yet, so the caller must add it.
bbe_atom_abs* zeq_company_list::take_item() {
  if (spare_.empty()) return make_item();
  bbe_atom_abs* item = spare_.back();
  spare_.pop_back();
  item->clear();
  return item;
}

bbe_in_event_abs* zeq_company_list::on_child(bbe_frame* frame) {
  if (is_my_tag(frame)) return this;
  if (std::strcmp(frame->tag, "next") != 0) return nullptr;
  // max_ is the highest index, not a count: with max_ 2 the list is full once last_ is 2, that is
  // with 3 items. The log line therefore says max_ + 1, and is written once until the next clear.
  if (last_ >= max_) {
    if (!full_logged_) {
      char line[96];
      std::snprintf(line, sizeof line, "%s holds %d items: further items are dropped", name_,
                    static_cast<int>(max_ + 1));
      Brz_WriteToLogFile(line);
      full_logged_ = true;
    }
    return nullptr;
  }
  return add_item();
}

// Keeps the atom for take_item instead of deleting it, with its old contents. Only atoms of this
// list's make_item may come here, as the add methods below cast what they get back without a
// check.
void zeq_company_list::release_atom(bbe_atom_abs* atom) {
  if (atom != nullptr) spare_.push_back(atom);
}

void zeq_company_list::clear() {
  // The items are kept as they are and emptied when they are given again (take_item): a record
  // loaded after a richer one empties only the items it uses.
  if (last_ >= 0) remove_all();
  // Lets the next record log its own overflow.
  full_logged_ = false;
}

// ---- the lists

zeq_company_Contacts::zeq_company_Contacts(atoms_environment_abs* e)
    : zeq_company_list(e, "Contacts", kContactsCapacity) {}

bbe_atom_abs* zeq_company_Contacts::make_item() {
  return new zeq_ONE_CONTACT(environment_);
}

zeq_ONE_CONTACT* zeq_company_Contacts::add_contact() {
  // Asked before an item is taken, so a full list neither loses a spare nor makes an atom that has
  // no place. The caller must expect null; unlike on_child, nothing is logged.
  if (last_ >= max_) return nullptr;
  // The cast holds because make_item of this list creates contacts and nothing else.
  zeq_ONE_CONTACT* contact = static_cast<zeq_ONE_CONTACT*>(take_item());
  add_atom(contact);
  return contact;
}

zeq_company_Banks::zeq_company_Banks(atoms_environment_abs* e)
    : zeq_company_list(e, "BanksSt", kBanksCapacity) {}

bbe_atom_abs* zeq_company_Banks::make_item() {
  return new zeq_company_Bank_next(environment_);
}

zeq_company_Bank_next* zeq_company_Banks::add_bank() {
  // As with contacts, a full list answers null before an item is taken.
  if (last_ >= max_) return nullptr;
  zeq_company_Bank_next* bank = static_cast<zeq_company_Bank_next*>(take_item());
  add_atom(bank);
  return bank;
}

zeq_company_Prod::zeq_company_Prod(atoms_environment_abs* e)
    : zeq_company_list(e, "Prod", kProdCapacity) {}

bbe_atom_abs* zeq_company_Prod::make_item() {
  return new zeq_company_Prod_next(environment_);
}

zeq_company_Prod_next* zeq_company_Prod::add_prod() {
  if (last_ >= max_) return nullptr;
  zeq_company_Prod_next* line = static_cast<zeq_company_Prod_next*>(take_item());
  add_atom(line);
  return line;
}

// ---- zeq_company_Empl and zeq_company_Money

zeq_company_Empl::zeq_company_Empl(atoms_environment_abs* e)
    : zeq_company_composite(e, "Empl", 4),
      Value(member(new SimpleValue(e, "Value", 32))),
      ViewRow(member(new MLangValue(e, "ViewRow", false))) {}

// The number in Value decides; a ViewRow text alone leaves the part unset.
bool zeq_company_Empl::is_set() {
  return Filled(Value);
}

zeq_company_Money::zeq_company_Money(atoms_environment_abs* e, const char* name)
    : zeq_company_composite(e, name, 4),
      Value(member(new SimpleValue(e, "Value", 64))),
      Valut(member(new SimpleValue(e, "Valut", 8))),
      Date(member(new SimpleValue(e, "Date", 16))),
      ViewRow(member(new MLangValue(e, "ViewRow", false))) {}

// An amount is needed: a Valut, Date or ViewRow without a Value counts as unset.
bool zeq_company_Money::is_set() {
  return Filled(Value);
}

// ---- list items

zeq_company_Bank_next::zeq_company_Bank_next(atoms_environment_abs* e)
    : zeq_company_composite(e, "next", 3),
      Name(member(new MLangValue(e, "Name", false))),
      Place(member(new MLangValue(e, "Place", false))) {}

// A list item counts as set by being in the list, even with empty members; the Prod items below do
// the same.
bool zeq_company_Bank_next::is_set() {
  return true;
}

zeq_company_Prod_next::zeq_company_Prod_next(atoms_environment_abs* e)
    : zeq_company_composite(e, "next", 16),
      Name(member(new MLangValue(e, "Name", false))),
      ProdID(member(new SimpleValue(e, "ProdID", 16))),
      DravCode(member(new SimpleValue(e, "DravCode", 16))),
      Version(member(new SimpleValue(e, "Version", 16))),
      SQN(member(new SimpleValue(e, "SQN", 16))),
      Activ(member(new SimpleValue(e, "Activ"))),
      ActivID(member(new SimpleValue(e, "ActivID"))),
      ActivDefCode(member(new SimpleValue(e, "ActivDefCode", 16))),
      Import(member(new SimpleValue(e, "Import", 4))),
      Export(member(new SimpleValue(e, "Export", 4))),
      Protected(member(new SimpleValue(e, "Protected", 2))),
      Date(member(new SimpleValue(e, "Date", 16))),
      TempCode(member(new SimpleValue(e, "TempCode", 16))),
      UIC(member(new SimpleValue(e, "UIC", 16))) {}

bool zeq_company_Prod_next::is_set() {
  return true;
}
