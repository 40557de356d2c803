// The company questionnaire's data: request, store, checks and mail text.
#include "users/form_2008_data.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "engine/decod_input.h"
#include "model/phone_text.h"
#include "storage/priv_ini_file_ex.h"
#include "text/log_file.h"
#include "users/brz9_2007_user.h"
#include "users/str_phone_no.h"
#include "users/user_form_fields.h"
#include "users/user_ini.h"
#include "users/user_requests.h"

namespace {

// The key that stands for no known region. check_new_form treats a key that starts with "-" as not
// filled in, so a form holding this value does not pass as complete.
constexpr char kNoRegion[] = "--:--";

// The tags taken from the request after the address part, in order.
constexpr const char* kCommonTags[] = {
    "cF_ccPh_cnt_code", "cF_ccPh_reg_code", "cF_ccPh_number", "cF_ccFx_cnt_code", "cF_ccFx_reg_code",
    "cF_ccFx_number",   "cF_ccEmail",       "cF_ccUrl",       "cF_1_tile",        "cF_1_name",
    "cF_1Ph_cnt_code",  "cF_1Ph_reg_code",  "cF_1Ph_number",  "cF_1Email",        "cF_cP_tile",
    "cF_cP_name",       "cF_cPPh_cnt_code", "cF_cPPh_reg_code", "cF_cPPh_number", "cF_cPEmail",
    "cF_year",          "cF_empl_no",       "cF_turn_val",    "cF_turn_curency",  "cF_cptl_val",
    "cF_cptl_curency",  "cF_bank",          "cF_INN",         "cF_nat_of_bus"};

// Tells a field that was sent empty from one that was not sent at all, which the value alone does
// not show.
bool has_field(brz9_2007_user* user, const std::string& name) {
  return user->request_fields()->Find(name.c_str()) != nullptr;
}

std::string field(brz9_2007_user* user, const std::string& name) {
  return form_field(user, name.c_str(), kFormRequestValueMax);
}

// Copies the request field into the list when the request has it.
void take(form_2008_data* list, brz9_2007_user* user, const char* tag) {
  // A field the request lacks leaves its tag as it was, while one sent empty is stored as empty.
  if (has_field(user, tag)) list->set_line(tag, field(user, tag));
}

// The string is built straight from the pointer, so get_value has to give a text, not null, for an
// absent tag too.
std::string value(const form_2008_data& list, const char* tag) { return list.get_value(tag, nullptr); }
std::string value(const form_2008_data& list, const std::string& tag) { return list.get_value(tag.c_str(), nullptr); }
std::string or_fill(const std::string& text, const std::string& fill) { return text.empty() ? fill : text; }

std::string ini_text(PrivIniFile_abs* ini, const char* section, const char* key, size_t size,
                     const char* default_value = "") {
  // `size` counts the characters without the terminating zero, hence the extra byte. The zeroed
  // buffer reads as an empty text if nothing is written into it.
  std::vector<char> buffer(size + 1, '\0');
  ini->GetString(section, key, buffer.data(), buffer.size(), default_value);
  return buffer.data();
}

std::string store_path(brz9_2007_user* user) { return std::string(user->user_folder()) + "/" + kFormStoreName; }

// The first keys of a new store, from the user's own data.
void initialise_store(PrivIniFile* ini, brz9_2007_user* user) {
  // A value takes one line of the ini file, so each text is brought to a single line first.
  auto set = [ini](const char* key, const std::string& text) { ini->SetString(kFormSection, key, one_line(text).c_str()); };
  set("Language", "ru");
  for (const char* key : {"cF_leg_form", "cF_name", "cF_locality", "cF_post_code", "cF_address"}) set(key, "");
  set("cmp_name", ini_text(user, kUserSection, "Company", 512));
  set("coRegion", user->is_guest() ? kNoRegion : ini_text(user, kUserSection, kKeyRegion, 64, kNoRegion));
  // The user's own data has one address, so it serves as both the office address and the mailing
  // address until the user changes one of them.
  const std::string address = ini_text(user, kUserSection, "FullAddress", 512);
  set("cmp_adr_local", address);
  set("cmp_adr_local_DM", address);
  for (const char* key : {"cF_post_code_DM", "cF_ccPh_cnt_code", "cF_ccPh_reg_code", "cF_ccPh_number",
                          "cF_ccFx_cnt_code", "cF_ccFx_reg_code", "cF_ccFx_number", "cF_ccEmail"}) {
    set(key, "");
  }
  set("cF_ccUrl", ini_text(user, kUserSection, "URL", 512));
  for (const char* key : {"cF_1_tile", "cF_1_name", "cF_1Ph_cnt_code", "cF_1Ph_reg_code", "cF_1Ph_number",
                          "cF_1Email"}) {
    set(key, "");
  }
  char name[512] = {};
  uint8_t language = 0;
  // A display name that begins with "__" is not offered as the contact person; the field is then
  // left empty. The language is only asked for because the call needs a place for it.
  user->display_name(name, sizeof name, &language);
  set("cF_cP_name", std::string(name).rfind("__", 0) == 0 ? "" : name);
  // The user's data keeps the phone as one text, while the questionnaire keeps country code, area
  // code and number under separate tags.
  const std::string phone = ini_text(user, kUserSection, "Phone", 512);
  phone_parts parts{};
  parse_phone(phone.c_str(), &parts);
  set("cF_cPPh_cnt_code", parts.country);
  set("cF_cPPh_reg_code", parts.area);
  set("cF_cPPh_number", parts.number);
  set("cF_cPEmail", ini_text(user, kUserSection, "EMail", 512));
  for (const char* key : {"cF_year", "cF_empl_no", "cF_nat_of_bus"}) set(key, "");
}

}  // namespace

// Builds the tag of product `n`, counted from 0: 3 with "_PDS" gives "cF_fpbVl_0003_PDS", and
// without a suffix the tag holds the product's name. The longest int32_t and a four-character
// suffix still fit the 32 bytes.
std::string form_product_tag(int32_t n, const char* suffix) {
  char tag[32];
  std::snprintf(tag, sizeof tag, "cF_fpbVl_%04d%s", static_cast<int>(n), suffix);
  return tag;
}

// Pads the number to eight digits, drops the first and groups the rest as 2-2.1-2: 1234567 becomes
// "01234567" and then "12-34.5-67".
std::string form_catalogue_code(int32_t number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%.8ld", static_cast<long>(number));
  const std::string d = digits;
  // The precision is a minimum, so a number of more than eight digits, or a negative one with its
  // sign, comes out longer and is given without grouping.
  if (d.size() != 8) return d;
  return d.substr(1, 2) + "-" + d.substr(3, 2) + "." + d.substr(5, 1) + "-" + d.substr(6, 2);
}

// True when the list names a company record by both its base and its ID; one of them alone is not
// enough. load_from_request applies the same rule to the request's fields.
bool form_2008_data::edited() const {
  int empty_base = 1, empty_id = 1;
  get_value("cF_Sign_SrcBase", &empty_base);
  get_value("cF_Sign_ID", &empty_id);
  return empty_base == 0 && empty_id == 0;
}

// Counts name tags from 0 up to the first one missing, so product numbers must run without gaps:
// with 0, 1 and 3 present the count is 2 and product 3 is not seen.
int32_t form_2008_data::product_count() const {
  int32_t n = 0;
  while (find_value(form_product_tag(n).c_str(), nullptr) != nullptr) ++n;
  return n;
}

void form_2008_data::set_line(const char* tag, const std::string& value) { set_value(tag, one_line(value).c_str()); }

// Appends a product at the first free number. Its name tag is what product_count looks for, so
// callers in this file skip empty names before they call.
void form_2008_data::add_product(const std::string& name, const std::string& activity,
                                 const std::string& export_mark, const std::string& import_mark) {
  // Taken once before the name is set: after that product_count would give the next number, and
  // the marks would go to another product.
  const int32_t k = product_count();
  set_line(form_product_tag(k).c_str(), name);
  set_line(form_product_tag(k, "_PDS").c_str(), activity.empty() ? "P" : activity);
  set_line(form_product_tag(k, "_E").c_str(), export_mark);
  set_line(form_product_tag(k, "_I").c_str(), import_mark);
}

// Fills the list from a submitted form. The base and ID fields decide which of two sets of name
// and address tags is read; the contact, detail and product fields are common to both. On false
// neither the list nor `edited` has been touched.
bool form_2008_data::load_from_request(form_2008_data* list, bool* edited, brz9_2007_user* user, bool apply_as_is) {
  const std::string process = field(user, "cF_co_process");
  // atoi gives 0 for an empty or non-numeric text too, so such a request counts as one that
  // submits no questionnaire.
  if (std::atoi(process.c_str()) == 0) return false;
  for (const char* tag : {"cF_Sign_SrcBase", "cF_Sign_ID", "cF_Sign_InitialBase", "cF_Sign_InitialID"}) {
    take(list, user, tag);
  }
  *edited = !field(user, "cF_Sign_SrcBase").empty() && !field(user, "cF_Sign_ID").empty();
  if (*edited) {
    for (const char* tag : {"cF_leg_form", "cF_name", "cF_locality", "cF_Cpost_code", "cF_CAddress",
                            "cF_Cpost_code_DM", "cF_CAddress_DM"}) {
      take(list, user, tag);
    }
    list->set_line("coRegion", or_fill(field(user, "coRegion"), kNoRegion));
    take(list, user, "cF_eCO");
  } else {
    for (const char* tag : {"cF_post_code", "cmp_name", "cmp_adr_local", "cF_post_code_DM", "cmp_adr_local_DM"}) {
      take(list, user, tag);
    }
    // This variant of the form sends its region as "cmp_region", but the list keeps it as
    // "coRegion", so that the check and the mail text read one tag for both variants.
    list->set_line("coRegion", or_fill(field(user, "cmp_region"), kNoRegion));
  }
  for (const char* tag : kCommonTags) {
    // A web address that is only the scheme counts as not given; the tag is not taken from the
    // request.
    if (std::string(tag) == "cF_ccUrl" && field(user, tag) == "http://") continue;
    take(list, user, tag);
  }
  // Ends at the first number the request lacks. A product whose name was emptied is skipped and
  // the later ones move up: with 0, 1 and 2 sent and 1 empty, a list without products gets 0 and
  // 1.
  for (int32_t n = 0; has_field(user, form_product_tag(n)); ++n) {
    const std::string name = field(user, form_product_tag(n));
    if (name.empty()) continue;
    list->add_product(name, or_fill(field(user, form_product_tag(n, "_PDS")), "P"),
                      field(user, form_product_tag(n, "_E")), field(user, form_product_tag(n, "_I")));
  }
  // One set of marks is shared by all the products added below; add_product turns an empty
  // activity into "P".
  const std::string activity = field(user, "cF_new_prod_PDS");
  const std::string export_mark = field(user, "cF_new_prod_E");
  const std::string import_mark = field(user, "cF_new_prod_I");
  // With `apply_as_is` the typed name is added as one product, even if it contains "|". Otherwise
  // the names come from the chosen entry, and one that begins with "*" adds nothing.
  if (apply_as_is) {
    const std::string name = field(user, "cF_new_prod_name");
    if (!name.empty()) list->add_product(name, activity, export_mark, import_mark);
  } else {
    const std::string chosen = field(user, "cF_co_NewProduct");
    if (!chosen.empty() && chosen[0] != '*') {
      // Splits the choice at "|" and passes over empty pieces: "a||b" adds "a" and "b".
      size_t at = 0;
      for (;;) {
        const size_t bar = chosen.find('|', at);
        const std::string name = chosen.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        if (!name.empty()) list->add_product(name, activity, export_mark, import_mark);
        if (bar == std::string::npos) break;
        at = bar + 1;
      }
    }
  }
  return true;
}

namespace {

// Loads the user's form.dat into ini, its questionnaire initialised from the user's own data when
// it holds no key; false when it cannot be read.
bool LoadStore(PrivIniFile_Ex* ini, brz9_2007_user* user, const std::string& path) {
  // The initial keys are set in memory only; they reach the disc when the caller goes on to
  // SaveStore.
  if (ini->Load(path.c_str()) != 1) {
    Brz_WriteToLogFile(("form.dat not read: " + path).c_str());
    return false;
  }
  char key[kIniKeySize] = {};
  std::vector<char> text(kFormStoreValueMax + 1, '\0');
  // Asks for the first key only to learn whether the section is empty. initialise_store writes
  // "Language" among others, so once saved, a store is not initialised again over the user's own
  // entries.
  if (!ini->GetFirstKey(kFormSection, key, text.data(), text.size())) initialise_store(ini, user);
  return true;
}

// Saves what LoadStore changed; false (logged) when the disc refused it.
bool SaveStore(PrivIniFile_Ex* ini, const std::string& path) {
  const bool saved = ini->Save(0) == 1;
  if (!saved) Brz_WriteToLogFile(("form.dat not saved: " + path).c_str());
  ini->Free();
  return saved;
}

}  // namespace

// Copies the stored questionnaire into the list, tag by tag. Tags already in the list but not in
// the store are kept.
bool form_2008_data::fill_from_user(form_2008_data* list, brz9_2007_user* user) {
  PrivIniFile_Ex ini(user);
  const std::string path = store_path(user);
  if (!LoadStore(&ini, user, path)) return false;
  char key[kIniKeySize] = {};
  std::vector<char> text(kFormStoreValueMax + 1, '\0');
  for (bool more = ini.GetFirstKey(kFormSection, key, text.data(), text.size()); more;
       more = ini.GetNextKey(key, text.data(), text.size())) {
    list->set_line(key, text.data());
  }
  // Comes after the loop because SaveStore also frees the ini. Its result is left aside: the list
  // is already filled, and a failed save is logged there.
  SaveStore(&ini, path);
  return true;
}

// Makes sure the store exists with its first keys, without filling a list. Unlike fill_from_user
// it reports a failed save to the caller.
bool form_2008_data::prepare_store(brz9_2007_user* user) {
  PrivIniFile_Ex ini(user);
  const std::string path = store_path(user);
  return LoadStore(&ini, user, path) && SaveStore(&ini, path);
}

// Replaces the stored questionnaire with the list. The file is loaded first so that only the
// questionnaire's section is exchanged.
bool form_2008_data::save_form_store(const form_2008_data& list, brz9_2007_user* user) {
  PrivIniFile_Ex ini(user);
  const std::string path = store_path(user);
  if (ini.Load(path.c_str()) != 1) return false;
  // Without this, tags the list no longer has would stay: after going from three products to two,
  // the old "cF_fpbVl_0002" would be counted as a product again.
  ini.DeleteSection(kFormSection);
  // Walking the list with first() and next() needs a non-const object; the pairs themselves are
  // only read here.
  auto& pairs = const_cast<form_2008_data&>(list);
  for (auto* pair = static_cast<easy_TagValue*>(pairs.first()); pair != nullptr;
       pair = static_cast<easy_TagValue*>(pairs.next())) {
    std::string text = pair->value() != nullptr ? pair->value() : "";
    // Keeps the value within what fill_from_user's buffer can take when it reads the store back.
    if (text.size() > kFormStoreValueMax) text.resize(kFormStoreValueMax);
    ini.SetString(kFormSection, pair->tag(), one_line(text).c_str());
  }
  const bool saved = ini.Save(0) == 1;
  ini.Free();
  return saved;
}

// Checks the required fields of a new company's form. All the checks run even after one has
// failed, so the user sees everything that is missing at once. A form for an existing record
// passes unchecked.
bool form_2008_data::check_new_form(const form_2008_data& list, brz9_2007_module* module, bool edited) {
  if (edited) return true;
  bool passed = true;
  // The first failure sets the headline before its own line; later ones only add a line beneath
  // it.
  auto problem = [&](bool failed, const char* line) {
    if (!failed) return;
    if (passed) {
      module->set_error_message(kRussianLanguage, cp1251("Данные введены неполностью или с ошибками"));
      module->add_error_message(kRussianLanguage, cp1251("<b>В анкете не заполнены:</b>"));
    }
    passed = false;
    module->add_error_message(kRussianLanguage, line);
  };
  const std::string region = value(list, "coRegion");
  problem(region.empty() || region[0] == '-' || !is_region_key(module, region), cp1251("&nbsp;&nbsp;регион"));
  problem(value(list, "cmp_name").empty(), cp1251("&nbsp;&nbsp;название компании"));
  problem(value(list, "cmp_adr_local").empty(), cp1251("&nbsp;&nbsp;адрес офиса"));
  // One number is enough, whether the company's, the head's or the contact person's; the fax does
  // not count.
  problem(value(list, "cF_ccPh_number").empty() && value(list, "cF_1Ph_number").empty() &&
              value(list, "cF_cPPh_number").empty(),
          cp1251("&nbsp;&nbsp;телефон (нужно ввести хотя бы один номер телефона)"));
  problem(value(list, "cF_nat_of_bus").empty(), cp1251("&nbsp;&nbsp;описание деятельности компании"));
  return passed;
}

// Composes the mail in Windows-1251 and gives the region key separately. Many empty fields are
// printed as a run of underscores, in the way of a paper form.
void form_2008_data::mail_text(const form_2008_data& list, std::string* region, std::string* text, bool edited,
                               brz9_2007_module* module, questionnaire_products_abs* products) {
  Brz_WriteToLogFile(">>> form_2008_data::seve_to_emtext");
  const std::string short_fill(16, '_');
  const std::string long_fill(40, '_');
  auto v = [&list](const char* tag) { return value(list, tag); };
  *region = v("coRegion");
  // The key "XX:XX" has no name looked up; a blank to fill in is printed instead.
  const std::string region_text = *region == "XX:XX" ? long_fill : region_russian_name(module, *region);
  std::string t = cp1251("Анкета заполнена на сайте");
  t += " " + service_site(module) + " " + today_text();
  std::string number = short_fill;
  // The initial base and ID are preferred, but only when both are present; otherwise the record's
  // own pair is used. ID 15 in base "AB" reads "15 (AB)".
  if (edited) {
    number = v("cF_Sign_InitialBase").empty() || v("cF_Sign_InitialID").empty()
                 ? v("cF_Sign_ID") + " (" + v("cF_Sign_SrcBase") + ")"
                 : v("cF_Sign_InitialID") + " (" + v("cF_Sign_InitialBase") + ")";
  }
  t += cp1251("\r\n\r\nНомер в БД: ") + number + cp1251(" Дата актуализации в БД: ") + short_fill;
  if (edited) {
    t += cp1251("\r\n\r\nКомпания:   ") + v("cF_name");
    t += cp1251("\r\n\r\nОрг.форма:   ") + or_fill(v("cF_leg_form"), long_fill);
    t += "\r\n" + std::string(cp1251("Страна/Регион:  ")) + region_text;
    // Here the locality is a field of its own and goes between postcode and street address; the
    // other variant has no such field and prints its address text alone.
    t += cp1251("\r\n\r\nАдрес офиса с индексом:  ") + or_fill(v("cF_Cpost_code"), short_fill) + " " + v("cF_locality") +
         " " + or_fill(v("cF_CAddress"), short_fill);
    t += cp1251("\r\n\r\nАдрес для писем с индексом:  ") + or_fill(v("cF_Cpost_code_DM"), short_fill) + " " +
         v("cF_locality") + " " + or_fill(v("cF_CAddress_DM"), long_fill);
  } else {
    t += cp1251("\r\n\r\nКомпания:   ") + v("cmp_name");
    t += "\r\n" + std::string(cp1251("Страна/Регион:  ")) + region_text;
    t += cp1251("\r\n\r\nАдрес офиса с индексом:  ") + or_fill(v("cF_post_code"), short_fill) + " " +
         or_fill(v("cmp_adr_local"), long_fill);
    t += cp1251("\r\n\r\nАдрес для писем с индексом:  ") + or_fill(v("cF_post_code_DM"), short_fill) + " " +
         or_fill(v("cmp_adr_local_DM"), long_fill);
  }
  auto phone = [&](const char* prefix) {
    const std::string p = prefix;
    return str_phone_no(list, (p + "_cnt_code").c_str(), (p + "_reg_code").c_str(), (p + "_number").c_str(),
                        short_fill.c_str(), long_fill.c_str());
  };
  t += cp1251("\r\n\r\nтел.:  ") + phone("cF_ccPh");
  t += cp1251("\r\n\r\nфакс:  ") + phone("cF_ccFx");
  t += "\r\n\r\nEMail:  " + or_fill(v("cF_ccEmail"), long_fill);
  t += cp1251("\r\n\r\nWWW-адрес:  ") + or_fill(v("cF_ccUrl"), long_fill);
  t += cp1251("\r\n\r\nПЕРВЫЙ РУКОВОДИТЕЛЬ:\r\n\r\n");
  if (!v("cF_1_tile").empty()) t += v("cF_1_tile") + " / ";
  t += or_fill(v("cF_1_name"), long_fill);
  t += cp1251("\r\n\r\nтел.:  ") + phone("cF_1Ph");
  t += "\r\n\r\nEMail:  " + or_fill(v("cF_1Email"), long_fill);
  t += cp1251("\r\n\r\nКОНТАКТНАЯ ПЕРСОНА:\r\n\r\n") + or_fill(v("cF_cP_name"), long_fill);
  t += cp1251("\r\n\r\nтел.:  ") + phone("cF_cPPh");
  t += "\r\n\r\nEMail:  " + or_fill(v("cF_cPEmail"), long_fill);
  t += cp1251("\r\n\r\nГод основания:  ") + v("cF_year");
  t += cp1251("\r\n\r\nЧисленность:  ") + v("cF_empl_no");
  t += cp1251("\r\n\r\nОПИСАНИЕ ДЕЯТЕЛЬНОСТИ:    ") + v("cF_nat_of_bus");
  if (products != nullptr && products->products_open()) {
    // Stops at the first missing number, as product_count does, and at kFormMaxProducts at the
    // latest.
    for (int32_t n = 0; n < kFormMaxProducts; ++n) {
      const char* name = list.find_value(form_product_tag(n).c_str(), nullptr);
      if (name == nullptr) break;
      if (n == 0) t += cp1251("\r\n\r\nТОВАРЫ И УСЛУГИ:");
      // A negative number means the name has no catalogue number, and "*" is printed in its place.
      // A first product with number 1234567, activity "P" and the export mark reads "1.
      // (12-34.5-67, P, E)" before its name.
      const int32_t code = products->product_number(name);
      t += "\r\n\r\n" + std::to_string(n + 1) + ". (" + (code >= 0 ? form_catalogue_code(code) : "*") + ", " +
           or_fill(value(list, form_product_tag(n, "_PDS")), "P");
      // rfind with position 0 looks at the first character only, so an empty mark or one beginning
      // with another letter prints nothing.
      if (value(list, form_product_tag(n, "_E")).rfind('E', 0) == 0) t += ", E";
      if (value(list, form_product_tag(n, "_I")).rfind('I', 0) == 0) t += ", I";
      t += ") " + std::string(name);
    }
  }
  t += "\r\n\r\n\r\n";
  t += cp1251("Представитель Дравент: _________ Подпись: __________ Дата: __________");
  // The limit counts bytes, one per character in this code page. A text that is too long loses its
  // end, so the signature line goes first and then the last products.
  if (t.size() > kFormMailTextMax) t.resize(kFormMailTextMax);
  *text = t;
  Brz_WriteToLogFile("<<< form_2008_data::seve_to_emtext");
}
