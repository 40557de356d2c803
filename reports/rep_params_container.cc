// The settings file with its working copy.
#include "reports/rep_params_container.h"

#include <charconv>
#include <cstring>

#include "platform/file_system.h"
#include "storage/ex_db_set.h"
#include "storage/priv_ini_file.h"
#include "text/log_file.h"

namespace {

// Reads and changes settings through two ini objects, each on its own block: the file and a
// working copy. Reads go through peek, which asks the copy before the file, and get_text then puts
// the result into the copy. The setters write to the copy and note the key in set_keys_, which
// close(true) uses to pick what goes back to the file. Numbers travel as text along the same
// paths.
constexpr size_t kValueSize = 32000;

}  // namespace

std::string format_long(int32_t value) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof(digits), value);
  return std::string(digits, result.ptr);
}

std::string format_float(float value) {
  char digits[64];
  auto result = std::to_chars(digits, digits + sizeof(digits), static_cast<double>(value),
                              std::chars_format::fixed, 2);
  return std::string(digits, result.ptr);
}

bool parse_number(const char* text, double* value) {
  while (*text == ' ' || *text == '\t') ++text;
  // std::from_chars takes no leading plus sign, so it is skipped here. Parsing stops at the first
  // character that does not fit: "12.5 mm" gives 12.5. A number outside the range of double counts
  // as none.
  if (*text == '+') ++text;
  const char* end = text + std::strlen(text);
  auto result = std::from_chars(text, end, *value);
  return result.ec == std::errc();
}

rep_params_container::rep_params_container(ExDBSet* blocks, const char* folder)
    : blocks_(blocks), folder_(folder != nullptr ? folder : "") {}

// Uncommitted changes are dropped. close(false) does not reach the virtual section_name(), which
// would no longer resolve to a derived class here.
rep_params_container::~rep_params_container() { close(false); }

const char* rep_params_container::section_name() const { return "rpdata"; }

std::string rep_params_container::file_path() const {
  return brz::fs::JoinPath(folder_, file_name_);
}

bool rep_params_container::open(const char* file_name) {
  close(false);
  // Both blocks are taken before any member changes, so a failure leaves the container closed and
  // the first block given back.
  int32_t file_block = blocks_->OcupateBlock();
  if (file_block < 0) return false;
  int32_t copy_block = blocks_->OcupateBlock();
  if (copy_block < 0) {
    blocks_->FreeBlock(file_block);
    return false;
  }
  file_name_ = file_name;
  file_block_ = file_block;
  copy_block_ = copy_block;
  file_ = std::make_unique<PrivIniFile>(blocks_->Block(file_block));
  copy_ = std::make_unique<PrivIniFile>(blocks_->Block(copy_block));
  file_->Load(file_path().c_str());
  copy_->Load(brz::fs::JoinPath(folder_, "TMP_" + file_name_).c_str());
  return true;
}

bool rep_params_container::close(bool commit) {
  if (!is_open()) return true;
  bool ok = true;
  if (commit) {
    char key[512];
    std::unique_ptr<char[]> value(new char[kValueSize]);
    std::unique_ptr<char[]> stored(new char[kValueSize]);
    bool changed = false;
    for (bool more = copy_->GetFirstKey(section_name(), key, value.get(), kValueSize); more;
         more = copy_->GetNextKey(key, value.get(), kValueSize)) {
      if (set_keys_.count(key) == 0) continue;
      // A key the file lacks reads as kMissingValue, which differs from any real value, so it is
      // written even when its new text is empty.
      file_->GetString(section_name(), key, stored.get(), kValueSize, kMissingValue);
      if (std::strcmp(stored.get(), value.get()) == 0) continue;
      file_->SetString(section_name(), key, value.get());
      changed = true;
    }
    if (changed && file_->Save(0) == 0) {
      ok = false;
      Brz_WriteToLogFile(("rep_params_container: cannot save " + file_path()).c_str());
    }
  }
  std::string copy_path = brz::fs::JoinPath(folder_, "TMP_" + file_name_);
  // The ini objects were built on the blocks, so they go before the blocks are given back. This
  // also runs after a failed save: the container ends closed and its changes are gone.
  file_.reset();
  copy_.reset();
  blocks_->FreeBlock(file_block_);
  blocks_->FreeBlock(copy_block_);
  file_block_ = copy_block_ = -1;
  set_keys_.clear();
  if (brz::fs::ExistsExact(copy_path.c_str())) brz::fs::Delete(copy_path.c_str());
  return ok;
}

void rep_params_container::set_text(const char* key, const char* text) {
  if (!is_open()) return;
  copy_->SetString(section_name(), key, text);
  set_keys_.insert(key);
}

bool rep_params_container::peek(const char* key, std::string* value) {
  if (!is_open()) return false;
  std::unique_ptr<char[]> buffer(new char[kValueSize]);
  copy_->GetString(section_name(), key, buffer.get(), kValueSize, kMissingValue);
  if (std::strcmp(buffer.get(), kMissingValue) != 0) {
    *value = buffer.get();
    return true;
  }
  file_->GetString(section_name(), key, buffer.get(), kValueSize, kMissingValue);
  if (std::strcmp(buffer.get(), kMissingValue) == 0) return false;
  *value = buffer.get();
  return true;
}

bool rep_params_container::file_has(const char* key) {
  if (!is_open()) return false;
  // Enough for the seven characters of the marker and the terminating zero; the value itself is
  // not needed.
  char buffer[16];
  file_->GetString(section_name(), key, buffer, sizeof(buffer), kMissingValue);
  return std::strcmp(buffer, kMissingValue) != 0;
}

int32_t rep_params_container::get_text(const char* key, char* buffer, size_t size,
                                       const char* default_value) {
  if (size == 0) return 0;
  std::string value;
  if (!peek(key, &value)) value = default_value != nullptr ? default_value : "";
  // Cut before it is carried, so the copy gets just what the caller gets: with size 4, "abcdef"
  // gives "abc" and the length 3.
  if (value.size() > size - 1) value.resize(size - 1);
  if (is_open()) copy_->SetString(section_name(), key, value.c_str());
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return static_cast<int32_t>(value.size());
}

std::string rep_params_container::get_string(const char* key, size_t size,
                                             const char* default_value) {
  std::unique_ptr<char[]> buffer(new char[size + 1]);
  get_text(key, buffer.get(), size + 1, default_value);
  return buffer.get();
}

void rep_params_container::set_long(const char* key, int32_t value) {
  set_text(key, format_long(value).c_str());
}

int32_t rep_params_container::get_long(const char* key, int32_t default_value) {
  std::string text = get_string(key, 63, format_long(default_value).c_str());
  double value = 0;
  // A text that is there but is not a number gives 0, not the default.
  if (!parse_number(text.c_str(), &value)) return 0;
  // Clamped before the cast, because converting a double outside the int32_t range is undefined.
  // Within it the fraction is cut: "2.9" gives 2.
  if (value > 2147483647.0) return 2147483647;
  if (value < -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}

void rep_params_container::set_float(const char* key, float value) {
  set_text(key, format_float(value).c_str());
}

float rep_params_container::get_float(const char* key, float default_value) {
  // The default passes through two-decimal text as well: 1.256 for a missing key comes back as
  // 1.26.
  std::string text = get_string(key, 63, format_float(default_value).c_str());
  double value = 0;
  if (!parse_number(text.c_str(), &value)) return 0.0f;
  if (value > 1e30 || value < -1e30) return value > 0 ? 1e30f : -1e30f;
  return static_cast<float>(value);
}
