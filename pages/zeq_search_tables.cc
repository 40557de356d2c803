// The tables of search types, field searches, search zones and company fields, and their captions.
#include "pages/zeq_search_tables.h"

#include <cstring>
#include <iterator>

namespace {

// Answers lookups over constant tables. Search types are found by a linear scan on code or key,
// while company fields are addressed by position in two parallel arrays, one of keys and one of
// captions. Unknown input comes back as -1, null, 0, false, an empty list or an error caption. The
// lists handed out by reference are built once, on first use, and then shared by later callers.
struct search_type {
  int32_t code;
  const char* key;
  // Where set, it is a single bit that no other row shares. It can't be worked out from the code:
  // 17 has 4 but 18 has 16.
  uint32_t field_bit;  // 0: no field search
  bool language0;      // the field search keys its words in language 0
  BuiltInText long_caption;
  BuiltInText short_caption;  // id null: the long caption serves
};

constexpr BuiltInText kNone{nullptr, nullptr};

// Codes 2 and 16 have no row, so a code can't serve as an index here. Row order is also the order
// in which zeq_search_type_codes and zeq_caption_texts list their entries.
const search_type kSearchTypes[] = {
    {-1, "--", 0, false, kNone, kNone},
    {1, "co_Full", 0, false, {"zsm_l1", "по всем данным"}, kNone},
    {3, "PS", 0x800000, false, {"zsm_l3", "по товару, услуге"}, {"zsm_s3", "товар, услуга"}},
    {4, "GEO", 0, false, {"zsm_l4", "по расположению"}, {"zsm_s4", "расположение"}},
    {5, "EST", 0, false, {"zsm_l5", "по году основания"}, {"zsm_s5", "год основания"}},
    {6, "EMPL", 0, false, {"zsm_l6", "по численности"}, {"zsm_s6", "численность"}},
    {7, "TURN", 0, false, {"zsm_l7", "по годовому обороту"}, {"zsm_s7", "годовой оборот"}},
    {8, "CPTL", 0, false, {"zsm_l8", "по уставному капиталу"}, {"zsm_s8", "уставный капитал"}},
    {9, "all_EXP", 0, false, {"zsm_l9", "все экспортеры"}, kNone},
    {10, "all_IMP", 0, false, {"zsm_l10", "все импортеры"}, kNone},
    {11, "all_EML", 0, false, {"zsm_l11", "все с E-mail"}, kNone},
    {12, "all_WWW", 0, false, {"zsm_l12", "все с WWW"}, kNone},
    {13, "all_FAX", 0, false, {"zsm_l13", "все с факсами"}, kNone},
    {14, "CompName", 1, false, {"zsm_l14", "по названию"}, {"zsm_s14", "название"}},
    {15, "TradeNames", 2, false, {"zsm_l15", "по Т.М."}, {"zsm_s15", "Т.М."}},
    {17, "NatOfBusDescr", 4, false, {"zsm_l17", "по деятельности"}, {"zsm_s17", "деятельность"}},
    {18, "Banks", 16, false, {"zsm_l18", "по банку"}, {"zsm_s18", "банк"}},
    {19, "Brances", 32, false, {"zsm_l19", "по филиалу"}, {"zsm_s19", "филиал"}},
    {20, "MemberOf", 64, false, {"zsm_l20", "по ассоциации"}, {"zsm_s20", "ассоциация"}},
    {21, "ParentCo", 128, false, {"zsm_l21", "по головной компании."}, {"zsm_s21", "головная компания"}},
    {22, "Export", 256, false, {"zsm_l22", "по зоне экспорта"}, {"zsm_s22", "зона экспорта"}},
    {23, "Import", 512, false, {"zsm_l23", "по зоне импорта"}, {"zsm_s23", "зона импорта"}},
    {24, "QuolityAss", 1024, false, {"zsm_l24", "по стандартам кач-ва"}, {"zsm_s24", "стандарты качества"}},
    {25, "Representatives", 2048, false, {"zsm_l25", "по представительствам"}, {"zsm_s25", "представительства"}},
    {26, "Partners", 4096, false, {"zsm_l26", "по партнерам"}, {"zsm_s26", "партнеры"}},
    {27, "Address", 8192, false, {"zsm_l27", "по адресу"}, {"zsm_s27", "адрес"}},
    {28, "PostCode", 0x4000, true, {"zsm_l28", "по почтовому индексу"}, {"zsm_s28", "почтовый индекс"}},
    {29, "Phone", 0x8000, true, {"zsm_l29", "по телефону"}, {"zsm_s29", "телефон"}},
    {30, "ChiefName", 0x10000, false, {"zsm_l30", "по руководителю"}, {"zsm_s30", "руководитель"}},
    {31, "Telex", 0x20000, true, {"zsm_l31", "по телексу"}, {"zsm_s31", "телекс"}},
    {32, "TeleType", 0x40000, false, {"zsm_l32", "по телетайпу"}, {"zsm_s32", "телетайп"}},
    {33, "Email", 0x80000, true, {"zsm_l33", "по E-mail адресу"}, {"zsm_s33", "E-mail адрес"}},
    {34, "WWW", 0x100000, true, {"zsm_l34", "по WWW адресу"}, {"zsm_s34", "WWW адрес"}},
};

// The position is the field's code, so a key inserted in the middle would renumber those after it
// and part them from their captions: eml is at 7, as is its caption in kFieldCaptions.
const char* const kFieldKeys[] = {
    "nm",    "lgf",  "esty",  "pscod", "adr",  "dm",   "tlx",    "eml",    "www",
    "chnm",  "chttl", "chphn", "phns", "fxx",  "execs", "empl",  "cptl",   "trn",
    "brnc",  "mmbr", "parnt", "expomp", "hours", "trdnm", "bnks", "dscr",  "ps",
    "npd",   "bus",  "code",  "qq",    "rpr",  "estby", "partn", "unstr",
};
constexpr int32_t kFieldCount = static_cast<int32_t>(sizeof kFieldKeys / sizeof kFieldKeys[0]);

// Runs three entries past kFieldKeys: 35 to 37 have a caption but no key.
const BuiltInText kFieldCaptions[] = {
    {"zfc_0", "Название компании"},    {"zfc_1", "Орг.-правовая форма"},
    {"zfc_2", "Год основания"},        {"zfc_3", "Почтовый индекс"},
    {"zfc_4", "Адрес"},                {"zfc_5", "Адрес для писем"},
    {"zfc_6", "Телекс"},               {"zfc_7", "E-mail"},
    {"zfc_8", "WWW адрес"},            {"zfc_9", "Руководитель"},
    {"zfc_10", "Должн. руководителя"}, {"zfc_11", "Телефон руководителя"},
    {"zfc_12", "Телефоны"},            {"zfc_13", "Факсы"},
    {"zfc_14", "Руководство"},         {"zfc_15", "Числ. работающих"},
    {"zfc_16", "Уставной капитал"},    {"zfc_17", "Годовой оборот"},
    {"zfc_18", "Подразделения"},       {"zfc_19", "Явл. членом"},
    {"zfc_20", "Головное пр."},        {"zfc_21", "Import/Export"},
    {"zfc_22", "Часы работы"},         {"zfc_23", "Торговые имена"},
    {"zfc_24", "Обслуживающий банк"},  {"zfc_25", "Доп. информация"},
    {"zfc_26", "Товары и услуги"},     {"zfc_27", "Примечание"},
    {"zfc_28", "Деятельность"},        {"zfc_29", "Код компании"},
    {"zfc_30", "Стандарт к-ва"},       {"zfc_31", "Представительства"},
    {"zfc_32", "Основатель"},          {"zfc_33", "Партнеры"},
    {"zfc_34", "Описание"},            {"zfc_35", "country"},
    {"zfc_36", "region"},              {"zfc_37", "locality"},
};

constexpr char kNoMode[] = "-----------";
constexpr char kNoCaption[] = "Error!";

// Null means no such row; otherwise the pointer leads into the static table and is not the
// caller's to free.
const search_type* type_of(int32_t code) {
  for (const search_type& type : kSearchTypes) {
    if (type.code == code) return &type;
  }
  return nullptr;
}

}  // namespace

const std::vector<int32_t>& zeq_search_type_codes() {
  // The initializer runs once even when threads race for the first call, and later calls return
  // the same vector.
  static const std::vector<int32_t> codes = [] {
    std::vector<int32_t> all;
    for (const search_type& type : kSearchTypes) all.push_back(type.code);
    return all;
  }();
  return codes;
}

const std::vector<int32_t>& zeq_field_codes() {
  static const std::vector<int32_t> codes = [] {
    std::vector<int32_t> all;
    // Counts by kFieldCount, so a key added to kFieldKeys shows up here too, while the
    // caption-only numbers stay out.
    for (int32_t code = 0; code < kFieldCount; ++code) all.push_back(code);
    return all;
  }();
  return codes;
}

int32_t zeq_search_type_code(const char* key) {
  if (key == nullptr) return -1;
  // The comparison minds case, so co_full is not found. -1 is also the code of the "--" row, so
  // the result alone doesn't tell that key from an unknown one.
  for (const search_type& type : kSearchTypes) {
    if (std::strcmp(type.key, key) == 0) return type.code;
  }
  return -1;
}

const char* zeq_search_type_key(int32_t code) {
  const search_type* type = type_of(code);
  return type != nullptr ? type->key : nullptr;
}

const std::vector<int32_t>& zeq_zone_search_types(int32_t zone) {
  // Indexed by zone; the empty entry 0 also serves every number outside 1 to 4. The constructor of
  // zeq_search_fields picks from the same four sets, so a change here needs the same change there.
  static const std::vector<int32_t> zones[] = {
      {},
      {14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34},
      {6, 7, 8},
      {9, 10},
      {11, 12, 13},
  };
  return zone >= 1 && zone <= 4 ? zones[zone] : zones[0];
}

uint32_t zeq_field_search_bit(int32_t type) {
  const search_type* found = type_of(type);
  // 0 comes back both for an unknown type and for a known one without a bit, such as 6.
  return found != nullptr ? found->field_bit : 0;
}

bool zeq_field_search_language0(int32_t type) {
  const search_type* found = type_of(type);
  return found != nullptr && found->language0;
}

const char* zeq_field_key(int32_t code) {
  return code >= 0 && code < kFieldCount ? kFieldKeys[code] : nullptr;
}

int32_t zeq_field_code(const char* key) {
  if (key == nullptr) return -1;
  for (int32_t code = 0; code < kFieldCount; ++code) {
    if (std::strcmp(kFieldKeys[code], key) == 0) return code;
  }
  return -1;
}

const char* zeq_default_search_mode_caption(int32_t mode, bool long_form) {
  // Has to come before the lookup: -1 does have a row, but its captions are kNone, and that null
  // text would go to BuiltInTextDefault.
  if (mode == -1) return kNoMode;
  const search_type* type = type_of(mode);
  if (type == nullptr) return kNoCaption;
  // Mode 14 gives its short caption when long_form is false; mode 9 has none, so both forms give
  // the long one.
  const BuiltInText& caption =
      !long_form && type->short_caption.id != nullptr ? type->short_caption : type->long_caption;
  return BuiltInTextDefault(caption);
}

const char* zeq_default_field_caption(int32_t field) {
  // Counts the captions instead of using kFieldCount: with 35 as the limit, fields 35 to 37 would
  // get the error text.
  constexpr int32_t count = static_cast<int32_t>(sizeof kFieldCaptions / sizeof kFieldCaptions[0]);
  return field >= 0 && field < count ? BuiltInTextDefault(kFieldCaptions[field]) : kNoCaption;
}

const std::vector<BuiltInText>& zeq_caption_texts() {
  static const std::vector<BuiltInText> texts = [] {
    // Field captions come first, then each row's long and short one: 38 + 32 + 26 = 96 texts.
    std::vector<BuiltInText> all(std::begin(kFieldCaptions), std::end(kFieldCaptions));
    for (const search_type& type : kSearchTypes) {
      // Skips kNone: row -1 adds nothing, and row 9 only its long caption.
      if (type.long_caption.id != nullptr) all.push_back(type.long_caption);
      if (type.short_caption.id != nullptr) all.push_back(type.short_caption);
    }
    return all;
  }();
  return texts;
}
