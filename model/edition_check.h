// The checks of the files of an edition folder, part by part: each file a plain file (no link),
// its label, its sizes, counts and positions against its length, the saved blocks it points to
// (label, page and item sizes, counts against the file), the company map against the order tables
// and the containers, and the index files' ranges against the sets they point into.
//
// A quick check reads headers and lengths and a bounded sample of items (at most kQuickSample per
// file), so that an edition of any size opens fast; a full check reads every item. The database
// context runs the quick check of a part before it first opens the part (model/zeq_database.h);
// the driver's --check-database runs the full check of every part (check_edition). A check can
// also tell which files it looked at and what each was then (edition_file_look), so that a pass
// can be kept for as long as they stay so (model/edition_check_kept.h).
#ifndef BRZ_MODEL_EDITION_CHECK_H_
#define BRZ_MODEL_EDITION_CHECK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "lexicon/built_in_texts.h"

// Items a quick check reads of a map or an index file (evenly spread, the first and last among them).
inline constexpr int64_t kQuickSample = 64;

// The parts of an edition, each with the files it reads.
enum class edition_part : int32_t {
  kDescription = 0,  // brz9.bin and its range tables (core)
  kMap,              // map.bin and the order tables ord_*.bin (core)
  kContainers,       // cnt[N].bin, against the map (core)
  kRegistrator,      // co_reg.bin
  kMainLink,         // mlink.ln0 / .ln1
  kKwd1Link,         // kwd1.ln0 / .ln1
  kKwd2Link,         // kwd2.ln0 / .ln1
  kRlvLink,          // rlv.ln0 / .ln1
  kGeography,        // geo.bin
  kProducts,         // integra.bin, itg0.ln0, themes.bin, dravent.bin, frpr.bin
  kFreeProducts,     // fp_ex_<ll>.bin and its word index fp_ex_<ll>_idx / _lnk / _rlv
};
inline constexpr int32_t kEditionPartCount = 11;

// One check of one file: what was looked at and whether it held.
struct edition_finding {
  std::string file;   // the bare file name in the edition folder
  std::string check;  // what was checked ("length", "block header at 176", ...)
  bool whole = true;
};

// A file of the edition folder as a check found it when it first looked, before reading it: absent,
// or its device, inode, length, modification and status change times (the status change time
// moves at every write and cannot be set back, so a file written in place is told even when its
// modification time is).
struct edition_file_look {
  std::string name;  // the bare file name in the edition folder; "." the folder itself
  bool present = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;
  bool operator==(const edition_file_look&) const = default;
};

// Looks at the entry of the folder itself (a link not followed), as a check does.
edition_file_look look_at_edition_file(const std::string& folder, const std::string& name);

// The short name of a part for reports and logs ("map", "kwd1", ...).
const char* edition_part_name(edition_part part);
// True for the parts without which the database does not open: description, map, containers.
bool edition_part_is_core(edition_part part);
// The user's message of a damaged part: its text id and Russian default, with one %s for the
// database's name (model/tests/edition_check_test.cc checks that each fits the code page).
const BuiltInText& edition_damage_text(edition_part part);

// Checks the files of the part in the folder and appends a finding for every check made. A file a
// part may do without (the order tables, the word index of the free products, the optional guide
// files) is only checked when it is there; a file it needs that is not there is the finding
// "present" and sets *absent (when given). Every entry the check looked at goes to *looks (when
// given) once, as it was at its first look: the check's answer depends on nothing else. True when
// every check held.
bool check_edition_part(const char* folder, edition_part part, bool full, std::vector<edition_finding>* findings,
                        bool* absent = nullptr, std::vector<edition_file_look>* looks = nullptr);

// The full check of every part; true when the edition is whole.
bool check_edition(const char* folder, std::vector<edition_finding>* findings);

#endif  // BRZ_MODEL_EDITION_CHECK_H_
