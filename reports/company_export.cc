// The export run: fields, list, file, layout, rows.
#include "reports/company_export.h"

#include <algorithm>
#include <vector>

#include "model/co_info.h"
#include "platform/sys_message.h"
#include "reports/company_rows.h"
#include "reports/export_stream.h"
#include "text/log_file.h"

namespace {

// Exports a range of companies as delimited text, in rows or with one caption and value a line.
// export_companies_to_file checks the fields, the list and the file in that order, each failure
// ending the run with its own text. It then walks the site's list, and export_writer sends
// captions, values and separators through one filter into the file stream. The list must be built
// before the next number is asked for, and the run counts as done only after the commit succeeds.
constexpr uint8_t kEnglish = 2;
constexpr int32_t kNoLimitSize = 9999999;
constexpr int32_t kSmallestSize = 3;
constexpr int32_t kUtf16 = 2;

enum class layout { rows, rows_with_names, vertical };

// For type 0 the names flag alone chooses between vertical and plain rows. For type 1 a zero
// one_row gives vertical whatever the names flag says. Any other type gives rows with a names
// line.
layout LayoutOf(const zeq_export_setup& settings) {
  if (settings.layout_type == 0) return settings.with_names != 0 ? layout::vertical : layout::rows;
  if (settings.layout_type == 1) {
    if (settings.one_row == 0) return layout::vertical;
    return settings.with_names != 0 ? layout::rows_with_names : layout::rows;
  }
  return layout::rows_with_names;
}

// Separators and line ends take the same encoder as the values, so the whole file has one
// encoding.
void PutText(bbe_OutStream_abs* out, int32_t encoding, const std::string& text) {
  for (char c : text) brz9_co_info::put_export_char(out, kEnglish, encoding, c);
}

class export_writer {
 public:
  // Keeps references to settings and fields, so both must outlive the writer. A size limit of -1
  // becomes 9999999, and others are raised to at least 3: 0 gives 3, 50 stays 50.
  export_writer(export_site_abs* site, bbe_OutStream_abs* file, const zeq_export_setup& settings,
                const std::vector<int32_t>& fields)
      : site_(site),
        filter_(file, settings.text_code),
        settings_(settings),
        fields_(fields),
        language_(site->export_language()),
        maximum_(settings.max_field_size == -1 ? kNoLimitSize
                                              : std::max(settings.max_field_size, kSmallestSize)) {}

  void names_line(brz9_co_info* company) {
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (i > 0) PutText(&filter_, settings_.text_code, settings_.delimiter);
      caption(company, fields_[i]);
    }
    PutText(&filter_, settings_.text_code, "\r\n");
  }

  void row(brz9_co_info* company) {
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (i > 0) PutText(&filter_, settings_.text_code, settings_.delimiter);
      value(company, fields_[i], settings_.quotes == 0);
    }
    PutText(&filter_, settings_.text_code, "\r\n");
  }

  // Values are flattened here even when quoted, so each field takes one line; an empty line closes
  // the company.
  void vertical(brz9_co_info* company) {
    for (int32_t field : fields_) {
      caption(company, field);
      PutText(&filter_, settings_.text_code, settings_.delimiter);
      value(company, field, true);
      PutText(&filter_, settings_.text_code, "\r\n");
    }
    PutText(&filter_, settings_.text_code, "\r\n");
  }

 private:
  // The language starts as the export's and the site may replace it, so the facade gets both. The
  // setting's size limit applies to values, not to captions.
  void caption(brz9_co_info* company, int32_t field) {
    uint8_t language = language_;
    std::string text;
    site_->export_field_caption(field, &language, &text);
    filter_.begin_value(true);
    company->export_text(&filter_, language_, language, settings_.text_code, false, false, kNoLimitSize,
                         field, text.c_str());
    filter_.end_value();
  }

  // A value; its line breaks flattened when the layout has no quotes around it to hold them.
  void value(brz9_co_info* company, int32_t field, bool flatten) {
    filter_.begin_value(flatten);
    company->export_field(&filter_, language_, settings_.text_code, settings_.quotes != 0, maximum_, field);
    filter_.end_value();
  }

  export_site_abs* site_;
  export_value_filter filter_;
  const zeq_export_setup& settings_;
  const std::vector<int32_t>& fields_;
  uint8_t language_;
  int32_t maximum_;
};

}  // namespace

// Keeps the first 128 fields and drops the rest.
std::vector<int32_t> ExportFieldNumbers(const std::string& keys) {
  std::vector<int32_t> fields = company_row_fields(keys);
  if (fields.size() > static_cast<size_t>(kExportMaxFields)) fields.resize(kExportMaxFields);
  return fields;
}

export_outcome export_companies_to_file(export_site_abs* site, const std::string& path,
                                        const zeq_export_setup& settings,
                                        const zeq_exp_setup_diapasone& range) {
  export_outcome outcome;
  const std::vector<int32_t> fields = ExportFieldNumbers(settings.fields);
  if (fields.empty()) {
    outcome.error = &kExportNoFields;
    return outcome;
  }
  int32_t number = site->build_export_list(range);
  if (number < 0) {
    outcome.error = &kExportNoList;
    return outcome;
  }
  export_file_stream file(path);
  if (!file.is_open()) {
    outcome.error = &kExportNoFile;
    return outcome;
  }
  // FF FE is the UTF-16LE byte order mark; it goes straight to the file, ahead of everything the
  // filter writes.
  if (settings.text_code == kUtf16) {
    file.put(static_cast<char>(0xFF));
    file.put(static_cast<char>(0xFE));
  }
  export_writer writer(site, &file, settings, fields);
  const layout kind = LayoutOf(settings);
  for (; number >= 0; number = site->next_export_company()) {
    brz9_co_info* company = site->load_export_company(number);
    if (company == nullptr) {
      Brz_WriteToLogFile(("export - the company cannot be loaded: " + std::to_string(number)).c_str());
      // The loop's step still runs, so a company that fails to load is passed over and not
      // counted.
      continue;
    }
    // Captions are written through a loaded facade, so the names line waits for the first company
    // that loads; the count stays 0 until then.
    if (kind == layout::rows_with_names && outcome.companies == 0) writer.names_line(company);
    if (kind == layout::vertical) {
      writer.vertical(company);
    } else {
      writer.row(company);
    }
    ++outcome.companies;
  }
  if (!file.commit()) {
    outcome.error = &kExportNoFile;
    return outcome;
  }
  outcome.done = true;
  return outcome;
}
