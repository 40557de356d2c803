// The keys, IDs and records of the link tables, each held as its stored bytes (little-endian,
// packed), and vcl_Value_link, which moves a record between its objects and a flat buffer (key
// bytes, then ID bytes) for building and debugging.
//
// Stored keys:
//   zeq_main_link_key     9 bytes: i32 geography item, char kind, i32 id
//   zeq_kwd1_link_key    41 bytes: i32 geography item, u32 field, u8 language, char keyword[32]
//   zeq_kwd2_link_key_R3 41 bytes: i32 geography item, u8 language, char keyword[32], i32 mask
//   zeq_kwd2_link_key_R2 57 bytes: i32 geography item, u8 language, char keyword[48], i32 mask
//   itg_LINK_KEY          6 bytes: u8 link type, u8 language, i32 classifier item
// Stored IDs: link_ID {i32 id}, kwd2_rlw_ID {i32 company, i32 field mask}, link_kw_rlw_ID
// {i32 id, i32 relevance}.
//
// Every compare(stored) answers the order of the stored bytes against the object: 1 when the
// stored value sorts after it, -1 before, 0 equal. Keywords compare as unsigned bytes
// (StrCompareEx), exactly (a shorter keyword first) or as a prefix (a stored keyword that begins
// with the object's keyword is equal), as the key was made.
#ifndef BRZ_MODEL_LINK_KEYS_H_
#define BRZ_MODEL_LINK_KEYS_H_

#include <cstddef>
#include <cstdint>

#include "storage/coding.h"

// Largest stored key and ID of any table.
inline constexpr int32_t kLinkMaxKeySize = 57;
inline constexpr int32_t kLinkMaxIdSize = 8;

// A key of a link table.
class link_Key_abs {
 public:
  virtual ~link_Key_abs() = default;
  // The key's bytes as stored (size() of them).
  virtual uint8_t* data() = 0;
  virtual int32_t size() = 0;
  // Order of stored key bytes against this key (see the top of the file).
  virtual int compare(const uint8_t* stored) = 0;
  // Takes size() stored bytes as the key's value.
  void assign(const uint8_t* stored);
};

// The ID of a link: i32 id (-1 = none). Derived IDs are 8 bytes long.
class link_ID {
 public:
  link_ID() { set_id(-1); }
  virtual ~link_ID() = default;
  virtual uint8_t* data() { return bytes_; }
  virtual int32_t size() { return 4; }
  // Compares the id (signed).
  virtual int compare(const uint8_t* stored);
  // Takes size() stored bytes as the ID's value.
  void assign(const uint8_t* stored);

  int32_t id() const { return DecodeInt32(bytes_); }
  void set_id(int32_t id);

 protected:
  uint8_t bytes_[kLinkMaxIdSize] = {};
};

// {i32 company id, i32 field mask}; only the id is compared.
class kwd2_rlw_ID : public link_ID {
 public:
  kwd2_rlw_ID() { set_mask(0); }
  int32_t size() override { return 8; }
  uint32_t mask() const;
  void set_mask(uint32_t mask);
};

// {i32 id, i32 relevance}; compared by id, then by relevance (both signed).
class link_kw_rlw_ID : public link_ID {
 public:
  link_kw_rlw_ID() { set_relevance(0); }
  int32_t size() override { return 8; }
  int compare(const uint8_t* stored) override;
  int32_t relevance() const;
  void set_relevance(int32_t relevance);
};

// Geography item (signed), kind (unsigned byte), id (signed).
class zeq_main_link_key : public link_Key_abs {
 public:
  zeq_main_link_key() { set(-1, 0, -1); }
  zeq_main_link_key(int32_t geography, char kind, int32_t id) { set(geography, kind, id); }
  uint8_t* data() override { return bytes_; }
  int32_t size() override { return 9; }
  int compare(const uint8_t* stored) override;

  void set(int32_t geography, char kind, int32_t id);
  int32_t geography() const;
  char kind() const { return static_cast<char>(bytes_[4]); }
  int32_t id() const;

 private:
  uint8_t bytes_[9] = {};
};

// Size of a keyword field of the short keys and of the long keys (the last byte stays NUL).
inline constexpr int32_t kLinkKeywordSize = 32;
inline constexpr int32_t kLinkLongKeywordSize = 48;

// Geography (signed), field (unsigned), language (unsigned), keyword.
class zeq_kwd1_link_key : public link_Key_abs {
 public:
  // exact: keywords compare exactly; else as a prefix.
  explicit zeq_kwd1_link_key(bool exact = true) : exact_(exact) {}
  uint8_t* data() override { return bytes_; }
  int32_t size() override { return 41; }
  int compare(const uint8_t* stored) override;

  // The keyword is cut to 31 bytes; the rest of its field is zero.
  void set(int32_t geography, uint32_t field, uint8_t language, const char* keyword);
  int32_t geography() const;
  uint32_t field() const;
  uint8_t language() const { return bytes_[8]; }
  // The keyword as a NUL-terminated text (its field may lack the NUL) into out (33 bytes).
  void keyword(char* out) const;
  bool exact() const { return exact_; }

 private:
  bool exact_;
  uint8_t bytes_[41] = {};
};

// Geography (signed), language (unsigned), keyword; the field mask is not compared.
class zeq_kwd2_link_key : public link_Key_abs {
 public:
  uint8_t* data() override { return bytes_; }
  int32_t size() override { return 9 + keyword_size_; }
  int compare(const uint8_t* stored) override;

  // The keyword is cut to keyword_size() - 1 bytes; the rest of its field is zero.
  void set(int32_t geography, uint8_t language, const char* keyword, uint32_t mask);
  int32_t geography() const;
  uint8_t language() const { return bytes_[4]; }
  // The keyword as a NUL-terminated text into out (keyword_size() + 1 bytes).
  void keyword(char* out) const;
  uint32_t mask() const;
  void set_mask(uint32_t mask);
  int32_t keyword_size() const { return keyword_size_; }
  bool exact() const { return exact_; }

 protected:
  zeq_kwd2_link_key(int32_t keyword_size, bool exact) : keyword_size_(keyword_size), exact_(exact) {}

 private:
  int32_t keyword_size_;
  bool exact_;
  uint8_t bytes_[9 + kLinkLongKeywordSize] = {};
};

// The 41-byte form (32-byte keyword).
class zeq_kwd2_link_key_R3 : public zeq_kwd2_link_key {
 public:
  explicit zeq_kwd2_link_key_R3(bool exact = true) : zeq_kwd2_link_key(kLinkKeywordSize, exact) {}
};

// The 57-byte form (48-byte keyword).
class zeq_kwd2_link_key_R2 : public zeq_kwd2_link_key {
 public:
  explicit zeq_kwd2_link_key_R2(bool exact = true)
      : zeq_kwd2_link_key(kLinkLongKeywordSize, exact) {}
};

// Link type (unsigned), language (unsigned), classifier item (signed).
class itg_LINK_KEY : public link_Key_abs {
 public:
  itg_LINK_KEY() { set(0, 0, -1); }
  itg_LINK_KEY(uint8_t type, uint8_t language, int32_t item) { set(type, language, item); }
  uint8_t* data() override { return bytes_; }
  int32_t size() override { return 6; }
  int compare(const uint8_t* stored) override;

  void set(uint8_t type, uint8_t language, int32_t item);
  uint8_t type() const { return bytes_[0]; }
  uint8_t language() const { return bytes_[1]; }
  int32_t item() const;

 private:
  uint8_t bytes_[6] = {};
};

// A link: a key object and an ID object made by the record's factories.
class link_record_abs {
 public:
  link_record_abs() = default;
  // Releases the key and the ID.
  virtual ~link_record_abs();
  link_record_abs(const link_record_abs&) = delete;
  link_record_abs& operator=(const link_record_abs&) = delete;

  virtual link_Key_abs* new_key() = 0;
  virtual void delete_key(link_Key_abs* key) { delete key; }
  // A link_ID here.
  virtual link_ID* new_id() { return new link_ID(); }
  virtual void delete_id(link_ID* id) { delete id; }
  // One line describing the record, CR LF at its end, into out (cut to size - 1 bytes).
  virtual void dump(char* out, size_t size) = 0;

  // Makes the key and the ID through the factories (once); false when one is not made.
  bool make();
  // Gives the key and the ID back to the factories.
  void release();
  link_Key_abs* key() const { return key_; }
  link_ID* id() const { return id_; }

 private:
  link_Key_abs* key_ = nullptr;
  link_ID* id_ = nullptr;
};

// "GEO=%ld; tp=%c; id=%ld; (to: %ld)"
class zeq_main_link_rec : public link_record_abs {
 public:
  link_Key_abs* new_key() override { return new zeq_main_link_key(); }
  void dump(char* out, size_t size) override;
};

// "GEO=%ld; Fld=%ld; Lang=%s; key=%s (to: %ld)"
class zeq_kwd1_link_rec : public link_record_abs {
 public:
  explicit zeq_kwd1_link_rec(bool exact) : exact_(exact) {}
  link_Key_abs* new_key() override { return new zeq_kwd1_link_key(exact_); }
  void dump(char* out, size_t size) override;

 private:
  bool exact_;
};

// "GEO=%ld; Fld=%ld; Lang=%s; key=%s (to: %ld:%ld)" (id and relevance)
class zeq_rlv_link_rec : public link_record_abs {
 public:
  explicit zeq_rlv_link_rec(bool exact) : exact_(exact) {}
  link_Key_abs* new_key() override { return new zeq_kwd1_link_key(exact_); }
  link_ID* new_id() override { return new link_kw_rlw_ID(); }
  void dump(char* out, size_t size) override;

 private:
  bool exact_;
};

// Long keys: "GEO=%ld; Lang=%s; key=%s FldMask=%.8X; (to: %ld/%.8X)"; short keys:
// "GEO=%ld; Lang=%s; key='%s'; FldMask=%.8X; (to: %ld/%.8X)" (company id and its field mask).
class zeq_kwd2_link_rec : public link_record_abs {
 public:
  zeq_kwd2_link_rec(bool exact, bool long_keys) : exact_(exact), long_keys_(long_keys) {}
  link_Key_abs* new_key() override;
  link_ID* new_id() override { return new kwd2_rlw_ID(); }
  void dump(char* out, size_t size) override;

 private:
  bool exact_;
  bool long_keys_;
};

// "LINK_type=%d; Lang=%d; cp_Handler=%ld (to: %ld)"
class itg_LINK_record : public link_record_abs {
 public:
  link_Key_abs* new_key() override { return new itg_LINK_KEY(); }
  void dump(char* out, size_t size) override;
};

// Moves records of one table between the objects of a record and flat buffers.
class vcl_Value_link {
 public:
  // REQUIRES: the record is made and outlives this object.
  explicit vcl_Value_link(link_record_abs* record) : record_(record) {}

  int32_t key_size() const { return record_->key()->size(); }
  int32_t id_size() const { return record_->id()->size(); }
  int32_t flat_size() const { return key_size() + id_size(); }
  // The record's key bytes, then its ID bytes, into flat (flat_size() bytes).
  void to_flat(uint8_t* flat) const;
  // The flat bytes into the record's key and ID.
  void from_flat(const uint8_t* flat);
  // Order of two flat records: key first, then ID; 1 when a sorts after b, -1 before, 0 equal.
  // The record then holds b.
  int compare_flat(const uint8_t* a, const uint8_t* b);
  // The dump line of a flat record.
  void dump_flat(const uint8_t* flat, char* out, size_t size);
  link_record_abs* record() const { return record_; }

 private:
  link_record_abs* record_;
};

#endif  // BRZ_MODEL_LINK_KEYS_H_
