// zeq_company: the fields of a company record in their written order, the status names and the
// 32-byte key copy.
#include "model/zeq_company.h"

#include <cstring>

#include "model/bracketed_tree.h"
#include "model/zeq_company_decoder.h"

namespace {

// Adds the atom to the part list and answers it.
template <class Atom>
Atom* Part(atoms_array* parts, Atom* atom) {
  // The position given here is what the decoder keeps in its plan for a tag and later passes to
  // parts()->item(), so the order of the Part calls fixes both the written order and those
  // indexes.
  parts->add_atom(atom);
  return atom;
}

}  // namespace

zeq_company::zeq_company(atoms_environment_abs* e) : bbe_block(e, "Cmp", kCompanyParts) {
  atoms_array* p = parts();
  // Sign must stay the first part: decode_sign answers not_handled unless its tag maps to index 0.
  // The 48 parts added here must also stay within kCompanyParts (128).
  Sign = Part(p, new zeq_company_Sign(e));
  Status = Part(p, new SimpleValue(e, "Status", 4));
  State = Part(p, new SimpleValue(e, "State", 16));
  ImageType = Part(p, new SimpleValue(e, "ImageType", 16));
  Weight = Part(p, new SimpleValue(e, "Weight", 16));
  Level = Part(p, new SimpleValue(e, "Level", 4));
  NatLang = Part(p, new SimpleValue(e, "NatLang", 4));
  RegCo = Part(p, new SimpleValue(e, "RegCo", 256));
  INN = Part(p, new SimpleValue(e, "INN", 32));
  CompanyCode = Part(p, new SimpleValue(e, "CompanyCode", 32));
  Name = Part(p, new MLangValue(e, "Name", false));
  LegForm = Part(p, new zeq_company_LegForm(e));
  LegFrmPrnRu = Part(p, new SimpleValue(e, "LegFrmPrnRu", 4));
  LegFrmPrnTr = Part(p, new SimpleValue(e, "LegFrmPrnTr", 4));
  LegFrmID = Part(p, new SimpleValue(e, "LegFrmID", 16));
  OfficyalName = Part(p, new MLangValue(e, "OfficyalName", false));
  Found = Part(p, new SimpleValue(e, "Found", 16));
  Place = Part(p, new zeq_company_Place(e));
  Contacts = Part(p, new zeq_company_Contacts(e));
  Telex = Part(p, new SimpleValue(e, "Telex"));
  TeleType = Part(p, new MLangValue(e, "TeleType", false));
  Email = Part(p, new SimpleValue(e, "Email"));
  WWW = Part(p, new SimpleValue(e, "WWW"));
  Empl = Part(p, new zeq_company_Empl(e));
  Capital = Part(p, new zeq_company_Capital(e));
  Turn = Part(p, new zeq_company_Turn(e));
  QuolityAss = Part(p, new MLangValue(e, "QuolityAss", false));
  Representatives = Part(p, new MLangValue(e, "Representatives", false));
  EstablishedBy = Part(p, new MLangValue(e, "EstablishedBy", false));
  Partners = Part(p, new MLangValue(e, "Partners", false));
  Brances = Part(p, new MLangValue(e, "Brances", false));
  MemberOf = Part(p, new MLangValue(e, "MemberOf", false));
  ParentCo = Part(p, new MLangValue(e, "ParentCo", false));
  ExportImport = Part(p, new MLangValue(e, "ExportImport", false));
  ExportZone = Part(p, new MLangValue(e, "ExportZone", false));
  ImportZone = Part(p, new MLangValue(e, "ImportZone", false));
  OfficeHours = Part(p, new MLangValue(e, "OfficeHours", false));
  TradeNames = Part(p, new MLangValue(e, "TradeNames", false));
  NatOfBusiness = Part(p, new MLangValue(e, "NatOfBusiness", false));
  Descr = Part(p, new MLangValue(e, "Descr", false));
  UnstruNote = Part(p, new MLangValue(e, "UnstruNote", false));
  BanksSt = Part(p, new zeq_company_Banks(e));
  Banks = Part(p, new MLangValue(e, "Banks", false));
  LastDate = Part(p, new SimpleValue(e, "LastDate", 16));
  InputDate = Part(p, new SimpleValue(e, "InputDate", 16));
  InfoSource = Part(p, new SimpleValue(e, "InfoSource", 64));
  Note = Part(p, new MLangValue(e, "Note", false));
  Prod = Part(p, new zeq_company_Prod(e));
  skip_no_char();
}

// The decoder's cursor has the blank rule built in and doesn't ask this method, so answering true
// for some byte would make the two ways of reading differ.
bool zeq_company::skip_char(char /*c*/) {
  return false;
}

zeq_company::~zeq_company() {
  // The decoder works on this record's atoms, so it goes before they are deleted.
  decoder_.reset();
  atoms_array* p = parts();
  // last_index() is the index of the last part itself, hence the inclusive bound.
  for (int32_t i = 0; i <= p->last_index(); ++i) delete p->item(i);
}

// Needed between two tries at one record: a decode that stops midway leaves the fields and list
// items it has already stored, and the next try would add its list items after them.
void zeq_company::reset() {
  if (environment() != nullptr) environment()->reset();
  clear_atoms();
}

bool zeq_company::banks_text(uint8_t* language, std::string* out, uint8_t fallback) {
  const char* text = Banks->lookup(language, fallback, nullptr);
  // Assigning a null pointer to a std::string is undefined, so a missing text becomes the empty
  // one first.
  out->assign(text == nullptr ? "" : text);
  return !out->empty();
}

int32_t zeq_company::write_record(bbe_OutStream_abs* out, const char* header, bool text_form) {
  // The parts are gathered under a temporary root first; write_tree then sends the finished tree
  // to the stream.
  bbe_out root(block_name(), environment());
  parts()->write_items(&root);
  return bbe_out::write_tree(&root, out, header, text_form);
}

zeq_company_decoder* zeq_company::decoder() {
  // Kept for the record's life, so the plans the decoder builds on first use serve later reads
  // too.
  if (!decoder_) decoder_ = std::make_unique<zeq_company_decoder>(this);
  return decoder_.get();
}

const char* company_status_name(uint16_t code, bool detail) {
  if (code == 0) return "OK";
  if (!detail) return "Removed";
  static const char* const kNames[] = {"OK",          "TmpStop",    "UnFuction", "NoConnection",
                                       "AddrChanged", "DoNotPrint", "ExtAdvert", "Refusal",
                                       "!Twin",       "UUpdated"};
  // The code is unsigned, so one bound is enough: 8 gives "!Twin", while 10 falls through to
  // "Removed".
  if (code <= 9) return kNames[code];
  if (code == 100) return "SetFree";
  return "Removed";
}

void copy_key31(char* field, const char* text) {
  // Zeroing all 32 bytes first leaves an empty key for a null text and ends every key with a zero:
  // of 40 characters 31 are copied and byte 31 stays zero.
  std::memset(field, 0, 32);
  if (text == nullptr) return;
  size_t n = std::strlen(text);
  if (n > 31) n = 31;
  std::memcpy(field, text, n);
}
