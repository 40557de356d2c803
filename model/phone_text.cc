// Phone texts: parse_phone, digit grouping and the display texts of a call table.
#include "model/phone_text.h"

#include <cstring>

#include "model/zeq_company_parts.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsNumberByte(char c) {
  return IsDigit(c) || c == ' ' || c == '-';
}

// Appends c to a field of size bytes while there is room.
void Put(char* field, size_t size, size_t* length, char c) {
  // One byte stays reserved for the NUL, which is rewritten after each character. Characters
  // beyond the room are dropped while the caller keeps advancing through its text.
  if (*length + 1 < size) {
    field[(*length)++] = c;
    field[*length] = '\0';
  }
}

const char* Text(SimpleAtom* atom) {
  const char* text = atom->get_value(nullptr);
  return text == nullptr ? "" : text;
}

// Labels in Windows-1251.
constexpr char kPhoneLabel[] = "\xD2\xE5\xEB.: ";                      // "Тел.: "
constexpr char kFaxLabel[] = "\xD4\xE0\xEA\xF1: ";                     // "Факс: "
constexpr char kPhoneFaxLabel[] = "\xD2\xE5\xEB./\xD4\xE0\xEA\xF1: ";  // "Тел./Факс: "

}  // namespace

// "+7 (495) 123-45-67 ext" gives country "+7" with its plus sign, area "495", number "123-45-67"
// and note "ext". A null text leaves three empty fields and a note pointing at an empty literal;
// otherwise the text must outlive the note.
void parse_phone(const char* text, phone_parts* out) {
  out->country[0] = '\0';
  out->area[0] = '\0';
  out->number[0] = '\0';
  size_t country = 0, area = 0, number = 0;
  const char* p = text == nullptr ? "" : text;
  while (*p == ' ') ++p;
  if (*p == '+') {
    Put(out->country, sizeof out->country, &country, *p++);
    while (IsDigit(*p)) Put(out->country, sizeof out->country, &country, *p++);
    while (*p == ' ' || *p == '-') ++p;
  }
  bool found_area = false;
  if (*p == '(') {
    found_area = true;
    for (++p; *p != '\0' && *p != ')'; ++p) Put(out->area, sizeof out->area, &area, *p);
    while (*p == ')' || *p == ' ' || *p == '-') ++p;
  }
  if (!found_area) {
    int separators = 0;
    // q looks ahead without consuming p, because the split applies just when digits, blanks and
    // dashes run to the end of the text. "495 1234567" has one separator and gives area "495";
    // "123-45-67" has two and stays whole as the number.
    const char* q = p;
    for (; IsNumberByte(*q); ++q) {
      if (*q == ' ' || *q == '-') ++separators;
    }
    if (*q == '\0' && separators == 1) {
      while (IsDigit(*p)) Put(out->area, sizeof out->area, &area, *p++);
      while (*p == ' ' || *p == '-') ++p;
    }
  }
  while (IsNumberByte(*p)) Put(out->number, sizeof out->number, &number, *p++);
  while (number > 0 && out->number[number - 1] == ' ') out->number[--number] = '\0';
  while (*p == ' ') ++p;
  out->note = p;
  // Just the bracket branch can store a "*", as the other one takes digits. Clearing the area
  // here, after the scan, keeps the bracket text out of the number too.
  if (out->area[0] == '*') out->area[0] = '\0';
}

int format_phone_number(std::string* out, const char* number) {
  out->clear();
  if (number == nullptr) return 0;
  char digits[8];
  int count = 0;
  bool plain = true;
  for (const char* p = number; *p != '\0'; ++p) {
    if (IsDigit(*p)) {
      // Counting goes on past the buffer while storing stops at 8, so a long number cannot
      // overflow digits and is then refused by the count > 7 test.
      if (count < 8) digits[count] = *p;
      ++count;
    } else if (*p != '-') {
      plain = false;
    }
  }
  if (!plain || count < 2 || count > 7) {
    out->assign(number);
    return 0;
  }
  // Group sizes from the left for 2..7 digits.
  static const char* const kGroups[] = {"2", "12", "22", "122", "222", "322"};
  int at = 0;
  // Each character of the pattern is a group size, and the sizes add up to count. "12-345-67" has
  // 7 digits, uses "322" and becomes "123-45-67": the dashes it came with are lost. Two digits
  // form one group without a dash, hence the answer 0.
  for (const char* g = kGroups[count - 2]; *g != '\0'; ++g) {
    if (at > 0) out->push_back('-');
    out->append(digits + at, static_cast<size_t>(*g - '0'));
    at += *g - '0';
  }
  return count >= 3 ? 1 : 0;
}

void calls_email_plain(brz9_co_info* /*facade*/, const char* address, std::string* out) {
  out->append(address);
}

void calls_display_text(zeq_company_Calls* calls, uint8_t* language, std::string* out,
                        brz9_co_info* facade, calls_email_writer email_writer) {
  if (language != nullptr) *language = 18;
  out->clear();
  char previous_kind = 0;
  char previous_sub = 0;
  std::string grouped;
  for (int32_t i = 0; i <= calls->last_index(); ++i) {
    zeq_company_Call* c = calls->call(i);
    // An entry with the kind and sub-kind of the one before continues its run and gets ", "
    // instead of a label. The zero start values make a telephone or e-mail in first place open a
    // run.
    bool changed = c->kind() != previous_kind || c->sub_kind() != previous_sub;
    if (c->kind() == 'E') {
      if (!out->empty() && changed) out->append("; ");
      if (email_writer != nullptr && changed) {
        email_writer(facade, Text(&c->Number), out);
      } else {
        out->append(changed ? "E-mail: " : ", ");
        out->append(Text(&c->Number));
      }
    } else if (c->kind() == 'T') {
      if (!changed) {
        out->append(", ");
      } else {
        if (!out->empty()) out->append("; ");
        out->append(c->sub_kind() == 'B' ? kPhoneFaxLabel
                                         : (c->sub_kind() == 'F' ? kFaxLabel : kPhoneLabel));
      }
      const char* area = Text(&c->LocalCode);
      if (area[0] != '\0') out->append("(").append(area).append(") ");
      format_phone_number(&grouped, Text(&c->Number));
      out->append(grouped);
    }
    // Updated for kinds that write nothing too, so such an entry still ends a run and the next
    // telephone repeats its label after "; ".
    previous_kind = c->kind();
    previous_sub = c->sub_kind();
  }
}

void contact_phones_text(uint8_t language, std::string* out, zeq_ONE_CONTACT* contact, bool phone) {
  out->clear();
  zeq_company_Calls* calls = &contact->CallsRow;
  for (int32_t i = 0; i <= calls->last_index(); ++i) {
    zeq_company_Call* c = calls->call(i);
    if (c->kind() != 'T' && c->kind() != 'U') continue;
    char sub = c->sub_kind();
    if (!(sub == 'B' || (phone ? sub == 'T' : sub == 'F'))) continue;
    const char* country = Text(&c->CountryCode);
    const char* area = Text(&c->LocalCode);
    if (country[0] != '\0') out->append(country).append(" ");
    if (area[0] != '\0') out->append("(").append(area).append(") ");
    if (c->kind() == 'T') {
      std::string grouped;
      format_phone_number(&grouped, Text(&c->Number));
      out->append(grouped);
    } else {
      out->append(Text(&c->Number));
    }
    // get_value receives a copy, so the requested language survives for the comparison that drops
    // a note in another language.
    uint8_t used = language;
    const char* note = c->Add.get_value(&used);
    if (note != nullptr && note[0] != '\0' && used == language) out->append(" ").append(note);
    return;
  }
}
