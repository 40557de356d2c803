// rep_params_container: one settings file of the reporter ("reporter.ini" or a layout file of
// the working folder) with its working copy "TMP_<file>": every read value is carried into the
// copy (later reads give the same value), every change goes into the copy, and only a commit
// writes into the file, and only the keys that were set and now differ from the file's: a value
// merely read (a default shown) never reaches the file, and a file with nothing to write is left
// as it stands. All keys live in the section [rpdata]. Numbers are written and read in the "C" form whatever
// the process locale ("%ld", and "%.2f" for lengths).
#ifndef BRZ_REPORTS_REP_PARAMS_CONTAINER_H_
#define BRZ_REPORTS_REP_PARAMS_CONTAINER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

class ExDBSet;
class PrivIniFile;

// The marker of a key the working copy lacks; never a valid value.
inline constexpr char kMissingValue[] = "$EMPTY$";

class rep_params_container {
 public:
  // On the block set (not owned) and the working folder (copied). Closed.
  rep_params_container(ExDBSet* blocks, const char* folder);
  virtual ~rep_params_container();
  rep_params_container(const rep_params_container&) = delete;
  rep_params_container& operator=(const rep_params_container&) = delete;

  // "rpdata".
  virtual const char* section_name() const;

  // Takes two blocks and loads the file and its working copy (missing files load as empty).
  // False when the set lends no block.
  bool open(const char* file_name);
  // Nothing when closed. With commit every key set since the open whose value the file lacks or
  // holds otherwise goes into the file (in the copy's order), which is saved when one did; then
  // both are dropped, the blocks given back and the copy's file deleted. False (logged) when the
  // file could not be saved: it keeps its old contents.
  bool close(bool commit);
  bool is_open() const { return file_block_ >= 0; }

  // Sets the key in the working copy; the next commit writes it unless the file holds the value.
  void set_text(const char* key, const char* text);
  // The copy's value, else the file's, else the default, cut to size - 1 bytes; what was found is
  // carried into the copy, not marked as set. Gives the length.
  int32_t get_text(const char* key, char* buffer, size_t size, const char* default_value);
  std::string get_string(const char* key, size_t size, const char* default_value);
  void set_long(const char* key, int32_t value);
  int32_t get_long(const char* key, int32_t default_value);
  void set_float(const char* key, float value);
  float get_float(const char* key, float default_value);

  // True when the file itself (not the copy) has the key.
  bool file_has(const char* key);
  // The raw texts of the copy, then the file: false when neither has the key (nothing carried).
  bool peek(const char* key, std::string* value);

  const std::string& file_name() const { return file_name_; }
  std::string file_path() const;

 private:
  ExDBSet* blocks_;
  std::string folder_;
  std::string file_name_;
  int32_t file_block_ = -1;
  std::unique_ptr<PrivIniFile> file_;
  int32_t copy_block_ = -1;
  std::unique_ptr<PrivIniFile> copy_;
  std::set<std::string> set_keys_;  // the keys set (not only read) since the open
};

// The "C" forms of numbers: "%ld" and "%.2f".
std::string format_long(int32_t value);
std::string format_float(float value);
// A decimal number at the start of the text (blanks before it skipped); false when none.
bool parse_number(const char* text, double* value);

#endif  // BRZ_REPORTS_REP_PARAMS_CONTAINER_H_
