// Company references: the label table searched both ways, reference codes, the re-registration
// table and its writer.
#include "model/company_ref.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/log_file.h"

namespace {

// Turns a company sign, a source label and a number, into a printable code and back, and looks up
// the initial sign recorded for it in a saved table. all_db_labels searches one set of label rows
// in two orders; mode_, set before each Find, tells GetItem and Compare which order and key type
// apply. co_Registrator_zeq searches the sorted items of the opened file, using labels_ to pass
// between labels and codes. write_co_reg makes that file, and its compare_entries must order items
// as the reader's Compare does, or searches miss entries.
constexpr char kCoRegName[] = "co_reg.bin";
// Page size of the saved table: a whole number of items, so no page holds stray bytes.
constexpr uint32_t kCoRegPageSize = kCoRegItemSize * 2730;

int16_t sign_of(int64_t a, int64_t b) { return static_cast<int16_t>(a < b ? -1 : (a > b ? 1 : 0)); }

// Takes digits in either case; -1 marks any other character, including a NUL.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of `count` hex digits of `text` taken every `step` characters; false for a non-digit.
bool parse_hex(const char* text, int count, int step, uint32_t* value) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) {
    int d = hex_value(text[i * step]);
    if (d < 0) return false;
    // Each digit adds four bits, so eight digits exactly fill the 32-bit value. The result is
    // stored only after every digit has passed.
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  *value = v;
  return true;
}

void copy_label(char* out, const char* label) {
  std::memset(out, 0, kSourceLabelSize);
  // At most 15 characters are copied over the cleared field, so the last byte stays NUL. A null
  // label gives an empty one.
  if (label != nullptr) std::strncpy(out, label, kSourceLabelSize - 1);
}

void encode_entry(const co_reg_entry& e, unsigned char* b) {
  // The items are packed, with fields at bytes 0, 2, 6 and 8, 12 bytes in all. Compare and
  // map_sign read the same offsets, so a change here must be made there too.
  EncodeInt16(b, e.SrcBase);
  EncodeInt32(b + 2, e.ID);
  EncodeInt16(b + 6, e.InitialBase);
  EncodeInt32(b + 8, e.InitialID);
}

int compare_entries(const co_reg_entry& a, const co_reg_entry& b) {
  // Codes compare as signed values and decide before the numbers, which is the order the reader's
  // search relies on.
  if (a.SrcBase != b.SrcBase) return a.SrcBase < b.SrcBase ? -1 : 1;
  return sign_of(a.ID, b.ID);
}

// Saves the entries as one block into the open empty file; false when that fails.
bool save_entries(const std::vector<co_reg_entry>& entries, const std::string& work_name,
                  FileHandle file) {
  ExDataBlock block;
  if (block.Create(nullptr, kCoRegPageSize, kCoRegItemSize, work_name.c_str()) != 1) return false;
  for (const co_reg_entry& e : entries) {
    // Items are stored in the order given, so the entries must already be sorted when they come
    // here.
    char* item = block.FixGetMem();
    if (item == nullptr) return false;
    encode_entry(e, reinterpret_cast<unsigned char*>(item));
  }
  return block.Save(file) == 0;
}

}  // namespace

// --- Labels ---

all_db_labels::all_db_labels() {
  // The rows by label are sorted once: a page of companies makes a table for each company.
  struct by_label {
    source_label_row rows[kSourceLabelCount];
    by_label() {
      std::copy(source_label_rows(), source_label_rows() + kSourceLabelCount, rows);
      std::stable_sort(rows, rows + kSourceLabelCount, [](const source_label_row& a, const source_label_row& b) {
        return source_label_compare(a.label, b.label) < 0;
      });
    }
  };
  // A local static is built once, on first use, even when several threads get here together; later
  // objects just copy the sorted rows.
  static const by_label sorted;
  std::copy(sorted.rows, sorted.rows + kSourceLabelCount, sorted_);
}

int32_t all_db_labels::LastIndex() { return kSourceLabelLastIndex; }

void* all_db_labels::GetItem(int32_t index) {
  // The index belongs to the order in force: the same number names different rows in the two
  // modes. The cast serves the search interface, and the rows must not be written through it.
  const source_label_row* rows = mode_ == 0 ? source_label_rows() : sorted_;
  return const_cast<source_label_row*>(&rows[index]);
}

int16_t all_db_labels::Compare(const void* item, const void* key) {
  const source_label_row* row = static_cast<const source_label_row*>(item);
  // The key is a pointer to a code in mode 0 and a label text otherwise, so a search with the
  // wrong mode would misread it.
  if (mode_ == 0) return sign_of(row->code, *static_cast<const int16_t*>(key));
  return static_cast<int16_t>(source_label_compare(row->label, static_cast<const char*>(key)));
}

int16_t all_db_labels::code_of(const char* label) {
  if (label == nullptr) return -1;
  // The mode must be set before Find, which works through GetItem and Compare. Since look-ups
  // change the object, threads must not share one without a lock.
  mode_ = 1;
  int32_t i = Find(label, 1);
  return i < 0 ? static_cast<int16_t>(-1) : sorted_[i].code;
}

const char* all_db_labels::label_of(int16_t code) {
  // Switches back to code order, as an earlier code_of may have left the label order set.
  mode_ = 0;
  int32_t i = Find(&code, 1);
  return i < 0 ? nullptr : source_label_rows()[i].label;
}

bool all_db_labels::decode_company_ref(char* label, int32_t* number, const char* code) {
  // The length is checked first, so the fixed digit positions read below all lie inside the text.
  if (code == nullptr || std::strlen(code) != static_cast<size_t>(kCompanyRefLength)) return false;
  uint32_t n = 0;
  uint32_t check = 0;
  uint32_t base = 0;
  // Characters 0, 2 to 14 hold the number, 1, 3 to 15 its complement, and 16 to 19 the label code.
  if (!parse_hex(code, 8, 2, &n) || !parse_hex(code + 1, 8, 2, &check) ||
      !parse_hex(code + 16, 4, 1, &base))
    return false;
  // Each digit of the number is stored a second time inverted, so changing any single one of the
  // first 16 digits is noticed.
  if (check != ~n) return false;
  const char* text = label_of(static_cast<int16_t>(base));
  if (text == nullptr) return false;
  // The caller's label and number are written only now, so a refused code leaves both unchanged.
  copy_label(label, text);
  *number = static_cast<int32_t>(n);
  return true;
}

bool encode_company_ref(char* out, const char* label, int32_t number) {
  out[0] = '\0';
  all_db_labels labels;
  int16_t code = labels.code_of(label);
  // An unknown label gives -1, and out stays the empty string set above.
  if (code < 0) return false;
  char n[9];
  char c[9];
  // The number is printed as its 32-bit pattern, so -1 becomes FFFFFFFF and its complement
  // 00000000.
  std::snprintf(n, sizeof n, "%.8X", static_cast<unsigned>(number));
  std::snprintf(c, sizeof c, "%.8X", static_cast<unsigned>(~static_cast<uint32_t>(number)));
  // Number 1 gives 00000001 and FFFFFFFE, woven together as 0F0F0F0F0F0F0F1E.
  for (int i = 0; i < 8; ++i) {
    out[2 * i] = n[i];
    out[2 * i + 1] = c[i];
  }
  // Four digits and the NUL end at out[20], so the caller's buffer needs 21 bytes.
  std::snprintf(out + 16, 5, "%.4X", static_cast<unsigned>(static_cast<uint16_t>(code)));
  return true;
}

// --- Re-registration table ---

co_Registrator_zeq::co_Registrator_zeq() = default;

co_Registrator_zeq::~co_Registrator_zeq() { close(); }

bool co_Registrator_zeq::open(const char* folder) {
  close();
  std::string path = std::string(folder != nullptr ? folder : "") + "/" + kCoRegName;
  // The file is opened last in the condition, so an unusable folder or path is refused without
  // touching the disk.
  if (folder == nullptr || folder[0] == '\0' || path.size() >= 260 ||
      (file_ = FileOpenExisting(path.c_str(), 1, 1)) == kNoFile) {
    Brz_WriteToLogFile("ERROR!!!");
    Brz_WriteToLogFile(path.c_str());
    return false;
  }
  block_ = std::make_unique<ExDataBlock>();
  if (block_->Join(nullptr, file_, 0) != 1) {
    close();
    return false;
  }
  // GetItem hands out raw pointers that are decoded as 12-byte items, so a table with another step
  // must not be searched.
  if (block_->GetFixStep() != static_cast<uint32_t>(kCoRegItemSize)) {
    Brz_WriteToLogFile("co_reg.bin: the items are not 12 bytes");
    close();
    return false;
  }
  return true;
}

void co_Registrator_zeq::close() {
  // The block works on file_, so it is released before the handle is closed.
  if (block_ != nullptr) {
    block_->FreeAndCloseAll(0);
    block_.reset();
  }
  FileClose(file_);
  file_ = kNoFile;
}

int32_t co_Registrator_zeq::LastIndex() {
  // Without an open block the table counts as empty, so map_sign finds no entry and still returns
  // true.
  return block_ != nullptr ? block_->FixGetMaxUsedNum() : -1;
}

void* co_Registrator_zeq::GetItem(int32_t index) {
  return block_ != nullptr ? block_->FixJumpTo(index) : nullptr;
}

int16_t co_Registrator_zeq::Compare(const void* item, const void* key) {
  // An item that cannot be read answers 2, which ends the search with no match.
  if (item == nullptr) return 2;
  // The 6-byte key holds the code at 0 and the number at 2, the same places as in an item.
  int16_t c = sign_of(DecodeInt16(item), DecodeInt16(key));
  if (c != 0) return c;
  return sign_of(DecodeInt32(static_cast<const char*>(item) + 2),
                 DecodeInt32(static_cast<const char*>(key) + 2));
}

bool co_Registrator_zeq::map_sign(_cmp_FullSign_stru* sign, const char* label, int32_t number) {
  copy_label(sign->SrcBase, label);
  sign->ID = number;
  // An empty InitialBase and an InitialID of -1 mean that no other sign is recorded; they stay so
  // on each return before the last.
  std::memset(sign->InitialBase, 0, sizeof sign->InitialBase);
  sign->InitialID = -1;
  unsigned char key[6];
  EncodeInt16(key, labels_.code_of(label));
  EncodeInt32(key + 2, number);
  int32_t i = Find(key, 0);
  // Having no entry is the normal case and not an error.
  if (i < 0) return true;
  const char* item = static_cast<const char*>(GetItem(i));
  if (item == nullptr) return true;
  // The fields are copied out of the block's memory, then the initial code is turned into its
  // label. An entry 3, 100, 7, 42 sends number 100 of code 3 to number 42 under the label of code
  // 7.
  co_reg_entry e{DecodeInt16(item), DecodeInt32(item + 2), DecodeInt16(item + 6),
                 DecodeInt32(item + 8)};
  const char* current = labels_.label_of(e.InitialBase);
  if (current == nullptr) {
    char line[160];
    std::snprintf(line, sizeof line, "Debug Info! SrcBase = %d; ID=%ld; InitialBase=%d; InitialID = %ld",
                  e.SrcBase, static_cast<long>(e.ID), e.InitialBase, static_cast<long>(e.InitialID));
    Brz_WriteToLogFile("ERROR! correct sign:");
    Brz_WriteToLogFile(label != nullptr ? label : "");
    Brz_WriteToLogFile(line);
    return false;
  }
  copy_label(sign->InitialBase, current);
  sign->InitialID = e.InitialID;
  return true;
}

bool write_co_reg(const char* folder, std::vector<co_reg_entry> entries) {
  // The list was passed by value, so the caller's order is untouched.
  std::stable_sort(entries.begin(), entries.end(), [](const co_reg_entry& a, const co_reg_entry& b) {
    return compare_entries(a, b) < 0;
  });
  all_db_labels labels;
  for (size_t i = 0; i < entries.size(); ++i) {
    const co_reg_entry& e = entries[i];
    char line[128];
    // After sorting, equal signs are neighbours. A sign given twice is refused even when both
    // entries name the same initial sign.
    if (i > 0 && compare_entries(entries[i - 1], e) == 0) {
      std::snprintf(line, sizeof line, "co_reg.bin: sign %d/%ld is registered twice", e.SrcBase,
                    static_cast<long>(e.ID));
      Brz_WriteToLogFile(line);
      return false;
    }
    // Both codes need a label: without one for InitialBase, map_sign would fail on the entry when
    // it is looked up.
    if (labels.label_of(e.SrcBase) == nullptr || labels.label_of(e.InitialBase) == nullptr) {
      std::snprintf(line, sizeof line, "co_reg.bin: no label for the code %d or %d", e.SrcBase,
                    e.InitialBase);
      Brz_WriteToLogFile(line);
      return false;
    }
  }
  std::string path = std::string(folder != nullptr ? folder : "") + "/" + kCoRegName;
  // The table is written under a temporary name beside the target and renamed once complete, so a
  // failure while saving leaves an existing co_reg.bin as it was.
  std::string temp = brz::fs::TempNameBeside(path);
  std::string work = temp + ".$$$";
  FileHandle file = FileCreate(temp.c_str());
  bool ok = file != kNoFile && save_entries(entries, work, file);
  // The file is closed before the rename, and also when saving failed, so that it can be renamed
  // or deleted.
  FileClose(file);
  ok = ok && brz::fs::Rename(temp.c_str(), path.c_str());
  if (!ok) {
    FileDelete(temp.c_str());
    Brz_WriteToLogFile("co_reg.bin: the file cannot be written");
    Brz_WriteToLogFile(path.c_str());
  }
  return ok;
}
