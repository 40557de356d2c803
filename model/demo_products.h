// The product classification of the demonstration database, made from the industry
// classification of demo/industries.tsv (NAICS codes of 2 to 6 digits, English titles).
//
// How the levels are filled (the choices the file formats leave to their producer):
// - Themes ('2'): one top theme "T<AB>000" per first two digits AB of the codes: the sectors, and
//   one each for 31, 32, 33 ("Manufacturing"), 44, 45 ("Retail Trade") and 48, 49
//   ("Transportation and Warehousing"), whose sectors the source gives no row; the split ones are
//   named with their digits in brackets. Sub-themes ('3'): "T<AB><ABC>" per 3-digit subsector.
// - The maker's classification: level 1 (integrated '4') the same 24 tops, item number 1AB00000;
//   level 2 ('5') the 4-digit industry groups ABCD, number 2ABCD000; level 3 ('6') the 5-digit
//   industries ABCDE, number 3ABCD00E (a NAICS industry's fifth digit is never 0). The
//   integrated code of these items is their number's last 7 digits.
// - Free products ('8'): the 6-digit national industries, code = the 6 digits, one classifier
//   item per data language (18, 2, 15) with the language as its type byte, listing mark '6' and
//   the number of its 5-digit industry as parent number. Every language's name list holds the
//   same English titles, so an item number is the same in each.
// - Path entries: the ancestors of the full scheme ('F'), nearest first.
// - "itg0": type 1 links each sub-theme to its industry groups, type 2 each group to its
//   sub-theme, type 3 (language 18) each industry to the Russian items of its free products.
// - "fp_ex_ru/en/de.bin": the free-product titles with the number of the edition's companies
//   that list them.
// - A code whose parent code is not in the source (nor a sector made as above) is left out, and
//   so are its descendants; the log names each.
// - What the links take (model/demo_links.h): a company listing a code is linked (main link kind
//   '2', id = classifier item index, which the product guide and the searches read) to the code's
//   own items (a 2-digit code's top theme and maker's top, a 3-digit code's sub-theme, a 4- or
//   5-digit code's maker's item, a 6-digit code's free product in every language), to their
//   ancestors in the full scheme and to the maker's top of the code, and, when the code has a
//   role (demo_industry_role), to the same items under the kind of that role; the product keywords are
//   made of every classifier item's name (themes and maker's items in English, language 2; free
//   products in their list's language).
#ifndef BRZ_MODEL_DEMO_PRODUCTS_H_
#define BRZ_MODEL_DEMO_PRODUCTS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/demo_sources.h"

// One item of the maker's classification: its 8-digit number (level digit first) and English name.
struct demo_maker_item {
  int32_t number = 0;
  std::string name;
};

// A classifier item's name, for the product keywords.
struct demo_product_name {
  int32_t item = -1;
  uint8_t language = 0;
  std::string name;  // ASCII, as the source titles are
};

struct demo_products_summary {
  int32_t themes = 0;
  int32_t maker_items = 0;
  int32_t classifier_items = 0;
  int32_t free_products = 0;  // per language
  int64_t links = 0;          // items of "itg0"
  // Industry code -> the classifier items a company listing it is linked to, ascending; a code
  // left out of the classification has none.
  std::map<std::string, std::vector<int32_t>> items_of_code;
  std::vector<demo_product_name> names;  // every classifier item's, in item order
};

// The maker's classification of the industries (code -> title), sorted by number.
std::vector<demo_maker_item> demo_maker_classification(const std::map<std::string, std::string>& industries);

// The 7-digit code of the maker's item that stands for an industry code in a company's product
// lines: a sector's (2 digits), an industry group's (4) or an industry's (5; a national industry
// of 6 digits gives its industry's). Empty for a subsector (3 digits, a theme only) and for a text
// that is no such code.
std::string demo_maker_code(const std::string& industry);

// What a company's product line of an industry says of its trade, for the industries that have a
// maker's code (demo_maker_code; 0 or false for the others): the role letter of its
// ActivDefCode, 'P' production (sectors 11 to 33), 'D' trade (42 to 45), 'S' services (the
// others), the roles the profile's legend and the PDS choices name, with the main-link kind of
// that role ('3', '4', '5'); producers export ("E"), traders import ("I").
char demo_industry_role(const std::string& industry);
char demo_role_link_kind(char role);
bool demo_industry_exports(const std::string& industry);
bool demo_industry_imports(const std::string& industry);

// Writes "themes.bin", "frpr.bin", "fp_ex_ru.bin", "fp_ex_en.bin", "fp_ex_de.bin", "integra.bin"
// and "itg0.ln0" into the edition folder, from the sources' industries; the counts are those of
// the edition's `companies` companies (the company numbered i made from source company
// (i-1) mod count). Scratch files go to the work folder. False with a message naming the fault:
// a code that is not 2 to 6 digits, a 5-digit code ending in 0, or a file that cannot be written.
bool write_demo_products(const demo_sources& sources, int64_t companies, const std::string& edition,
                         const std::string& work, demo_products_summary* summary, std::string* error);

#endif  // BRZ_MODEL_DEMO_PRODUCTS_H_
