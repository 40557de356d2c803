// The call table of a contact: its entries, the row text parser and the row text writer.
#include "model/contact_rows.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "model/bracketed_tree.h"
#include "model/phone_text.h"

namespace {

const char* Text(SimpleAtom* atom) {
  const char* text = atom->get_value(nullptr);
  return text == nullptr ? "" : text;
}

bool Same(const char* a, const char* b) {
  return std::strcmp(a == nullptr ? "" : a, b == nullptr ? "" : b) == 0;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The kinds of items of a row text, in the order they are merged into the table.
struct RowPass {
  std::string_view prefix;
  char kind;  // 0: a phone-type number (kind by its area code)
  char sub_kind;
};
constexpr RowPass kPasses[] = {
    {"t", 0, 'T'}, {"tf", 0, 'B'}, {"f", 0, 'F'}, {"Em", 'E', 'B'}, {"WWW", 'I', 'B'}};

// The pass takes the item whose first word (at p) is its prefix, which holds no blank: a blank
// follows it there. No item is taken by two passes.
bool TakesItem(const RowPass& pass, const char* p) {
  const size_t prefix = pass.prefix.size();
  return std::strncmp(p, pass.prefix.data(), prefix) == 0 && p[prefix] == ' ';
}

// Cuts trailing blanks in place.
void TrimEnd(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && IsBlank(text[n - 1])) text[--n] = '\0';
}

bool OnlyBlanks(const char* text) {
  for (; *text != '\0'; ++text) {
    if (!IsBlank(*text)) return false;
  }
  return true;
}

void CopyCut(char* out, const char* text, size_t size) {
  size_t n = std::strlen(text);
  if (n > size - 1) n = size - 1;
  std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

// ---- zeq_company_Call

zeq_company_Call::zeq_company_Call(atoms_environment_abs* environment)
    : CountryCode(environment, "CountryCode", kCallCodeSize),
      LocalCode(environment, "LocalCode", kCallCodeSize),
      Number(environment, "Number", kCallNumberSize),
      Add(environment, "Add", true) {
  clear();
}

void zeq_company_Call::clear() {
  set_kinds('U', 'T');
  CountryCode.clear_if_used();
  LocalCode.clear_if_used();
  Number.clear_if_used();
  Add.clear_if_used();
}

void zeq_company_Call::set_kinds(char kind, char sub_kind) {
  kind_[0] = kind;
  kind_[1] = '\0';
  sub_kind_[0] = sub_kind;
  sub_kind_[1] = '\0';
}

bool zeq_company_Call::matches(char kind, char sub_kind, const char* country, const char* area,
                               const char* number) {
  return kind_[0] == kind && sub_kind_[0] == sub_kind && Same(Text(&CountryCode), country) &&
         Same(Text(&LocalCode), area) && Same(Text(&Number), number);
}

// ---- zeq_company_Calls

zeq_company_Calls::zeq_company_Calls(atoms_environment_abs* environment)
    : bbe_atom_abs(environment, "CallsRow") {}

zeq_company_Calls::~zeq_company_Calls() {
  for (zeq_company_Call* call : calls_) delete call;
}

void zeq_company_Calls::on_open(bbe_frame* /*frame*/) {}
void zeq_company_Calls::on_close(bbe_frame* /*frame*/) {}

void zeq_company_Calls::on_value(bbe_frame* /*frame*/, const char* language, const char* value) {
  parse_contact_text(value, environment_ == nullptr ? 0 : environment_->lang_id(language));
}

bbe_in_event_abs* zeq_company_Calls::on_child(bbe_frame* /*frame*/) {
  return this;
}
bool zeq_company_Calls::add_atom(bbe_atom_abs* /*atom*/) {
  return false;
}
bbe_atom_abs* zeq_company_Calls::find_atom(const char* /*name*/) {
  return nullptr;
}
bbe_atom_abs* zeq_company_Calls::first_atom() {
  return nullptr;
}
bbe_atom_abs* zeq_company_Calls::next_atom() {
  return nullptr;
}
bool zeq_company_Calls::is_set() {
  return true;
}
bool zeq_company_Calls::set_value(const char* /*text*/, uint8_t /*language*/) {
  return false;
}
const char* zeq_company_Calls::get_value(uint8_t* /*language*/) {
  return nullptr;
}
const char* zeq_company_Calls::first_value(uint8_t* /*language*/) {
  return nullptr;
}
const char* zeq_company_Calls::next_value(uint8_t* /*language*/) {
  return nullptr;
}

void zeq_company_Calls::clear() {
  // The entries past the last one in use were cleared when the table last shrank.
  for (int32_t i = 0; i <= last_; ++i) calls_[i]->clear();
  last_ = -1;
}

zeq_company_Call* zeq_company_Calls::call(int32_t index) const {
  return index >= 0 && index <= last_ ? calls_[index] : nullptr;
}

zeq_company_Call* zeq_company_Calls::add_call(char kind, char sub_kind, const char* country,
                                              const char* area, const char* number,
                                              const char* note, uint8_t language) {
  if (last_ + 1 >= kCallsCapacity) return nullptr;
  zeq_company_Call*& slot = calls_[last_ + 1];
  if (slot == nullptr) slot = new zeq_company_Call(environment_);
  ++last_;
  slot->set_kinds(kind, sub_kind);
  slot->CountryCode.set_value(country == nullptr ? "" : country, 0);
  slot->LocalCode.set_value(area == nullptr ? "" : area, 0);
  slot->Number.set_value(number == nullptr ? "" : number, 0);
  if (note != nullptr && note[0] != '\0') slot->Add.set_value(note, language);
  return slot;
}

void zeq_company_Calls::parse_contact_text(const char* text, uint8_t language) {
  if (text == nullptr) return;
  // Blank runs folded, items cut apart at ";" (each item ends with a NUL).
  char row[kBbeValueSize];
  size_t length = 0;
  for (const char* p = text; *p != '\0' && length < sizeof row - 1; ++p) {
    char c = IsBlank(*p) ? ' ' : *p;
    if (c == ' ' && length > 0 && row[length - 1] == ' ') continue;
    row[length++] = c == ';' ? '\0' : c;
  }
  row[length] = '\0';
  const char* end = row + length;
  char token[kBbeValueSize];

  // The items that some pass takes, found in one walk: the place of their first word and its pass.
  // Each holds its prefix and a blank, and all but the last a cut: a third of the row at most.
  constexpr size_t kMostTaken = sizeof row / 3 + 1;
  uint16_t taken_at[kMostTaken];
  uint8_t taken_by[kMostTaken];
  size_t taken = 0;
  for (const char* item = row; item <= end && taken < kMostTaken; item += std::strlen(item) + 1) {
    const char* p = item;
    while (*p == ' ') ++p;
    for (size_t n = 0; n < std::size(kPasses); ++n) {
      if (TakesItem(kPasses[n], p)) {
        taken_at[taken] = static_cast<uint16_t>(p - row);
        taken_by[taken++] = static_cast<uint8_t>(n);
        break;
      }
    }
  }

  for (size_t n = 0; n < std::size(kPasses); ++n) {
    const RowPass& pass = kPasses[n];
    for (size_t i = 0; i < taken; ++i) {
      if (taken_by[i] != n) continue;
      const char* p = row + taken_at[i];
      const char* blank = p + pass.prefix.size();
      char country[kCallCodeSize] = "";
      char area[kCallCodeSize] = "";
      bool coded = false;
      const char* next = blank + 1;
      for (bool last_token = false; !last_token;) {
        const char* comma = std::strchr(next, ',');
        last_token = comma == nullptr;
        size_t n = last_token ? std::strlen(next) : static_cast<size_t>(comma - next);
        std::memcpy(token, next, n);  // n < sizeof token: items lie inside row
        token[n] = '\0';
        next += n + 1;
        if (OnlyBlanks(token)) continue;
        if (pass.kind != 0) {
          token[kCallNumberSize - 1] = '\0';  // as the entry keeps it
          bool known = false;
          for (int32_t i = 0; i <= last_ && !known; ++i) {
            known = calls_[i]->matches(pass.kind, pass.sub_kind, "", "", token);
          }
          if (!known) add_call(pass.kind, pass.sub_kind, "", "", token, "", 0);
          continue;
        }
        TrimEnd(token);
        phone_parts parts;
        parse_phone(token, &parts);
        if (parts.country[0] != '\0') CopyCut(country, parts.country, sizeof country);
        if (parts.area[0] != '\0') CopyCut(area, parts.area, sizeof area);
        coded = coded || parts.country[0] != '\0' || parts.area[0] != '\0';
        char whole[kCallNumberSize];
        const char* number = parts.number;
        const char* note = parts.note;
        if (!coded) {
          const char* start = token;
          while (*start == ' ') ++start;
          CopyCut(whole, start, sizeof whole);
          number = whole;
          note = "";
        }
        const char* c = coded ? country : "";
        const char* a = coded ? area : "";
        char kind = a[0] != '\0' ? 'T' : 'U';
        zeq_company_Call* found = nullptr;
        for (int32_t i = 0; i <= last_ && found == nullptr; ++i) {
          if (calls_[i]->matches(kind, pass.sub_kind, c, a, number)) found = calls_[i];
        }
        if (found == nullptr) {
          add_call(kind, pass.sub_kind, c, a, number, note, language);
        } else if (note[0] != '\0') {
          found->Add.set_value(note, language);
        }
      }
    }
  }
}

void zeq_company_Calls::row_text(std::string* out, uint8_t language) {
  out->clear();
  for (int32_t i = 0; i <= last_; ++i) {
    zeq_company_Call* c = calls_[i];
    zeq_company_Call* previous = i > 0 ? calls_[i - 1] : nullptr;
    if (previous == nullptr || previous->kind() != c->kind() ||
        previous->sub_kind() != c->sub_kind()) {
      if (previous != nullptr) out->append("; ");
      if (c->kind() == 'E') {
        out->append("Em ");
      } else if (c->kind() == 'I') {
        out->append("WWW ");
      } else if (c->sub_kind() == 'B') {
        out->append("tf ");
      } else if (c->sub_kind() == 'F') {
        out->append("f ");
      } else {
        out->append("t ");
      }
    } else if (c->kind() == 'E' || c->kind() == 'I') {
      // An address is read back whole from the comma on, blank included: one that had no blank
      // after its comma (it came from another item) gets none.
      out->append(Text(&c->Number)[0] == ' ' ? ", " : ",");
    } else {
      out->append(", ");
    }
    const char* country = Text(&c->CountryCode);
    const char* area = Text(&c->LocalCode);
    out->append(country);
    if (area[0] != '\0') {
      out->append("(").append(area).append(") ");
    } else if (country[0] != '\0') {
      out->append(" ");  // keeps the number apart from the country code when read again
    }
    out->append(Text(&c->Number));
    const char* note = c->Add.find_text(language, nullptr);
    if (note != nullptr && note[0] != '\0') out->append(" ").append(note);
  }
}

void zeq_company_Calls::write(bbe_out* node) {
  // The languages of the notes, in order of first appearance.
  uint8_t languages[29];
  int32_t count = 0;
  for (int32_t i = 0; i <= last_; ++i) {
    uint8_t language = 0;
    for (const char* note = calls_[i]->Add.first_value(&language); note != nullptr;
         note = calls_[i]->Add.next_value(&language)) {
      if (note[0] == '\0') continue;
      bool known = false;
      for (int32_t k = 0; k < count && !known; ++k) known = languages[k] == language;
      if (!known && count < 29) languages[count++] = language;
    }
  }
  if (count == 0) languages[count++] = 0;
  std::string row;
  for (int32_t k = 0; k < count; ++k) {
    row_text(&row, languages[k]);
    if (row.empty()) continue;
    if (languages[k] == 0) {
      node->add_value(name_, row.c_str());
    } else {
      node->add_lang_value(name_, environment_->lang_name(languages[k]), row.c_str());
    }
  }
}
