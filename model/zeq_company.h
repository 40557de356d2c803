// zeq_company: one company of a directory database in memory, the block "Cmp" of the bracketed
// tree format with one atom per field, in the fixed order in which a record is written. Also the
// company status names and the 32-byte key copy.
//
// Reading a company (the record is the reader and its first receiver):
//   company.reset();                       // store emptied, then every atom cleared
//   stream.set_position({container, offset});
//   bool ok = company.parse(&stream);      // exactly one tree; errors are logged
// Writing it:
//   int32_t n = company.write_record(&out, header_or_null, text_form);   // -1 on a failed byte
// Filling it: the named atom pointers with the value operations of model/atom.h, and the
// add_contact / add_bank / add_prod items of the lists.
//
// ML fields hold one text per language (MLangAtom::lookup); S(n) fields keep n-1 characters
// (longer texts are cut); S fields keep their text in the store.
#ifndef BRZ_MODEL_ZEQ_COMPANY_H_
#define BRZ_MODEL_ZEQ_COMPANY_H_

#include <cstdint>
#include <memory>
#include <string>

#include "model/bbe_block.h"
#include "model/zeq_company_parts.h"

class bbe_OutStream_abs;
class zeq_company_decoder;

// Capacity of the company's part list.
inline constexpr int32_t kCompanyParts = 128;

class zeq_company : public bbe_block {
 public:
  // Builds the whole tree over the environment (not owned).
  explicit zeq_company(atoms_environment_abs* environment);
  // Deletes every atom.
  ~zeq_company() override;

  // The environment's reset, then clear of every part: every field and list empty.
  void reset();
  // No byte of a record is taken as a blank beyond the reader's own rule.
  bool skip_char(char c) final;
  // The Banks text in *language (lookup with the fallback; *language becomes the language used)
  // into out, the empty text when there is none; answers whether it is not empty.
  bool banks_text(uint8_t* language, std::string* out, uint8_t fallback);
  // Writes the record as one tree "Cmp" (parts in order, empty ones left out); answers the bytes
  // written, -1 when the stream refused a byte.
  int32_t write_record(bbe_OutStream_abs* out, const char* header, bool text_form);
  // The one-pass decoder of the binary form over this record (model/zeq_company_decoder.h),
  // made on first use.
  zeq_company_decoder* decoder();

  zeq_company_Sign* Sign;
  SimpleValue* Status;       // S(4)
  SimpleValue* State;        // S(16), a status name
  SimpleValue* ImageType;    // S(16)
  SimpleValue* Weight;       // S(16)
  SimpleValue* Level;        // S(4)
  SimpleValue* NatLang;      // S(4), short name of the record's own data language
  SimpleValue* RegCo;        // S(256)
  SimpleValue* INN;          // S(32), tax number
  SimpleValue* CompanyCode;  // S(32)
  MLangValue* Name;
  zeq_company_LegForm* LegForm;
  SimpleValue* LegFrmPrnRu;  // S(4), "T": short legal form after the name in Russian
  SimpleValue* LegFrmPrnTr;  // S(4), "T": the same in the other languages
  SimpleValue* LegFrmID;     // S(16)
  MLangValue* OfficyalName;
  SimpleValue* Found;  // S(16), founding date text
  zeq_company_Place* Place;
  zeq_company_Contacts* Contacts;
  SimpleValue* Telex;  // S
  MLangValue* TeleType;
  SimpleValue* Email;  // S
  SimpleValue* WWW;    // S, separated by ";" or ","
  zeq_company_Empl* Empl;
  zeq_company_Capital* Capital;
  zeq_company_Turn* Turn;
  MLangValue* QuolityAss;
  MLangValue* Representatives;
  MLangValue* EstablishedBy;
  MLangValue* Partners;
  MLangValue* Brances;
  MLangValue* MemberOf;
  MLangValue* ParentCo;
  MLangValue* ExportImport;
  MLangValue* ExportZone;
  MLangValue* ImportZone;
  MLangValue* OfficeHours;
  MLangValue* TradeNames;
  MLangValue* NatOfBusiness;
  MLangValue* Descr;
  MLangValue* UnstruNote;
  zeq_company_Banks* BanksSt;
  MLangValue* Banks;
  SimpleValue* LastDate;    // S(16)
  SimpleValue* InputDate;   // S(16)
  SimpleValue* InfoSource;  // S(64)
  MLangValue* Note;
  zeq_company_Prod* Prod;

 private:
  std::unique_ptr<zeq_company_decoder> decoder_;
};

// The name of a company status: with detail, 0 "OK", 1 "TmpStop", 2 "UnFuction",
// 3 "NoConnection", 4 "AddrChanged", 5 "DoNotPrint", 6 "ExtAdvert", 7 "Refusal", 8 "!Twin",
// 9 "UUpdated", 100 "SetFree", others "Removed"; without, 0 "OK" and others "Removed".
const char* company_status_name(uint16_t code, bool detail);

// Copies at most 31 characters of the text into a 32-byte field and fills the rest with zeros.
void copy_key31(char* field, const char* text);

#endif  // BRZ_MODEL_ZEQ_COMPANY_H_
