// Company references: the company sign (source-database label and number, _cmp_FullSign_stru of
// model/zeq_company_parts.h), the table of labels
// searched by code and by text (all_db_labels), the 20-hexadecimal-digit company reference code,
// and the re-registration table "co_reg.bin" of companies registered again under another sign.
//
// Reference code: 20 hex digits (either case). Even positions 0..14 are the 8 digits of the
// company number N, odd positions 1..15 the 8 digits of its complement ~N, positions 16..19 the
// 4 digits of the label's code. N = 0x00000001 with code 2 is "0F0F0F0F0F0F0F1E0002".
//
// "co_reg.bin": one saved ExDataBlock at offset 0 of fixed 12-byte items, little-endian, sorted by
// (old code, old number), both signed: i16 old code, i32 old number, i16 current code, i32
// current number.
#ifndef BRZ_MODEL_COMPANY_REF_H_
#define BRZ_MODEL_COMPANY_REF_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "model/source_labels.h"
#include "model/zeq_company_parts.h"
#include "storage/file_functions.h"
#include "text/brz_div2.h"

class ExDataBlock;

// Characters of a company reference code (without the NUL).
inline constexpr int32_t kCompanyRefLength = 20;

// The label table of source_labels.h, searched by code (mode 0) or by label text (mode 1).
class all_db_labels : public BrzDiv2 {
 public:
  // Copies the rows and sorts the copy by label text.
  all_db_labels();

  // 71 in both modes.
  int32_t LastIndex() override;
  // Row n of the view the mode selects.
  void* GetItem(int32_t index) override;
  // Mode 0: the row's code against an int16_t key; mode 1: its label against a text key.
  int16_t Compare(const void* item, const void* key) override;

  // The code of a label, -1 when it is not in the table.
  int16_t code_of(const char* label);
  // The label of a code, null when none.
  const char* label_of(int16_t code);
  // Decodes a reference code: true with the label (copied into label, kSourceLabelSize bytes) and
  // the company number; false for a null text, a length other than 20, a character that is not a
  // hex digit, a check value that is not the complement of the number, or a code without a label.
  bool decode_company_ref(char* label, int32_t* number, const char* code);

 private:
  int mode_ = 0;
  source_label_row sorted_[kSourceLabelCount];
};

// Writes the reference code of a label and number (upper-case digits, NUL-terminated) into out,
// which holds kCompanyRefLength + 1 bytes. False (out empty) when the label is not in the table.
bool encode_company_ref(char* out, const char* label, int32_t number);

// One entry of the re-registration table.
struct co_reg_entry {
  int16_t SrcBase;      // code of the old source database
  int32_t ID;           // old company number
  int16_t InitialBase;  // code of the current source database
  int32_t InitialID;    // current company number
};

// Byte size of one stored entry.
inline constexpr int32_t kCoRegItemSize = 12;

// The re-registration table of an edition, joined read-only from "%s/co_reg.bin".
class co_Registrator_zeq : public BrzDiv2 {
 public:
  co_Registrator_zeq();
  // close().
  ~co_Registrator_zeq();
  co_Registrator_zeq(const co_Registrator_zeq&) = delete;
  co_Registrator_zeq& operator=(const co_Registrator_zeq&) = delete;

  // Opens "%s/co_reg.bin" of the folder read-only and shared and joins the block at offset 0.
  // A missing file logs "ERROR!!!" and the path; a block that cannot be joined, or whose items
  // are not 12 bytes, closes the file. False in those cases.
  bool open(const char* folder);
  // Fills the sign with the label and number (InitialBase empty, InitialID -1, Country kept) and
  // looks for an entry of that sign. No entry: true. An entry: InitialBase and InitialID become
  // the current label and number and the answer is true; when the current code has no label,
  // "ERROR! correct sign:", the label and a "Debug Info! ..." line are logged and the answer is
  // false.
  bool map_sign(_cmp_FullSign_stru* sign, const char* label, int32_t number);
  // Frees the joined block and closes the file.
  void close();

  // The last entry (-1 without a block), an entry's bytes, and the (code, number) order of an
  // entry against a key of the same first 6 bytes.
  int32_t LastIndex() override;
  void* GetItem(int32_t index) override;
  int16_t Compare(const void* item, const void* key) override;

 private:
  FileHandle file_ = kNoFile;
  std::unique_ptr<ExDataBlock> block_;
  all_db_labels labels_;
};

// Writes "co_reg.bin" of the entries into the folder (beside and renamed over an old one), sorted
// by (old code, old number). False, after a log line, when two entries have the same old sign,
// an entry's current code has no label, or the file cannot be written.
bool write_co_reg(const char* folder, std::vector<co_reg_entry> entries);

#endif  // BRZ_MODEL_COMPANY_REF_H_
