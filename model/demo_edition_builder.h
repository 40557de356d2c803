// The builder of the demonstration database: a database folder with "efolders.ini" and one
// edition folder (e00000001) holding "brz9.bin" (with the capital and turnover range tables),
// "co_reg.bin", the company map "map" with its order tables "ord_def.bin", "ord_abc.bin" and
// "ord_geo.bin" (model/demo_order_tables.h), the containers "cnt[N].bin", the link sets "mlink",
// "kwd1", "kwd2" and "rlv" (".ln0" and ".ln1" each; model/demo_links.h), the product files
// "integra.bin", "itg0.ln0", "themes.bin", "frpr.bin" and "fp_ex_<ll>.bin"
// (model/demo_products.h) with the word indexes "fp_ex_<ll>_idx/_lnk/_rlv" of its free products
// (model/kwd_index.h), the geography guide "geo.bin" (model/demo_geography.h), the maker's
// classification "dravent.bin" (model/demo_maker_classification.h), and the paid entries
// "pe/pe_2006.bin" with their placeholder pictures (a logo of company 1 and a business card of the
// page "HOME" for the whole database, -1; a logo of the last company and a business card of "HOME"
// for the region of the last company; four trade marks of company 1 for the whole database),
// made from the readable sources of demo/ with the system's own writers.
// The same sources and size always give the same bytes.
//
// Companies are numbered 1..n under the label "DEMO", in the interleaved order of the sources
// (demo_sources.h); a size beyond the source companies takes them round again, the round number
// (2, 3, ...) after the name, so the company numbered i comes from source company (i-1) mod count.
// Map index = number - 1.
//
// Each industry of a company is one product line: its industry code (ProdID) and title, and, for
// the industries the maker's classification holds (demo_maker_code), its maker's code (DravCode),
// the version "WF4", the role (ActivDefCode "P" production for sectors 11-33, "D" trade for
// 42-45, "S" services: demo_industry_role of model/demo_products.h) and the marks Export "E"
// (production) and Import "I" (trade).
#ifndef BRZ_MODEL_DEMO_EDITION_BUILDER_H_
#define BRZ_MODEL_DEMO_EDITION_BUILDER_H_

#include <cstdint>
#include <string>

#include "model/demo_geography.h"
#include "model/demo_sources.h"

class ConvertText_abs;
class zeq_company;

// The edition folder's name and number, and the description record's texts.
inline constexpr char kDemoEditionFolder[] = "e00000001";
inline constexpr int32_t kDemoEditionNumber = 1;
inline constexpr char kDemoEditionCode[] = "DEMO";
inline constexpr char kDemoDatabaseName[] = "Brazenhall demonstration database";
// The trade marks of company 1, and the classification version of every product line.
inline constexpr int32_t kDemoTrademarks = 4;
inline constexpr char kDemoMakerVersion[] = "WF4";
// Default byte limit of one container.
inline constexpr int64_t kDemoContainerBytes = 256 << 20;

struct demo_edition_options {
  std::string sources;   // the folder of the readable sources
  std::string database;  // the database folder to make (a "/" after its name is ignored); it must not exist yet
  int64_t companies = 0;  // companies to make: 0 for each source company once, else 1..2^31-1
  int64_t container_bytes = kDemoContainerBytes;  // byte limit of one container
  bool text_form = false;  // company trees in the readable text form instead of the binary one
};

struct demo_edition_summary {
  int64_t companies = 0;
  int32_t containers = 0;
  int32_t reregistrations = 0;  // entries of co_reg.bin
};

// Makes the database folder (built beside it under a temporary name and renamed into place, so a
// failure leaves nothing; the temporary folders of the same database that killed builders left are
// removed first, those of builders still running are kept). False with a message naming the
// fault: an existing target or the root folder, a source fault, a text that does not fit its field
// or its language's code page, or a file that cannot be written.
bool build_demo_edition(const demo_edition_options& options, demo_edition_summary* summary,
                        std::string* error);

// Fills the record (reset first) with source company `source` under the number `id`; round 0 is
// the first pass over the sources, round r > 0 puts " <r+1>" after the name. The place's region
// and locality codes are those of the geography ("" when it has none). Texts are converted from
// UTF-8 into their language's code page. False with a message when a text does not convert or
// does not fit its field.
bool fill_demo_company(zeq_company* record, const demo_company_source& source,
                       const demo_sources& sources, const demo_geography& geography, int32_t id,
                       int64_t round, ConvertText_abs* converter, std::string* error);

// The 1,035 header bytes of "brz9.bin": the 251-byte description record of the demo edition
// (signature, name, check text, the values 1 and 3, flag 1, letter 'L', edition number, code),
// the rest zero.
std::string demo_database_header();

#endif  // BRZ_MODEL_DEMO_EDITION_BUILDER_H_
