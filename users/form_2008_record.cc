// The updated company record of an edited questionnaire.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/atom_environment.h"
#include "model/zeq_company.h"
#include "text/str_copy.h"
#include "users/form_2008_data.h"
#include "users/user_form_fields.h"

namespace {

// Builds a company record in memory from the questionnaire's tags and writes it to the stream with
// one call at the very end. Each value goes from the list through value() into set_text, which
// fills one atom of the company; contacts and products are added as entries first and then filled
// the same way. The free products must be open before the work starts, because the product loop
// looks up each name's catalogue number in them. The stream is not touched before the last
// statement, so an early false leaves it as it was.
constexpr char kRecordHeader[] = "\r\n\r\nInternet company form";
constexpr char kUpdatedStatus[] = "UUpdated";

std::string value(const form_2008_data& list, const std::string& tag) { return list.get_value(tag.c_str(), nullptr); }

// An empty text is skipped, so the atom stays as reset() left it and callers can pass a value
// without testing it first.
void set_text(bbe_atom_abs* atom, const std::string& text, uint8_t language = kRussianLanguage) {
  if (!text.empty()) atom->set_value(text.c_str(), language);
}

// A call row of the contact: the phone of the prefix's three tags (kind 'T' with an area code,
// 'U' without) as sub-kind, when its number is given.
void add_phone(zeq_ONE_CONTACT* contact, const form_2008_data& list, const std::string& prefix, char sub_kind) {
  const std::string number = value(list, prefix + "_number");
  // The number decides alone: a country or area code without it adds no row.
  if (number.empty()) return;
  const std::string area = value(list, prefix + "_reg_code");
  // For the prefix "cF_1Ph" the tags are cF_1Ph_number, cF_1Ph_reg_code and cF_1Ph_cnt_code. An
  // area code of 495 gives kind 'T', an empty one 'U'; the country code is passed in both cases.
  contact->CallsRow.add_call(area.empty() ? 'U' : 'T', sub_kind, value(list, prefix + "_cnt_code").c_str(),
                             area.c_str(), number.c_str(), nullptr, kRussianLanguage);
}

void add_email(zeq_ONE_CONTACT* contact, const std::string& email) {
  if (!email.empty()) contact->CallsRow.add_call('E', 'B', "", "", email.c_str(), nullptr, kRussianLanguage);
}

}  // namespace

bool form_2008_data::write_record(const form_2008_data& list, bbe_OutStream_abs* out, const char* classification,
                                  ExDBSet* set, questionnaire_products_abs* products) {
  if (products == nullptr || !products->products_open()) return false;
  // Declared before the company that is built on it, so it is destroyed after the company.
  zeq_atoms_environment environment(set);
  zeq_company company(&environment);
  company.reset();
  auto v = [&list](const char* tag) { return value(list, tag); };

  zeq_company_Sign* sign = company.Sign;
  StrCheckCopy(sign->Country, "RU-", sizeof sign->Country);
  StrCheckCopy(sign->SrcBase, v("cF_Sign_SrcBase").c_str(), sizeof sign->SrcBase);
  sign->ID = std::atoi(v("cF_Sign_ID").c_str());
  // The initial base and number count only as a pair; with either tag empty, -1 stays as the
  // number.
  sign->InitialID = -1;
  if (!v("cF_Sign_InitialBase").empty() && !v("cF_Sign_InitialID").empty()) {
    StrCheckCopy(sign->InitialBase, v("cF_Sign_InitialBase").c_str(), sizeof sign->InitialBase);
    sign->InitialID = std::atoi(v("cF_Sign_InitialID").c_str());
  }
  // Taken once, so that the dates, the note and the product entries agree even when midnight
  // passes during the call.
  const std::string today = today_text();
  set_text(company.LastDate, today);
  set_text(company.InputDate, today);
  set_text(company.Status, kUpdatedStatus);
  set_text(company.State, kUpdatedStatus);
  set_text(company.NatLang, "ru");
  set_text(company.Note, cp1251("Обновлено пользователем ") + today);

  set_text(company.Name, v("cF_name"));
  set_text(company.LegForm->Name, v("cF_leg_form"));
  set_text(company.Place->Local, v("cF_locality"));
  set_text(company.Place->PostCode, v("cF_Cpost_code"));
  set_text(company.Place->LocAdr, v("cF_CAddress"));
  // The mail address group hangs on its address line: a mail post code given alone is dropped. The
  // form has one locality, which serves both addresses.
  if (!v("cF_CAddress_DM").empty()) {
    set_text(company.Place->DMLocAdr, v("cF_CAddress_DM"));
    set_text(company.Place->DMLocal, v("cF_locality"));
    set_text(company.Place->DMPostCode, v("cF_Cpost_code_DM"));
  }
  set_text(company.Email, v("cF_ccEmail"));
  set_text(company.WWW, v("cF_ccUrl"));

  // Tested before add_contact, so that no contact entry is made without a phone or fax number. A
  // fax alone gives an entry with a single 'F' row.
  if (!v("cF_ccPh_number").empty() || !v("cF_ccFx_number").empty()) {
    zeq_ONE_CONTACT* contact = company.Contacts->add_contact();
    if (contact != nullptr) {
      set_text(contact->Titul.Name, cp1251("для контактов"));
      set_text(contact->Titul.Type, "ForContacts");
      add_phone(contact, list, "cF_ccPh", 'T');
      add_phone(contact, list, "cF_ccFx", 'F');
    }
  }
  // A title alone is enough for this entry, since here the title comes from the form and not from
  // a fixed text.
  if (!v("cF_1_tile").empty() || !v("cF_1_name").empty() || !v("cF_1Ph_number").empty() || !v("cF_1Email").empty()) {
    zeq_ONE_CONTACT* contact = company.Contacts->add_contact();
    if (contact != nullptr) {
      set_text(&contact->Name, v("cF_1_name"));
      set_text(contact->Titul.Name, v("cF_1_tile"));
      set_text(contact->Titul.Type, "Default");
      add_phone(contact, list, "cF_1Ph", 'T');
      add_email(contact, v("cF_1Email"));
    }
  }
  if (!v("cF_cP_name").empty() || !v("cF_cPPh_number").empty() || !v("cF_cPEmail").empty()) {
    zeq_ONE_CONTACT* contact = company.Contacts->add_contact();
    if (contact != nullptr) {
      set_text(&contact->Name, v("cF_cP_name"));
      set_text(contact->Titul.Name, cp1251("контакт.персона"));
      set_text(contact->Titul.Type, "ContPerson");
      add_phone(contact, list, "cF_cPPh", 'T');
      add_email(contact, v("cF_cPEmail"));
    }
  }
  set_text(company.Found, v("cF_year"));
  set_text(company.Empl->Value, v("cF_empl_no"));
  set_text(company.Turn->Value, v("cF_turn_val"));
  set_text(company.Turn->Valut, v("cF_turn_curency"));
  set_text(company.Capital->Value, v("cF_cptl_val"));
  set_text(company.Capital->Valut, v("cF_cptl_curency"));
  set_text(company.Banks, v("cF_bank"));
  set_text(company.INN, v("cF_INN"));
  set_text(company.NatOfBusiness, v("cF_nat_of_bus"));

  for (int32_t n = 0; n < kFormMaxProducts; ++n) {
    const char* name = list.find_value(form_product_tag(n).c_str(), nullptr);
    // Product tags run without gaps from 0000, so the first absent tag ends the list. An empty
    // name does not end it, because only null means absent.
    if (name == nullptr) break;
    zeq_company_Prod_next* product = company.Prod->add_prod();
    if (product == nullptr) break;
    const int32_t number = products->product_number(name);
    if (number >= 0) {
      char code[16];
      // Keeps the last seven digits, padded with zeros: 12345678 gives "2345678" and 10000042
      // gives "0000042".
      std::snprintf(code, sizeof code, "%.7ld", static_cast<long>(number % 10000000));
      set_text(product->DravCode, code);
      set_text(product->Version, classification != nullptr ? classification : "");
    } else {
      // The product goes out under its own name, without a code or classification version.
      set_text(product->Name, name);
    }
    std::string activity = value(list, form_product_tag(n, "_PDS"));
    set_text(product->Activ, activity.empty() ? "P" : activity);
    // rfind with position 0 tests only the start of the value: "I" and "Import" set the mark, " I"
    // does not.
    if (value(list, form_product_tag(n, "_I")).rfind('I', 0) == 0) set_text(product->Import, "I");
    if (value(list, form_product_tag(n, "_E")).rfind('E', 0) == 0) set_text(product->Export, "E");
    set_text(product->Date, today);
  }
  return company.write_record(out, kRecordHeader, true) >= 0;
}
