// Which companies an export takes: the whole current list, its marked companies or a range of it,
// within the limit of the run mode (none on the desktop, 1,000 a time through the Internet with the
// database on disk, no export in the pure Internet mode). The numbers are taken once; reading them
// moves the progress of the current receiver.
#ifndef BRZ_REPORTS_EXPORT_LIST_H_
#define BRZ_REPORTS_EXPORT_LIST_H_

#include <cstdint>
#include <vector>

#include "lexicon/built_in_texts.h"
#include "reports/export_settings.h"

inline constexpr BuiltInText kExportLimit{
    "exp_err_limit", "при работе через интернет можно экспортировать не более 1000 коампаний за 1 раз"};
inline constexpr BuiltInText kExportBadRange{"exp_err_range", "неверно задан диапазон"};
inline constexpr BuiltInText kExportNoRange{"exp_err_norange", "не задан диапазон выгружаемых компаний"};

// Most companies of one export in the Internet modes with the database on disk.
inline constexpr int64_t kInternetExportLimit = 1000;

// The current list as the export reads it.
class export_list_source_abs {
 public:
  virtual ~export_list_source_abs() = default;
  virtual int32_t item_count() = 0;
  // The company number at a list position, and whether it is marked.
  virtual int32_t company_at(int32_t position) = 0;
  virtual bool marked_at(int32_t position) = 0;
};

// A message the list leaves for the next page: an error (the export's headline above it) or a
// suspended note.
struct export_list_message {
  const BuiltInText* text = nullptr;
  bool error = true;
};

// Whether so many companies may be exported in the run mode; the limit's message when it is the
// reason (the pure Internet mode and unknown modes refuse without one).
bool ExportAllowed(int32_t run_mode, int64_t count, export_list_message* message);

class export_list {
 public:
  // Takes the companies of the range from the list (null: no list); the first number, or -1 with
  // the message (if any). The progress total becomes the number of companies.
  int32_t build(export_list_source_abs* list, const zeq_exp_setup_diapasone& range, int32_t run_mode,
                export_list_message* message);
  // The next number, -1 past the end (the progress then full) or without a list.
  int32_t next();
  int32_t count() const { return static_cast<int32_t>(numbers_.size()); }

 private:
  std::vector<int32_t> numbers_;
  int32_t cursor_ = -1;
  bool built_ = false;
};

#endif  // BRZ_REPORTS_EXPORT_LIST_H_
