// Phone texts: splitting one phone text into its codes, number and note; grouping the digits of a
// number; and the texts that pages and exports build from a contact's call table. The labels are
// Windows-1251 bytes.
#ifndef BRZ_MODEL_PHONE_TEXT_H_
#define BRZ_MODEL_PHONE_TEXT_H_

#include <cstdint>
#include <string>

#include "model/contact_rows.h"

class brz9_co_info;
class zeq_ONE_CONTACT;

// The parts of one phone text. Codes and number are cut to their buffers; the note points into
// the parsed text.
struct phone_parts {
  char country[kCallCodeSize];
  char area[kCallCodeSize];
  char number[kCallNumberSize];
  const char* note;
};

// Splits a phone text: "+" and digits give the country code; "(...)" the area code (else, for a
// rest of digits, blanks and "-" with exactly one separator, the digits before it); then the run
// of digits, blanks and "-" is the number (a trailing blank dropped) and the rest, after blanks,
// the note. An area code starting with "*" counts as none.
void parse_phone(const char* text, phone_parts* out);

// Writes the number into out with its digits grouped when it is made only of digits and "-" and
// has 3 to 7 digits (1-23, 12-34, 1-23-45, 12-34-56, 123-45-67), answering 1; any other number
// is copied unchanged and the answer is 0.
int format_phone_number(std::string* out, const char* number);

// Writes the text shown for an e-mail address into out (appending).
using calls_email_writer = void (*)(brz9_co_info* facade, const char* address, std::string* out);
// The plain writer: the address itself.
void calls_email_plain(brz9_co_info* facade, const char* address, std::string* out);

// The text of a call table as profile pages and exports show it, into out; *language becomes 18.
// Telephones, faxes and e-mail addresses with their labels ("Тел.: ", "Факс: ", "Тел./Факс: ",
// "E-mail: "); with a writer, the writer's text stands for the label and address of the first
// address of each run. Web addresses and numbers without an area code are left out.
void calls_display_text(zeq_company_Calls* calls, uint8_t* language, std::string* out,
                        brz9_co_info* facade, calls_email_writer email_writer);

// The first phone-type entry of the contact that the flag selects (set: telephones and
// telephone-faxes; clear: faxes and telephone-faxes), into out: country code and a blank,
// "(" area code ") ", the number (grouped for kind 'T'), and a blank and the note when its note
// looked up with the fallback is in the requested language. Empty when there is none.
void contact_phones_text(uint8_t language, std::string* out, zeq_ONE_CONTACT* contact, bool phone);

#endif  // BRZ_MODEL_PHONE_TEXT_H_
