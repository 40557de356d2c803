// zeq_company_decoder: the one-pass reader of a company tree in the binary form, held in memory.
// It fills the atoms of a zeq_company straight from the bytes, with the same results as the tree
// reader of model/bracketed_tree.h (the same atom operations in the same order, so the same texts
// in the same store places), without the reader's event calls per element and byte.
//
// It takes the common shape of a stored record: the binary form, the root "Cmp", tags of the tag
// table or "next", escapes "<ddd>". Anything else (the text form, a syntax error, a full list, a
// nested element where a text is due, ...) it leaves to the tree reader, which then reads the
// same bytes again from a reset record and logs what it logs.
//
//   record.reset();
//   size_t used = 0;
//   switch (decoder.decode(begin, end, &used)) { ... }   // decoded: used bytes taken
//
// read_company_runs reads one company from a run stream (the company cache) that way.
#ifndef BRZ_MODEL_ZEQ_COMPANY_DECODER_H_
#define BRZ_MODEL_ZEQ_COMPANY_DECODER_H_

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/atom_environment.h"
#include "model/bracketed_tree.h"

class zeq_company;
class bbe_atom_abs;
class atoms_environment_abs;

// The parts of a record a reader wants, each by its tag's index in the tag table.
using company_parts = std::bitset<kAtomTagCount>;

enum class company_decode_result {
  decoded,      // one whole tree was read into the record
  more_bytes,   // the bytes end inside the tree: give more of them (from a reset record)
  not_handled,  // the tree reader must read these bytes (from a reset record)
};

class zeq_company_decoder {
 public:
  // Over the record (not owned); its parts are looked at on the first decode.
  explicit zeq_company_decoder(zeq_company* record);
  ~zeq_company_decoder();
  zeq_company_decoder(const zeq_company_decoder&) = delete;
  zeq_company_decoder& operator=(const zeq_company_decoder&) = delete;

  // Reads the tree that starts at begin (its first byte 0x01) into the record. REQUIRES: the
  // record was reset. After more_bytes or not_handled the record holds part of the tree and must
  // be reset before it is read again. With `wanted`, an element of the record's parts whose tag is
  // not in the set is passed over unread (only its shape is looked at: nested elements that open
  // with a tag of the table or "next", none inside a part of one text, no run of bytes longer
  // than a value), and the record's other parts are read as without it.
  company_decode_result decode(const char* begin, const char* end, size_t* used,
                               const company_parts* wanted = nullptr);
  // The last decode passed over at least one part (the record is not whole).
  bool passed_over() const { return passed_over_; }
  // Reads only the record's sign, which the usual tree opens with ("Cmp" and at once "Sign"),
  // into the record's Sign; the rest of the record is left as it was. not_handled for a tree of
  // another beginning (decode or the tree reader must read it whole), more_bytes when the bytes
  // end inside the sign.
  company_decode_result decode_sign(const char* begin, const char* end);

  // A buffer the readers below gather a tree's bytes in, kept from one record to the next.
  std::string& bytes() { return bytes_; }

  struct plan;

 private:
  struct target;
  class cursor;
  // The plan of the receiver an atom is (built from that atom's parts); null when the atom is of a
  // kind the decoder does not take.
  plan* plan_of(bbe_atom_abs* atom);
  bool element(cursor* in, char c, const target& receiver, int depth);
  // The tag whose first byte is *c into tag (a plain one) and *name, or (a code of the table)
  // into *tag_index alone, *name null; *c becomes ':'.
  bool read_tag(cursor* in, char* c, char* tag, char* language, const char** name,
                int32_t* tag_index);
  bool read_value(cursor* in, char c);
  bool child_of(const target& receiver, const char* tag, int32_t tag_index, target* own);
  uint8_t language_id(const char* language);
  // The record and its environment are of the classes whose tags and languages the decoder
  // knows; the plan of the record's parts is made on the first call.
  bool takes_record();
  // Reads the tag of an element whose open byte was just read and the blanks after it: true
  // when it is the table tag of that index, without a language, opening nested elements.
  bool opens(cursor* in, int32_t tag_index);
  // An element of this tag, a part of the record, is passed over by the decode under way.
  bool passes_over(int32_t tag_index) const;
  // Passes over the body of such an element, whose tag was just read, and its close.
  bool pass_over(cursor* in, int32_t tag_index, int depth);

  zeq_company* record_;
  atoms_environment_abs* environment_;
  plan* root_ = nullptr;
  std::vector<std::unique_ptr<plan>> plans_;
  // The length of the value read as a text: up to its first NUL when an escape made one.
  size_t text_length() const {
    return value_nul_ ? std::strlen(value_.get()) : static_cast<size_t>(value_length_);
  }

  std::unique_ptr<char[]> value_;
  int32_t value_length_ = 0;
  bool value_nul_ = false;  // an escape put a NUL into the value
  company_decode_result stop_ = company_decode_result::decoded;
  const company_parts* wanted_ = nullptr;  // the decode under way reads only these parts
  bool passed_over_ = false;
  // The language names met in this record and their ids (lang_id asked once a name).
  uint32_t language_keys_[4] = {};  // the letters of each name, packed
  uint8_t language_ids_[4] = {};
  int language_count_ = 0;
  std::string bytes_;
};

// Reads one company tree from the stream standing at `start` into the reset record: the decoder
// over the stream's runs (joined in memory when the tree crosses runs), the record's own parse
// from `start` again where the decoder does not take the bytes or the tree is longer than 1 MB.
// Answers as zeq_company::parse; afterwards the stream stands right behind the tree. With `wanted`
// the decoder reads only those parts (decode above); *partial (when given) says whether it passed
// any over, false when the tree was read whole.
bool read_company_runs(zeq_company* record, bbe_InStream_runs* in,
                       const bbe_InStream_position& start, const company_parts* wanted = nullptr,
                       bool* partial = nullptr);

// The same over an open container file: one read of the bytes at start.offset (a larger one
// while the tree goes on past them, up to 1 MB), then the decoder; where it does not take the bytes, the
// record's own parse of `stream` (an input over the same file) set to `start`. On success the
// stream is left where it stood. REQUIRES: the record was reset.
bool read_company_file(zeq_company* record, bbe_InStream_abs* stream, FileHandle file,
                       const bbe_InStream_position& start);

// The same over the bytes of a container in memory from the tree's start to the container's end
// (the decoder reads at most 1 MB of them). False, with the record reset again, when the decoder
// does not take the tree there: the caller then gives it to the record's own parse.
// REQUIRES: the record was reset.
bool read_company_bytes(zeq_company* record, const char* begin, const char* end);

#endif  // BRZ_MODEL_ZEQ_COMPANY_DECODER_H_
