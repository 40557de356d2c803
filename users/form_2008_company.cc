// The company questionnaire filled from a company of the database, read through the company facade.
#include <cstdio>
#include <cstring>
#include <string>

#include "model/co_info.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "model/maker_classification.h"
#include "model/phone_text.h"
#include "model/zeq_company.h"
#include "text/code_page_converter.h"
#include "text/lang_table.h"
#include "users/form_2008_data.h"

namespace {

constexpr char kNoRegion[] = "--:--";
// The separator between the name and the short legal form: no-break space, bullet, no-break space
// in Windows-1251, the characters that "&nbsp;&#149;&nbsp;" stands for.
constexpr char kNameSeparator[] = "\xA0\x95\xA0";
constexpr size_t kNameSize = 1024;

const char* text_of(SimpleValue* atom) {
  const char* text = atom != nullptr ? atom->get_value(nullptr) : nullptr;
  return text != nullptr ? text : "";
}

bool is_ascii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// The text of `language` in Windows-1251: through UTF-8, one character at a time, so that a
// character the code page has no byte for becomes "?".
std::string russian_text(const std::string& text, uint8_t language, ConvertText_abs* converter) {
  if (converter == nullptr || language == kLangRussian || language == 0 || is_ascii(text))
    return text;
  std::string utf8(text.size() * 4 + 1, '\0');
  converter->to_utf8(utf8.data(), static_cast<int32_t>(utf8.size()), text.c_str(), language);
  utf8.resize(std::strlen(utf8.c_str()));
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 1;
    while (at + length < utf8.size() &&
           (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80)
      ++length;
    const std::string piece = utf8.substr(at, length);
    char byte[8] = {};
    converter->from_utf8(byte, sizeof byte, piece.c_str(), kLangRussian);
    const bool single = byte[0] != '\0' && byte[1] == '\0' && (length == 1 || byte[0] != piece[0]);
    out.push_back(single ? byte[0] : '?');
    at += length;
  }
  return out;
}

// Writes the facade's answers into the list, recoded into Russian.
class company_filler {
 public:
  company_filler(form_2008_data* list, brz9_co_info* company, ConvertText_abs* converter)
      : list_(list), company_(company), converter_(converter) {}

  void set(const char* tag, const std::string& text, uint8_t language = 0) {
    list_->set_line(tag, russian_text(text, language, converter_));
  }
  // The phone text split into its three tags (prefix "_cnt_code", "_reg_code", "_number").
  void set_phone(const std::string& prefix, const std::string& text, uint8_t language) {
    phone_parts parts{};
    const std::string converted = russian_text(text, language, converter_);
    parse_phone(converted.c_str(), &parts);
    list_->set_line((prefix + "_cnt_code").c_str(), parts.country);
    list_->set_line((prefix + "_reg_code").c_str(), parts.area);
    list_->set_line((prefix + "_number").c_str(), parts.number);
  }
  // A multilingual field of the record in Russian (else the facade's fallback), when shown.
  void set_ml(const char* tag, MLangValue* atom, bool shown) {
    if (!shown) return;
    uint8_t language = kLangRussian;
    std::string text;
    company_->ml_text(atom, &language, &text);
    set(tag, text, language);
  }
  std::string russian(const std::string& text, uint8_t language) {
    return russian_text(text, language, converter_);
  }

 private:
  form_2008_data* list_;
  brz9_co_info* company_;
  ConvertText_abs* converter_;
};

// The region key of the company: the record's region (its code within the country when that has
// two characters, else its geography code; two characters take the country before them), else the
// region text of the address, else the region of the locality in the geography.
std::string company_region(brz9_co_info* company, brz9_geo* geography, const std::string& locality,
                           company_filler* filler) {
  zeq_company* record = company->record();
  std::string region = text_of(record->Place->RegionCode);
  if (region.size() != 2) region = text_of(record->Place->RegionID);
  if (region.size() == 2)
    region = std::string(record->Sign->Country, strnlen(record->Sign->Country, 2)) + ":" + region;
  if (region == kNoRegion) {
    uint8_t language = kLangRussian;
    std::string text;
    company->ml_text(record->Place->Region, &language, &text);
    region = filler->russian(text, language);
  }
  if ((region.empty() || region == kNoRegion) && geography != nullptr && !locality.empty()) {
    int32_t item = -1;
    char code[kGeoCodeSize + 1] = {};
    if (geography->find_by_names(&item, ("|ru]" + locality).c_str()) &&
        geography->code(code, sizeof code, item)) {
      region = std::string(code).substr(0, kGeoRegionCodeLength);
    }
  }
  return region;
}

// The first address of a web list ("," and ";" separate them), without the blanks around it.
std::string first_web_address(const std::string& list) {
  for (size_t at = 0; at <= list.size();) {
    size_t end = list.find_first_of(",;", at);
    if (end == std::string::npos) end = list.size();
    const size_t first = list.find_first_not_of(' ', at);
    if (first != std::string::npos && first < end)
      return list.substr(first, list.find_last_not_of(' ', end - 1) - first + 1);
    at = end + 1;
  }
  return "";
}

// The activity of a product line as the questionnaire's P/D marks take it.
std::string product_activity(const char* code) {
  switch (code[0]) {
    case '\0':
    case '1':
    case '2':
    case '5':
    case 'S':
      return "P";
    case '3':
    case '4':
      return "D";
    default:
      return std::string(1, code[0]);
  }
}

// The Russian name of a product line: the classification's name of a code of full depth, the
// line's own text when it has no code; empty otherwise.
std::string product_name(zeq_company_Prod_next* line, brz9_integrated_products* classification) {
  const char* code = text_of(line->DravCode);
  if (*code == '\0') {
    const char* text = line->Name->find_text(kLangRussian, nullptr);
    return text != nullptr ? text : "";
  }
  const bool full_depth = product_code_level(code) == '6';
  brz9_DraventProducts* maker =
      classification != nullptr ? classification->dravent_products() : nullptr;
  if (!full_depth || maker == nullptr) return "";
  uint8_t language = kLangRussian;
  char text[kNameSize] = {};
  if (!maker->name_by_code(text_of(line->Version), product_code_with_level(code), &language, text,
                           sizeof text) ||
      language != kLangRussian) {
    return "";
  }
  return text;
}

}  // namespace

void form_2008_data::fill_from_company(form_2008_data* list, brz9_co_info* company,
                                       brz9_integrated_products* classification,
                                       brz9_geo* geography, ConvertText_abs* converter) {
  zeq_company* record = company != nullptr && company->loaded() ? company->record() : nullptr;
  if (record == nullptr) return;
  company_filler f(list, company, converter);
  // 1. The sign.
  zeq_company_Sign* sign = record->Sign;
  f.set("cF_Sign_SrcBase",
        std::string(sign->SrcBase, strnlen(sign->SrcBase, sizeof sign->SrcBase)));
  f.set("cF_Sign_ID", std::to_string(sign->ID));
  if (sign->InitialBase[0] != '\0' && sign->InitialID != -1) {
    f.set("cF_Sign_InitialBase",
          std::string(sign->InitialBase, strnlen(sign->InitialBase, sizeof sign->InitialBase)));
    f.set("cF_Sign_InitialID", std::to_string(sign->InitialID));
  }
  // 2. Legal form (the short one, else the full one), name and locality.
  uint8_t language = kLangRussian;
  std::string text;
  if (!company->get_legal_form(&language, &text, false)) {
    language = kLangRussian;
    company->get_legal_form(&language, &text, true);
  }
  f.set("cF_leg_form", text, language);
  language = kLangRussian;
  company->get_name(&language, &text, nullptr, true, kNameSeparator);
  f.set("cF_name", text, language);
  language = kLangRussian;
  company->get_locality(&language, &text);
  const std::string locality = f.russian(text, language);
  f.set("cF_locality", locality);
  // 3. The region key.
  f.set("coRegion", company_region(company, geography, locality, &f));
  // 4. The addresses.
  zeq_company_Place* place = record->Place;
  const bool address = company->address_allowed();
  const bool details = company->may_show_details();
  if (address) f.set("cF_Cpost_code", text_of(place->PostCode));
  f.set_ml("cF_CAddress", place->LocAdr, address);
  if (details) f.set("cF_Cpost_code_DM", text_of(place->DMPostCode));
  f.set_ml("cF_CAddress_DM", place->DMLocAdr, details);
  // 5. The company's phone, fax, e-mail and web address.
  company->phone_numbers(kLangRussian, &text);
  f.set_phone("cF_ccPh", text, kLangRussian);
  company->fax_numbers(kLangRussian, &text);
  f.set_phone("cF_ccFx", text, kLangRussian);
  company->get_email(&text);
  f.set("cF_ccEmail", text);
  // (The web list is read here rather than through first_www, which counts a shown link.)
  if (company->www_allowed()) f.set("cF_ccUrl", first_web_address(text_of(record->WWW)));
  // 6. The head (the first "Default" contact) and the contact person (the last "ContPerson").
  std::string phones, email, name, title, calls;
  company->set_collectors(&phones, &email);
  bool head = false;
  uint8_t name_language = kLangRussian, title_language = kLangRussian,
          calls_language = kLangRussian;
  for (bool more = company->first_contact(&name_language, &name, &title_language, &title,
                                          &calls_language, &calls);
       more; more = company->next_contact(&name_language, &name, &title_language, &title,
                                          &calls_language, &calls)) {
    const char* kind = company->contact_type();
    const bool is_head = !head && std::strcmp(kind, "Default") == 0;
    const bool is_person = std::strcmp(kind, "ContPerson") == 0;
    if (is_head || is_person) {
      const std::string prefix = is_head ? "cF_1" : "cF_cP";
      f.set((prefix + "_tile").c_str(), title, title_language);
      f.set((prefix + "_name").c_str(), name, name_language);
      f.set_phone(prefix + "Ph", phones, kLangRussian);
      f.set((prefix + "Email").c_str(), email);
      head = head || is_head;
    }
    phones.clear();
    email.clear();
    name_language = title_language = calls_language = kLangRussian;
  }
  company->set_collectors(nullptr, nullptr);
  // 7. The details.
  if (details) {
    f.set("cF_year", text_of(record->Found));
    f.set("cF_empl_no", text_of(record->Empl->Value));
    f.set("cF_turn_val", text_of(record->Turn->Value));
    f.set("cF_turn_curency", text_of(record->Turn->Valut));
    f.set("cF_cptl_val", text_of(record->Capital->Value));
    f.set("cF_cptl_curency", text_of(record->Capital->Valut));
  }
  language = kLangRussian;
  if (company->get_banks(&language, &text)) f.set("cF_bank", text, language);
  if (company->get_inn(&text)) f.set("cF_INN", text);
  language = kLangRussian;
  company->get_nature_of_business(&language, &text, nullptr, "", "", false, nullptr);
  f.set("cF_nat_of_bus", text, language);
  // 8. The products in record order, those with a Russian name.
  if (!details) return;
  zeq_company_Prod* products = record->Prod;
  for (int32_t i = 0; i <= products->last_index(); ++i) {
    auto* line = static_cast<zeq_company_Prod_next*>(products->item(i));
    if (line == nullptr) continue;
    const std::string product = product_name(line, classification);
    if (product.empty()) continue;
    list->add_product(product, product_activity(text_of(line->ActivDefCode)),
                      text_of(line->Export)[0] == 'E' ? "E" : "",
                      text_of(line->Import)[0] == 'I' ? "I" : "");
  }
}
