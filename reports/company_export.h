// The export of the companies of a list into a text file: the fields of the settings in rows (with
// or without a names line) or in the vertical layout, in ANSI, UTF-16LE or the DOS code page, with
// the progress of the current receiver. The site gives the companies, the company facade and the
// captions; the file is complete at its path or not there at all.
#ifndef BRZ_REPORTS_COMPANY_EXPORT_H_
#define BRZ_REPORTS_COMPANY_EXPORT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "lexicon/built_in_texts.h"
#include "reports/export_settings.h"

class brz9_co_info;

inline constexpr BuiltInText kExportFailedHeadline{"exp_err_head", "ошибка экспорта информации"};
inline constexpr BuiltInText kExportNoFields{"exp_err_nofields", "не заданы поля для экспорта"};
inline constexpr BuiltInText kExportNoList{"exp_err_nolist",
                                           "невозможно сформировать список экспортируемых компаний"};
inline constexpr BuiltInText kExportNoFile{"exp_err_file", "ошибка системы #123-66-76"};
inline constexpr BuiltInText kExportDone{"exp_done", "экспорт успешно завершен"};

// Most fields of one export.
inline constexpr int32_t kExportMaxFields = 128;

// What an export asks of the site.
class export_site_abs {
 public:
  virtual ~export_site_abs() = default;
  // The companies of the range: the first company number, -1 when there is no list (the site
  // has queued its own message then); the next number, -1 after the last.
  virtual int32_t build_export_list(const zeq_exp_setup_diapasone& range) = 0;
  virtual int32_t next_export_company() = 0;
  // The company facade loaded with the company; null when it cannot be loaded.
  virtual brz9_co_info* load_export_company(int32_t number) = 0;
  // The language of the exported texts (the user's data language).
  virtual uint8_t export_language() = 0;
  // A field's caption and its language.
  virtual void export_field_caption(int32_t field, uint8_t* language, std::string* caption) = 0;
};

// The outcome of an export: done, or the text that says why not (the page shows it under the
// headline kExportFailedHeadline).
struct export_outcome {
  bool done = false;
  const BuiltInText* error = nullptr;
  int32_t companies = 0;
};

// The field numbers of the "|"-joined keys (keys that are no field key skipped), at most 128.
std::vector<int32_t> ExportFieldNumbers(const std::string& keys);

// Writes the file at path; the progress goes from 0 (the list's first company) to 100 %, each
// percentage shown once.
export_outcome export_companies_to_file(export_site_abs* site, const std::string& path,
                                        const zeq_export_setup& settings,
                                        const zeq_exp_setup_diapasone& range);

#endif  // BRZ_REPORTS_COMPANY_EXPORT_H_
