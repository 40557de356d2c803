// zeq_atoms_environment: the tag table, language codes and the value store of the records.
#include "model/atom_environment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "text/lang_names.h"
#include "text/log_file.h"

namespace {

// The order is part of the binary tree form.
constexpr const char* kTags[kAtomTagCount] = {
    "Activ",       "ActivDefCode",  "ActivID",    "Add",          "BankID",       "Banks",
    "BanksSt",     "Brances",       "Calls",      "CallsRow",     "Capital",      "Cmp",
    "Code",        "CompanyCode",   "Contacts",   "Country",      "DMLocAdr",     "DMLocID",
    "DMLocal",     "DMLocalApdx",   "DMPostCode", "Date",         "Dept",         "Descr",
    "DescrK",      "Dest",          "Dirmail",    "Edition",      "EdtSrcBase",   "Email",
    "Empl",        "EstablishedBy", "Export",     "ExportImport", "ExportZone",   "File",
    "Foreign",     "Found",         "GlobID",     "Group1",       "Group2",       "Group3",
    "ID",          "INN",           "Image",      "ImageType",    "Import",       "ImportZone",
    "InfoSource",  "InitialBase",   "InitialID",  "InputDate",    "InternalNote", "DravCode",
    "Label",       "Langs",         "LastDate",   "LegForm",      "LegFrmID",     "LegFrmPrnRu",
    "LegFrmPrnTr", "Level",         "LinkedWith", "LocAdr",       "LocAdr_P1",    "LocAdr_P2",
    "Local",       "LocalApdx",     "LocalID",    "MemberOf",     "Name",         "NameLen",
    "NatLang",     "NatOfBusiness", "Note",       "Number",       "OfficeHours",  "OfficyalName",
    "OldNames",    "Oper",          "ParentCo",   "Partners",     "PayEntr",      "Place",
    "PlaceID",     "PostCode",      "PrdSrcBase", "Private",      "Prod",         "ProdID",
    "Product",     "ProductRegNo",  "Protected",  "QuolityAss",   "Range",        "Rank",
    "Rate",        "RegCo",         "Region",     "RegionCode",   "RegionID",     "Representatives",
    "SQN",         "Sales",         "Sex",        "ShName",       "Sign",         "SrcBase",
    "SrcBaseID",   "StartDate",     "State",      "Status",       "StopDate",     "Struct",
    "TeleType",    "Telex",         "TempCode",   "Text",         "ThNote",       "TitlID",
    "Titul",       "Top",           "TopID",      "Town",         "TradeNames",   "Turn",
    "Type",        "UIC",           "UnstruNote", "Usage",        "UsageP1",      "UsageP2",
    "UsageP3",     "Value",         "Valut",      "Version",      "ViewRow",      "WWW",
    "Weight"};

constexpr char kTagCodeByte = 3;

}  // namespace

const char* atom_tag_name(int32_t index) {
  return index >= 0 && index < kAtomTagCount ? kTags[index] : nullptr;
}

int32_t atom_tag_index(const char* tag) {
  if (tag == nullptr) return -1;
  for (int32_t i = 0; i < kAtomTagCount; ++i) {
    if (std::strcmp(kTags[i], tag) == 0) return i;
  }
  return -1;
}

zeq_atoms_environment::zeq_atoms_environment(ExDataBlock* block, bool reset_now) : store_(block) {
  if (reset_now) reset();
}

zeq_atoms_environment::zeq_atoms_environment(ExDBSet* set) : set_(set) {
  if (set_ == nullptr) return;
  set_index_ = set_->OcupateBlock();
  if (set_index_ < 0) return;
  store_ = set_->Block(set_index_);
  reset();
}

zeq_atoms_environment::~zeq_atoms_environment() {
  if (set_ != nullptr && set_index_ >= 0) set_->FreeBlock(set_index_);
}

const char* zeq_atoms_environment::tag_to_code(const char* tag) {
  int32_t index = atom_tag_index(tag);
  if (index < 0) return tag;
  tag_code_[0] = kTagCodeByte;
  std::snprintf(tag_code_ + 1, sizeof tag_code_ - 1, "%u",
                static_cast<unsigned>(static_cast<uint8_t>(index)));
  return tag_code_;
}

void zeq_atoms_environment::code_to_tag(char* tag, size_t size) {
  if (tag == nullptr || tag[0] != kTagCodeByte) return;
  int32_t index = 0;
  int digits = 0;
  for (const char* p = tag + 1; *p != '\0'; ++p, ++digits) {
    if (*p < '0' || *p > '9' || digits == 3) return;
    index = index * 10 + (*p - '0');
  }
  if (digits == 0 || index >= kAtomTagCount) return;
  const char* name = kTags[index];
  if (std::strlen(name) + 1 > size) return;
  std::strcpy(tag, name);
}

uint8_t zeq_atoms_environment::lang_id(const char* name) {
  return GetLangIDByName(name);
}

const char* zeq_atoms_environment::lang_name(uint8_t language) {
  return GetLangShortName(language, lang_name_);
}

void zeq_atoms_environment::reset() {
  if (store_ != nullptr) store_->Reset(0);
}

char* zeq_atoms_environment::alloc(uint32_t n, int32_t* position) {
  *position = -1;
  if (store_ == nullptr) return nullptr;
  uint32_t page = store_->GetPageSize();
  if (n > page) {
    char line[96];
    std::snprintf(line, sizeof line, "ExDataBlock capacity overflow (%ld bytes max)!",
                  static_cast<long>(page));
    Brz_WriteToLogFile("Fatal overload!");
    Brz_WriteToLogFile(line);
    std::exit(-1);
  }
  int32_t at = store_->GetMem(n);
  if (at < 0) return nullptr;
  char* bytes = store_->JmpTo(at);
  if (bytes == nullptr) return nullptr;
  *position = at;
  return bytes;
}

char* zeq_atoms_environment::at(int32_t position) {
  return store_ == nullptr ? nullptr : store_->JmpTo(position);
}

int32_t zeq_atoms_environment::bytes_at(int32_t position) {
  if (store_ == nullptr || position < 0 || store_->JmpTo(position) == nullptr) return 0;
  uint32_t page = store_->GetPageSize();
  return static_cast<int32_t>(page - static_cast<uint32_t>(position) % page);
}
