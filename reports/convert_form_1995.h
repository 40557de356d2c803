// convert_FORM_1995: the old form-file format (plain CR LF lines "TYPE=BrzPrnForm", "FormLang=",
// "NAME=", "FONT=", "HDRFONT=", "PAGEX=", "PAGEY=", "XMARGIN=", "YMARGIN=", "TXTHGT=", then the
// "TEXT" lines) read into and written from a form layout container, and the form lines as a text.
#ifndef BRZ_REPORTS_CONVERT_FORM_1995_H_
#define BRZ_REPORTS_CONVERT_FORM_1995_H_

#include <cstdint>
#include <string>

class rep_params_container;

class convert_FORM_1995 {
 public:
  explicit convert_FORM_1995(rep_params_container* target) : target_(target) {}

  // Reads the old file into the container; true when the whole file was read ("lines" is written
  // with the number of "TEXT" lines read either way, once the file opened).
  bool read_old_file(const char* path);
  // One line of the old file; false refuses the file (a "TYPE" other than "BrzPrnForm").
  bool parse_old_line(const char* line);
  // Writes the old file; 1, or 0 when it cannot be written (nothing half-written stays).
  int32_t write_old_file(const char* path);
  // Replaces the form lines by the non-empty lines of the text; 1.
  int32_t import_text(const char* text);
  // The form lines each followed by CR LF.
  void lines_text(std::string* out);

 private:
  void add_form_line(const std::string& line);

  rep_params_container* target_;
  int32_t text_lines_ = 0;
};

// The key "ln_%.4d" of form line n.
std::string form_line_key(int32_t n);

#endif  // BRZ_REPORTS_CONVERT_FORM_1995_H_
