// The company facade's export: one field of a company, by its export number, written into an
// export file in ANSI (the stored bytes), UTF-16LE (each byte's UTF-16 unit in its language, low
// byte first) or OEM (the DOS code page of the language); the header row, the row and the
// vertical block of one company.
//
// A field text is cut after maximum + 1 bytes (the export files of the directory have always
// been written so); a quoted field spends 2 of its maximum on the quote marks. A text in another
// language than the export's keeps its own letters in UTF-16LE and is written in Latin letters
// (transliterated, at most 32,767 bytes) in the single-byte encodings.
#include <algorithm>
#include <climits>
#include <cstring>

#include "lexicon/unicode_text.h"
#include "model/bracketed_tree.h"
#include "model/co_info.h"
#include "model/co_info_host.h"
#include "model/phone_text.h"
#include "model/zeq_company.h"
#include "text/code_pages.h"
#include "text/translit.h"

namespace {

// Turns a loaded company into bytes on an output stream. The row and block writers call the field
// writer for each field number; it decides whether the field may be shown, sends contacts (14) and
// products (26) to writers that stream several texts, and fetches other fields as one string.
// Texts go through export_text, which settles language, length and quoting, while separators and
// line ends go through put_export_char. A language travels beside its text: the wanted one goes
// in, the one found comes out, and comparing the two decides on transliteration.
constexpr uint8_t kEnglish = 2;
constexpr uint8_t kRussian = 18;
// One below INT32_MAX because export_text adds 1 to the maximum: the sum is then INT32_MAX, the
// longest text it measures and one that still fits its int32_t result.
constexpr int32_t kNoLimit = INT32_MAX - 1;
constexpr int32_t kUtf16 = 2;
// Room that field 26 keeps free below its maximum before it stops adding product groups.
constexpr int32_t kProductGroupsReserve = 64;

// Each character passes through the encoding, so a line end takes 2 bytes in the single-byte
// encodings and 4 in UTF-16LE.
void put_ascii(bbe_OutStream_abs* file, int32_t encoding, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) brz9_co_info::put_export_char(file, kEnglish, encoding, *p);
}

// Gives an empty text in place of null, so callers can compare it or read its first character
// without a test.
const char* simple_text(SimpleValue* atom) {
  const char* text = atom->get_value(nullptr);
  return text != nullptr ? text : "";
}

// The contact that fields 9 to 11 show: the first whose title type is "Default" (or none), else
// the first whose type is "ContPerson"; null when neither exists.
zeq_ONE_CONTACT* export_contact(zeq_company* record) {
  zeq_company_Contacts* contacts = record->Contacts;
  zeq_ONE_CONTACT* person = nullptr;
  for (int32_t i = 0; i <= contacts->last_index(); ++i) {
    auto* contact = static_cast<zeq_ONE_CONTACT*>(contacts->item(i));
    if (contact == nullptr) continue;
    const char* type = simple_text(contact->Titul.Type);
    // Ends the search at once, even when a "ContPerson" was met earlier; that one is only
    // remembered and used after the whole list has been seen.
    if (*type == '\0' || std::strcmp(type, "Default") == 0) return contact;
    if (person == nullptr && std::strcmp(type, "ContPerson") == 0) person = contact;
  }
  return person;
}

// put_export_char of n bytes (a double quote as an apostrophe with `replace`), handed on in
// chunks rather than byte by byte.
void put_export_bytes(bbe_OutStream_abs* file, uint8_t language, int32_t encoding, const char* text,
                      size_t n, bool replace) {
  // Has to accept the same encodings as put_export_char, which writes nothing for other numbers;
  // otherwise a text could appear without its quote marks or separators.
  if (encoding < 1 || encoding > 3) return;
  char chunk[1024];
  size_t used = 0;
  for (size_t i = 0; i < n; ++i) {
    // One byte replaces one byte, so the length measured by export_text stays right, and no quote
    // mark inside the text can be taken for the closing one.
    const char c = (replace && text[i] == '"') ? '\'' : text[i];
    const uint8_t byte = static_cast<uint8_t>(c);
    if (encoding == 1) {
      chunk[used++] = c;
    } else if (encoding == kUtf16) {
      const uint16_t unit = ChrToUnicode(byte, language);
      chunk[used++] = static_cast<char>(unit & 0xFF);
      chunk[used++] = static_cast<char>(unit >> 8);
    } else {
      chunk[used++] = static_cast<char>(ChrAnsiToOem(byte, language));
    }
    // Hands the chunk on when fewer than 2 bytes are free, since the next character may need 2.
    // Single-byte text goes out at 1,023 bytes, UTF-16LE at 1,024, which is 512 whole units.
    if (used + 2 > sizeof chunk) {
      file->put_bytes(chunk, used);
      used = 0;
    }
  }
  if (used > 0) file->put_bytes(chunk, used);
}

}  // namespace

void brz9_co_info::put_export_char(bbe_OutStream_abs* file, uint8_t language, int32_t encoding,
                                   char c) {
  const uint8_t byte = static_cast<uint8_t>(c);
  switch (encoding) {
    case 1:
      file->put(c);
      break;
    case 2: {
      const uint16_t unit = ChrToUnicode(byte, language);
      file->put(static_cast<char>(unit & 0xFF));
      file->put(static_cast<char>(unit >> 8));
      break;
    }
    case 3:
      file->put(static_cast<char>(ChrAnsiToOem(byte, language)));
      break;
    default:
      break;
  }
}

// Returns the bytes written less 1, so -1 for an empty or null text. The count is taken after
// transliteration but before encoding, and leaves out the quote marks. With maximum 10, an
// unquoted text passes up to 11 bytes and returns at most 10; a quoted one has its maximum lowered
// to 8, passes up to 9 and returns at most 8. In UTF-16LE those 11 bytes become 22 in the file.
int32_t brz9_co_info::export_text(bbe_OutStream_abs* file, uint8_t export_language,
                                  uint8_t text_language, int32_t encoding, bool quote,
                                  bool replace, int32_t maximum, int32_t /*field*/,
                                  const char* text) {
  if (quote) {
    put_export_char(file, kEnglish, encoding, '"');
    // A maximum below 2 leaves no room for text between the quote marks.
    maximum = std::max(maximum - 2, -1);
  }
  const char* bytes = text != nullptr ? text : "";
  uint8_t language = export_language;
  // A text language of 0 counts as the export's own, so such a text is never transliterated.
  if (text_language != export_language && text_language != 0) {
    if (encoding == kUtf16) {
      language = text_language;
    } else {
      // The buffer is made for the first text that needs it and reused; its content lasts until
      // the next such text, which is enough because the bytes are written below. Converting before
      // the cut means that the maximum counts Latin letters, not the original ones.
      if (!translit_) translit_ = std::make_unique<char[]>(kCoInfoTranslitSize);
      Transliterate(translit_.get(), kCoInfoTranslitSize, bytes, text_language, 0);
      bytes = translit_.get();
    }
  }
  // Widened to 64 bits before adding 1, so a maximum of INT32_MAX cannot overflow. A quoted
  // maximum of 0 or 1 has become -1 and gives limit 0, hence no text; a quoted maximum of 2 still
  // lets 1 byte through.
  const int64_t limit = static_cast<int64_t>(maximum) + 1;
  const size_t length = limit > 0 ? strnlen(bytes, static_cast<size_t>(std::min<int64_t>(limit, INT32_MAX))) : 0;
  put_export_bytes(file, language, encoding, bytes, length, replace);
  const int32_t written = static_cast<int32_t>(length);
  if (quote) put_export_char(file, kEnglish, encoding, '"');
  return written - 1;
}

// The text and its language are reset first, so an unknown field number or a missing contact
// leaves an empty text in the export language. Fields 14 and 26 have no case here because
// export_field streams them through their own writers.
bool brz9_co_info::export_field_text(int32_t field, uint8_t export_language, uint8_t* language,
                                     std::string* out) {
  out->clear();
  *language = export_language;
  zeq_company* r = company();
  zeq_company_Place* place = r->Place;
  auto ml = [&](MLangValue* atom) { return ml_text(atom, language, out); };
  // These values carry no language of their own: *language stays the export's, and export_text
  // writes them without transliteration.
  auto simple = [&](SimpleValue* atom) {
    out->assign(simple_text(atom));
    return !out->empty();
  };
  switch (field) {
    case 0: return ml(r->Name);
    case 1: return ml(r->LegForm->Name);
    case 2: return simple(r->Found);
    case 3: return simple(place->PostCode);
    case 4: return ml(place->ViewRow);
    case 5: return ml(place->Dirmail) || ml(place->ViewRow);
    case 6: return simple(r->Telex);
    case 7: return simple(r->Email);
    case 8: return simple(r->WWW);
    case 9:
    case 10:
    case 11: {
      // Each of the three fields makes this choice again by the same rule, so the name, title and
      // calls of a row belong to one contact.
      zeq_ONE_CONTACT* contact = export_contact(r);
      if (contact == nullptr) return false;
      if (field == 9) return ml(&contact->Name);
      if (field == 10) return ml(contact->Titul.Name);
      *language = kRussian;
      calls_display_text(&contact->CallsRow, language, out, this, calls_email_plain);
      return !out->empty();
    }
    case 12: return phone_numbers(export_language, out);
    case 13: return fax_numbers(export_language, out);
    case 15: return ml(r->Empl->ViewRow);
    case 16: return ml(r->Capital->ViewRow);
    case 17: return ml(r->Turn->ViewRow);
    case 18: return ml(r->Brances);
    case 19: return ml(r->MemberOf);
    case 20: return ml(r->ParentCo);
    case 21: {
      // The joined text can carry only one language: the export zone's when there is one, else the
      // import zone's. The import lookup therefore works on its own variable. Zones A and B give
      // "export: A; import: B"; B alone gives "import: B".
      std::string exports, imports;
      uint8_t import_language = export_language;
      const bool has_export = ml_text(r->ExportZone, language, &exports);
      const bool has_import = ml_text(r->ImportZone, &import_language, &imports);
      if (has_export) *out = "export: " + exports;
      if (has_export && has_import) out->append("; ");
      if (has_import) out->append("import: " + imports);
      if (!has_export) *language = import_language;
      return !out->empty();
    }
    case 22: return ml(r->OfficeHours);
    case 23: return ml(r->TradeNames);
    case 24: return r->banks_text(language, out, value_language(export_language));
    case 25: return ml(r->Descr);
    case 28: return ml(r->NatOfBusiness);
    case 29: return simple(r->INN) || simple(r->CompanyCode);
    case 30: return ml(r->QuolityAss);
    case 31: return ml(r->Representatives);
    case 32: return ml(r->EstablishedBy);
    case 33: return ml(r->Partners);
    case 34: return ml(r->UnstruNote);
    default: return false;
  }
}

bool brz9_co_info::export_contacts(bbe_OutStream_abs* file, uint8_t export_language,
                                   int32_t encoding, bool quote) {
  // The flag belongs to the object, so it is set before the first contact is fetched and cleared
  // after the last; a return added in between would leave it on for later calls.
  export_mode_ = true;
  if (quote) put_export_char(file, kEnglish, encoding, '"');
  std::string name, title, calls;
  uint8_t name_language = export_language, title_language = export_language,
          calls_language = export_language;
  bool more = first_contact(&name_language, &name, &title_language, &title, &calls_language,
                            &calls);
  while (more) {
    // One pair of quote marks encloses all contacts, so quote is false here and only the
    // replacement of inner quote marks follows the setting. No maximum applies. A contact with
    // name A, no title and calls B comes out as A, two blanks, B and a blank.
    export_text(file, export_language, name_language, encoding, false, quote, kNoLimit, 14,
                name.c_str());
    if (!name.empty()) put_export_char(file, kEnglish, encoding, ' ');
    export_text(file, export_language, title_language, encoding, false, quote, kNoLimit, 14,
                title.c_str());
    if (!name.empty() || !title.empty()) put_export_char(file, kEnglish, encoding, ' ');
    export_text(file, export_language, calls_language, encoding, false, quote, kNoLimit, 14,
                calls.c_str());
    put_export_char(file, kEnglish, encoding, ' ');
    // The languages go in as wanted and come back as found; without this reset, one contact's
    // language would be the wanted one for the next.
    name_language = title_language = calls_language = export_language;
    more = next_contact(&name_language, &name, &title_language, &title, &calls_language, &calls);
  }
  if (quote) put_export_char(file, kEnglish, encoding, '"');
  export_mode_ = false;
  return true;
}

void brz9_co_info::export_products(bbe_OutStream_abs* file, uint8_t export_language,
                                   int32_t encoding, bool quote, int32_t maximum) {
  // With less room than the reserve, every name is cut to what is left of the maximum.
  const bool small = maximum < kProductGroupsReserve;
  const int32_t room = small ? std::max(maximum - (quote ? 2 : 0), 0) : 0;
  int32_t count = 0;
  bool any = false;
  co_product_line line;
  for (bool more = first_product(&line); more; more = next_product(&line)) {
    // Only group lines are named. An item still counts, through the group line that
    // product_lines_build adds for it.
    if (line.level != '5') continue;
    // A name needs room for at least 1 byte and the blank after it.
    if (small && room - count < 2) break;
    if (!any && quote) put_export_char(file, kEnglish, encoding, '"');
    any = true;
    uint8_t language = export_language;
    std::string name;
    product_name(line, &language, &name);
    // export_text passes limit + 1 bytes and the blank takes 1 more, hence the 2. Quoted with
    // maximum 20, room is 18 and the first limit 16: a long name writes 17 bytes and a blank,
    // count reaches 18 and the loop ends, 20 bytes with the quote marks.
    const int32_t limit = small ? room - count - 2 : kNoLimit;
    count += export_text(file, export_language, language, encoding, false, quote, limit, 26,
                         name.c_str()) + 1;
    put_export_char(file, kEnglish, encoding, ' ');
    ++count;
    // Tested after a whole name, as names are not cut on this path. With maximum 255, no further
    // group is started once count passes 191.
    if (!small && count > maximum - kProductGroupsReserve) break;
  }
  if (any) {
    if (quote) put_export_char(file, kEnglish, encoding, '"');
    return;
  }
  // Reached when no group was written, also when the room was below 2: the field still appears,
  // empty, with its quote marks if quoted.
  export_text(file, export_language, export_language, encoding, quote, quote, maximum, 26, "");
}

void brz9_co_info::export_field(bbe_OutStream_abs* file, uint8_t export_language,
                                int32_t encoding, bool quote, int32_t maximum, int32_t field) {
  // Fields 0 and 1, the name and legal form, need only a loaded company; the rest need permission
  // for details as well.
  const bool shown = loaded_ && (field <= 1 || may_show_details());
  if (shown && field == 14) {
    export_contacts(file, export_language, encoding, quote);
    return;
  }
  if (shown && field == 26) {
    export_products(file, export_language, encoding, quote, maximum);
    return;
  }
  // A field that may not be shown arrives here with an empty text and is written all the same, so
  // the later columns of the row keep their places.
  std::string text;
  uint8_t language = export_language;
  if (shown) export_field_text(field, export_language, &language, &text);
  export_text(file, export_language, language, encoding, quote, quote, maximum, field,
              text.c_str());
}

void brz9_co_info::export_caption(bbe_OutStream_abs* file, uint8_t export_language,
                                  int32_t encoding, int32_t field) {
  uint8_t language = export_language;
  std::string caption;
  if (host_ != nullptr) host_->field_caption(field, &language, &caption);
  export_text(file, export_language, language, encoding, false, false, kNoLimit, field,
              caption.c_str());
}

// last_index is inclusive: separators stand between fields and the line end follows the last one.
// With -1 nothing is written, not even a line end.
void brz9_co_info::export_header_row(bbe_OutStream_abs* file, uint8_t export_language,
                                     int32_t encoding, char separator, const int32_t* fields,
                                     int32_t last_index) {
  for (int32_t i = 0; i <= last_index; ++i) {
    export_caption(file, export_language, encoding, fields[i]);
    if (i < last_index) {
      put_export_char(file, kEnglish, encoding, separator);
    } else {
      put_ascii(file, encoding, "\r\n");
    }
  }
}

// Lines up with export_header_row only when both get the same fields, last_index and separator.
bool brz9_co_info::export_row(bbe_OutStream_abs* file, uint8_t export_language, int32_t encoding,
                              bool quote, int32_t maximum, char separator, const int32_t* fields,
                              int32_t last_index) {
  for (int32_t i = 0; i <= last_index; ++i) {
    export_field(file, export_language, encoding, quote, maximum, fields[i]);
    if (i < last_index) {
      put_export_char(file, kEnglish, encoding, separator);
    } else {
      put_ascii(file, encoding, "\r\n");
    }
  }
  return false;
}

void brz9_co_info::export_vertical(bbe_OutStream_abs* file, uint8_t export_language,
                                   int32_t encoding, bool quote, int32_t maximum, char separator,
                                   const int32_t* fields, int32_t last_index) {
  // Every field gets a line of its own, the last one included. Captions stay unquoted even when
  // the values are quoted.
  for (int32_t i = 0; i <= last_index; ++i) {
    export_caption(file, export_language, encoding, fields[i]);
    put_export_char(file, kEnglish, encoding, separator);
    export_field(file, export_language, encoding, quote, maximum, fields[i]);
    put_ascii(file, encoding, "\r\n");
  }
}
