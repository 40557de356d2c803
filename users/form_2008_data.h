// form_2008_data: the company questionnaire as tag-value pairs for one request: filled from the
// submitted page, from the user's store form.dat (made from the user's own data on the first
// visit) or from a company read through the company facade; stored back into form.dat; checked
// before it is sent; and its mail text. A questionnaire is an edited one when cF_Sign_SrcBase and cF_Sign_ID are both set.
#ifndef BRZ_USERS_FORM_2008_DATA_H_
#define BRZ_USERS_FORM_2008_DATA_H_

#include <cstdint>
#include <string>

#include "html/tgv_list.h"

class ConvertText_abs;
class ExDBSet;
class bbe_OutStream_abs;
class brz9_co_info;
class brz9_geo;
class brz9_integrated_products;
class brz9_2007_module;
class brz9_2007_user;

inline constexpr char kFormStoreName[] = "form.dat";
inline constexpr char kFormSection[] = "$FORM";
// Longest value read from the request, and kept in form.dat (what it reads back).
inline constexpr size_t kFormRequestValueMax = 32768;
inline constexpr size_t kFormStoreValueMax = 8191;
// Most products of a questionnaire that the mail and the record carry.
inline constexpr int32_t kFormMaxProducts = 2049;
// Longest mail text.
inline constexpr size_t kFormMailTextMax = 64000;

// The free products of the current editions as the questionnaire needs them (the site gives them).
class questionnaire_products_abs {
 public:
  // False when the free products cannot be opened: then no product list is mailed.
  virtual bool products_open() = 0;
  // The catalogue number (up to 8 digits) of the product of this Russian name; -1 when none.
  virtual int32_t product_number(const char* name) = 0;

 protected:
  ~questionnaire_products_abs() = default;
};

// The tag of product n ("cF_fpbVl_0000") and of its marks (suffix "_PDS", "_E", "_I").
std::string form_product_tag(int32_t n, const char* suffix = "");
// The printed catalogue code of a number: of its 8 digits the last seven as "12-34.5-67".
std::string form_catalogue_code(int32_t number);

class form_2008_data : public tgv_list {
 public:
  ~form_2008_data() override { clear(); }

  // True when the list describes a company of the database.
  bool edited() const;
  // The number of products (cF_fpbVl_<n> from 0000 without gaps).
  int32_t product_count() const;
  // Sets a value as one line (CR and LF become blanks).
  void set_line(const char* tag, const std::string& value);
  // Appends a product with its marks.
  void add_product(const std::string& name, const std::string& activity, const std::string& export_mark,
                   const std::string& import_mark);

  // Fills the list from the submitted page (values up to kFormRequestValueMax bytes); false when
  // the request carries no form (cF_co_process zero or absent). *edited tells the kind.
  static bool load_from_request(form_2008_data* list, bool* edited, brz9_2007_user* user, bool apply_as_is);
  // Fills an edited questionnaire from the company the facade has loaded, with only what the facade
  // shows this user: the sign, name, legal form and locality, the region key, the office and mail
  // addresses, phones, e-mail and web address, the head and the contact person, the details and
  // the products named in Russian. Texts of another language are recoded into Windows-1251 when a
  // converter is given (what the code page cannot hold becomes "?"). Without a classification no
  // product is named by its code; without a geography no region is found by the locality.
  static void fill_from_company(form_2008_data* list, brz9_co_info* company,
                                brz9_integrated_products* classification, brz9_geo* geography,
                                ConvertText_abs* converter);
  // Fills a new questionnaire from the user's form.dat, initialised from the user's own data when
  // it holds no key; form.dat is saved again. False when form.dat cannot be read.
  static bool fill_from_user(form_2008_data* list, brz9_2007_user* user);
  // Makes the user's form.dat hold a questionnaire (initialised from the user's own data when it
  // holds no key), so that the page that shows it next writes nothing. False when form.dat cannot
  // be read or the disc refused it.
  static bool prepare_store(brz9_2007_user* user);
  // Replaces [$FORM] of form.dat by every pair of the list (values cut to kFormStoreValueMax),
  // written beside and renamed; false when it could not be written (the old file stays).
  static bool save_form_store(const form_2008_data& list, brz9_2007_user* user);
  // True when the questionnaire may be sent: always for an edited one; else the region, name,
  // office address, a telephone and the business are required, and each missing one is queued
  // under the module's error "Данные введены неполностью или с ошибками".
  static bool check_new_form(const form_2008_data& list, brz9_2007_module* module, bool edited);
  // The mail text (Windows-1251, up to kFormMailTextMax bytes) and the region key (coRegion);
  // products is null when the free products are not available.
  static void mail_text(const form_2008_data& list, std::string* region, std::string* text, bool edited,
                        brz9_2007_module* module, questionnaire_products_abs* products);
  // The updated company record of an edited questionnaire in the bracketed text form, with the
  // header line "Internet company form", on a block of the set; the products carry their 7-digit
  // catalogue codes and the classification code, or their names when not found. False when the
  // free products are not available (nothing written) or the stream refused a byte.
  static bool write_record(const form_2008_data& list, bbe_OutStream_abs* out, const char* classification,
                           ExDBSet* set, questionnaire_products_abs* products);
};

#endif  // BRZ_USERS_FORM_2008_DATA_H_
