// The link tables and the capital and turnover range tables of the demonstration edition, made
// from the same sources and in the same company order as its companies (company number = map
// index = position in that order).
//
// What the demonstration edition holds (the builder's own choices; the readers follow the
// formats alone):
//   - Geography: every main link but '1' and every keyword is written once under each geography
//     item holding the company's place (the geography writer's link items: the whole database,
//     -1, then its country, region and town), so a search within a place finds it; a company
//     whose place the writer does not know is linked under -1 only.
//   - "mlink": per company and geography item: '6' its employee class (BRZGlobalTables, 0
//     without a head count), '7' and '8' its capital and turnover classes in the currency of its
//     country (0 when that currency has no record or the amount is missing), and with item 1: 'E'
//     when it has an e-mail address, 'F' a web address, 'G' a fax number; and under -1 only, '1'
//     with each geography item holding its place but -1; '2' each classifier item of its
//     industries (the items model/demo_products.h links to an industry code: its own items and
//     their ancestors; id = classifier item index), and the same items of each industry with a
//     role (demo_industry_role, the role its product line shows) under that role's kind: '3'
//     producers (P), '4' distributors and sellers (D), '5' services (S); '9' (item 1) when one of
//     its industries imports, 'A' (item 1) when one exports, as its product lines mark them.
//   - "kwd1": the keywords of the searchable fields, each under its field bit, geography item, the
//     language of the text (0 for postcodes, phones, e-mail and web addresses): name 1, street and
//     town 8192 (the town in English), postcode 0x4000, phones 0x8000, chief 0x10000, e-mail
//     0x80000, web address 0x100000. A field's keywords are those KeyWord_user makes of it as a
//     search phrase (a phone without its extension, so that its area code and number are the
//     keywords a phone search makes); keywords are cut to 31 characters. Texts are in the code
//     page of the company's language (the town in English), as the company record holds them.
//   - "kwd2": the same keywords with the same languages, field mask = the field bits of the
//     keyword, ID {company, the company's fields holding it}; the key form follows the header.
//   - Guide keywords, under geography -1: each word of each classifier item's name in "rlv"
//     (field 0xf0000013, the name's language, ID {item, the word's place among the name's
//     keywords: 0 ranks first}) and in "kwd1" (same key, ID the item); each word of each
//     geography item's names in "kwd1" (field 0xf0000012, the name's language, ID the item).
//   - currency tables: records RU (roubles, '3'), US (dollars, '1'), DE, AT, IE (euros, '2');
//     GB has no money format letter and no record. The same bounds in every currency: capital
//     20, 40, 60, 80 million and above; turnover 1, 10, 100, 1,000 million and above.
#ifndef BRZ_MODEL_DEMO_LINKS_H_
#define BRZ_MODEL_DEMO_LINKS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "model/currency_table_writer.h"
#include "model/demo_geography.h"
#include "model/demo_products.h"
#include "model/demo_sources.h"

class ConvertText_abs;

// One searchable field of a company, as the keyword tables take it.
struct demo_keyword_field {
  uint32_t field;         // the field bit
  uint8_t key_language;   // the language of the key
  uint8_t text_language;  // the code page and keyword set of the text
  std::string text;       // UTF-8
};

// The searchable fields of a company of the sources in round `round` (the name of a round r > 0
// ends in " <r+1>"), in the order their keywords are written.
std::vector<demo_keyword_field> demo_keyword_fields(const demo_company_source& s, int64_t round);

// The currency records of the capital and of the turnover table.
std::vector<currency_range_record> demo_capital_currencies();
std::vector<currency_range_record> demo_turnover_currencies();

// Appends the capital table and then the turnover table to the header of "brz9.bin" and stores
// their positions at 267 and 271. False when the header is not the 1,035 bytes.
bool append_demo_range_tables(std::string* brz9);

// The geography code of a company's place: its town, else its region, else its country.
std::string demo_place_code(const demo_geography& geography, const demo_company_source& source);

// Writes "mlink", "kwd1", "kwd2" (key form by the i16 at 179 of the header) and "rlv" into the
// edition folder for the first `count` companies of the sources (round r > 0 puts " <r+1>" after
// the name, as the companies are written). The geography items come from the writer that wrote
// "geo.bin" of the geography (a company whose place the writer does not know has no '1' link);
// the classifier items and their names from the products the edition's classification was
// written with (empty: no product links or keywords). Scratch files go to the work folder. False with a message when a text does not convert into its
// code page or a table cannot be written.
bool write_demo_links(const demo_sources& sources, int64_t count, const std::string& header,
                      const demo_geography& geography, const geo_guide_writer& geo_writer,
                      const demo_products_summary& products, const std::string& edition,
                      const std::string& work, ConvertText_abs* converter, std::string* error);

#endif  // BRZ_MODEL_DEMO_LINKS_H_
