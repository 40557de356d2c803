// The keys, IDs and records of the link tables, their orders and dump lines.
#include "model/link_keys.h"

#include <cstdio>
#include <cstring>

#include "storage/coding.h"
#include "text/lang_names.h"

namespace {

// Compares instead of subtracting, which could overflow for distant int32 values. T decides the
// order: -1 comes before 0 as int32_t, but the same bits as uint32_t come last.
template <typename T>
int order(T stored, T own) {
  return stored > own ? 1 : (stored < own ? -1 : 0);
}

// A keyword field as a NUL-terminated text: at most `field` bytes, cut at its first NUL.
void copy_keyword(char* out, const uint8_t* field, int32_t size) {
  int32_t n = 0;
  while (n < size && field[n] != 0) ++n;
  std::memcpy(out, field, static_cast<size_t>(n));
  // A field of 32 bytes without a NUL puts this one at out[32], so out needs size + 1 bytes.
  out[n] = '\0';
}

// The keyword into its field, cut to size - 1 bytes, the rest zero.
void put_keyword(uint8_t* field, int32_t size, const char* keyword) {
  // The zero fill gives equal keywords equal bytes, which link_groups needs, as it hashes and
  // compares whole keys bytewise. A null keyword leaves the field empty.
  std::memset(field, 0, static_cast<size_t>(size));
  if (keyword == nullptr) return;
  size_t n = std::strlen(keyword);
  // In a 32-byte field a 40-byte keyword keeps 31 bytes and the last byte stays NUL.
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  std::memcpy(field, keyword, n);
}

// The order of two keyword fields as unsigned bytes up to their first NUL (or the field's end),
// exactly or (not exact) with a stored keyword that begins with the own one counting as equal:
// StrCompareEx of the two texts in mode 0 or 1, without copying them out.
int compare_keywords(const uint8_t* stored, const uint8_t* own, int32_t size, bool exact) {
  int32_t i = 0;
  while (i < size && stored[i] != 0 && own[i] != 0) {
    if (stored[i] != own[i]) return stored[i] > own[i] ? 1 : -1;
    ++i;
  }
  // The size is tested first so that a full field is not read past its end. Stored "cafes" against
  // own "cafe" gives 1 when exact and 0 as a prefix; stored "caf" gives -1 both ways. The prefix
  // rule is one-sided, so the two arguments cannot be swapped.
  const bool stored_ends = i == size || stored[i] == 0;
  const bool own_ends = i == size || own[i] == 0;
  if (stored_ends && own_ends) return 0;
  if (stored_ends) return -1;
  return exact ? 1 : 0;
}

// printf's %ld takes a long; every stored number is 32-bit.
long as_long(int32_t value) { return static_cast<long>(value); }

}  // namespace

void link_Key_abs::assign(const uint8_t* stored) {
  // size() is the derived key's, so stored must hold that many bytes; fields left out of the
  // order, such as a mask, are copied too.
  std::memcpy(data(), stored, static_cast<size_t>(size()));
}

int link_ID::compare(const uint8_t* stored) { return order(DecodeInt32(stored), id()); }

void link_ID::assign(const uint8_t* stored) {
  // For the 8-byte IDs this replaces the mask or relevance along with the id.
  std::memcpy(data(), stored, static_cast<size_t>(size()));
}

// Writes the first 4 bytes only; a derived ID's second field stays as it was.
void link_ID::set_id(int32_t id) { EncodeInt32(bytes_, id); }

// The mask is not part of the order: kwd2_rlw_ID keeps link_ID's compare, so IDs that differ only
// in it are equal and can be merged.
uint32_t kwd2_rlw_ID::mask() const { return DecodeFixed32(bytes_ + 4); }
void kwd2_rlw_ID::set_mask(uint32_t mask) { EncodeFixed32(bytes_ + 4, mask); }

int link_kw_rlw_ID::compare(const uint8_t* stored) {
  // The qualified call runs the base version; a plain compare would call this method again without
  // end. Stored {5, 10} against {5, 20} ties on the id and gives -1.
  int by_id = link_ID::compare(stored);
  if (by_id != 0) return by_id;
  return order(DecodeInt32(stored + 4), relevance());
}

int32_t link_kw_rlw_ID::relevance() const { return DecodeInt32(bytes_ + 4); }
void link_kw_rlw_ID::set_relevance(int32_t relevance) { EncodeInt32(bytes_ + 4, relevance); }

void zeq_main_link_key::set(int32_t geography, char kind, int32_t id) {
  EncodeInt32(bytes_, geography);
  bytes_[4] = static_cast<uint8_t>(kind);
  // The id starts at the odd offset 5, so it is written by the encoder and not through an int32_t
  // pointer.
  EncodeInt32(bytes_ + 5, id);
}

int32_t zeq_main_link_key::geography() const { return DecodeInt32(bytes_); }
int32_t zeq_main_link_key::id() const { return DecodeInt32(bytes_ + 5); }

int zeq_main_link_key::compare(const uint8_t* stored) {
  // Numbers are decoded before comparing: as little-endian bytes, 256 (00 01 00 00) would sort
  // before 1 (01 00 00 00).
  int r = order(DecodeInt32(stored), geography());
  // Both sides are uint8_t, so kinds from 0x80 up sort last even where char is signed.
  if (r == 0) r = order(stored[4], bytes_[4]);
  if (r == 0) r = order(DecodeInt32(stored + 5), id());
  return r;
}

void zeq_kwd1_link_key::set(int32_t geography, uint32_t field, uint8_t language,
                            const char* keyword) {
  EncodeInt32(bytes_, geography);
  EncodeFixed32(bytes_ + 4, field);
  bytes_[8] = language;
  put_keyword(bytes_ + 9, kLinkKeywordSize, keyword);
}

int32_t zeq_kwd1_link_key::geography() const { return DecodeInt32(bytes_); }
uint32_t zeq_kwd1_link_key::field() const { return DecodeFixed32(bytes_ + 4); }

void zeq_kwd1_link_key::keyword(char* out) const { copy_keyword(out, bytes_ + 9, kLinkKeywordSize); }

int zeq_kwd1_link_key::compare(const uint8_t* stored) {
  int r = order(DecodeInt32(stored), geography());
  if (r == 0) r = order(DecodeFixed32(stored + 4), field());
  if (r == 0) r = order(stored[8], bytes_[8]);
  // The keyword comes last, so the stored keys matching a prefix stand next to each other within
  // one geography, field and language.
  if (r == 0) r = compare_keywords(stored + 9, bytes_ + 9, kLinkKeywordSize, exact_);
  return r;
}

void zeq_kwd2_link_key::set(int32_t geography, uint8_t language, const char* keyword,
                            uint32_t mask) {
  EncodeInt32(bytes_, geography);
  bytes_[4] = language;
  put_keyword(bytes_ + 5, keyword_size_, keyword);
  // The mask follows the keyword, at offset 37 in the 41-byte form and 53 in the 57-byte form.
  set_mask(mask);
}

int32_t zeq_kwd2_link_key::geography() const { return DecodeInt32(bytes_); }
uint32_t zeq_kwd2_link_key::mask() const { return DecodeFixed32(bytes_ + 5 + keyword_size_); }
// Changing the mask does not move the key in the order, since compare ignores it.
void zeq_kwd2_link_key::set_mask(uint32_t mask) { EncodeFixed32(bytes_ + 5 + keyword_size_, mask); }
void zeq_kwd2_link_key::keyword(char* out) const { copy_keyword(out, bytes_ + 5, keyword_size_); }

int zeq_kwd2_link_key::compare(const uint8_t* stored) {
  int r = order(DecodeInt32(stored), geography());
  if (r == 0) r = order(stored[4], bytes_[4]);
  // Stops before the mask: keys that differ only there compare equal, though link_groups holds
  // them as separate entries until for_each joins them.
  if (r == 0) r = compare_keywords(stored + 5, bytes_ + 5, keyword_size_, exact_);
  return r;
}

void itg_LINK_KEY::set(uint8_t type, uint8_t language, int32_t item) {
  bytes_[0] = type;
  bytes_[1] = language;
  EncodeInt32(bytes_ + 2, item);
}

int32_t itg_LINK_KEY::item() const { return DecodeInt32(bytes_ + 2); }

int itg_LINK_KEY::compare(const uint8_t* stored) {
  int r = order(stored[0], bytes_[0]);
  if (r == 0) r = order(stored[1], bytes_[1]);
  if (r == 0) r = order(DecodeInt32(stored + 2), item());
  return r;
}

// The derived part is already gone here, so release reaches this class's delete_key and delete_id.
// A derived class with its own versions has to call release in its own destructor.
link_record_abs::~link_record_abs() { release(); }

bool link_record_abs::make() {
  // Only what is absent is made, so a second call keeps the objects. After a failure the one that
  // was made stays until release.
  if (key_ == nullptr) key_ = new_key();
  if (id_ == nullptr) id_ = new_id();
  return key_ != nullptr && id_ != nullptr;
}

void link_record_abs::release() {
  if (key_ != nullptr) delete_key(key_);
  if (id_ != nullptr) delete_id(id_);
  // Cleared so that a second release does nothing and make can start afresh.
  key_ = nullptr;
  id_ = nullptr;
}

void zeq_main_link_rec::dump(char* out, size_t size) {
  // The cast holds because new_key of this record makes that type; the other dumps rely on their
  // factories likewise.
  auto* k = static_cast<zeq_main_link_key*>(key());
  std::snprintf(out, size, "GEO=%ld; tp=%c; id=%ld; (to: %ld)\r\n", as_long(k->geography()),
                k->kind(), as_long(k->id()), as_long(id()->id()));
}

void zeq_kwd1_link_rec::dump(char* out, size_t size) {
  auto* k = static_cast<zeq_kwd1_link_key*>(key());
  char word[kLinkKeywordSize + 1];
  char lang[kLangShortNameSize];
  k->keyword(word);
  // The field is unsigned but printed as signed: 0xFFFFFFFF shows as -1. A line too long for out
  // loses its CR LF.
  std::snprintf(out, size, "GEO=%ld; Fld=%ld; Lang=%s; key=%s (to: %ld)\r\n",
                as_long(k->geography()), as_long(static_cast<int32_t>(k->field())),
                GetLangShortName(k->language(), lang), word, as_long(id()->id()));
}

void zeq_rlv_link_rec::dump(char* out, size_t size) {
  auto* k = static_cast<zeq_kwd1_link_key*>(key());
  auto* i = static_cast<link_kw_rlw_ID*>(id());
  char word[kLinkKeywordSize + 1];
  char lang[kLangShortNameSize];
  k->keyword(word);
  std::snprintf(out, size, "GEO=%ld; Fld=%ld; Lang=%s; key=%s (to: %ld:%ld)\r\n",
                as_long(k->geography()), as_long(static_cast<int32_t>(k->field())),
                GetLangShortName(k->language(), lang), word, as_long(i->id()),
                as_long(i->relevance()));
}

link_Key_abs* zeq_kwd2_link_rec::new_key() {
  // The form chosen here fixes the key's size, and with it where the ID starts in a flat record.
  if (long_keys_) return new zeq_kwd2_link_key_R2(exact_);
  return new zeq_kwd2_link_key_R3(exact_);
}

void zeq_kwd2_link_rec::dump(char* out, size_t size) {
  auto* k = static_cast<zeq_kwd2_link_key*>(key());
  auto* i = static_cast<kwd2_rlw_ID*>(id());
  // Sized for the long keyword, so it serves both forms.
  char word[kLinkLongKeywordSize + 1];
  char lang[kLangShortNameSize];
  k->keyword(word);
  // Both formats take the same arguments in the same order, so one call serves them. A mask of
  // 0x1F prints as 0000001F.
  const char* format = long_keys_ ? "GEO=%ld; Lang=%s; key=%s FldMask=%.8X; (to: %ld/%.8X)\r\n"
                                  : "GEO=%ld; Lang=%s; key='%s'; FldMask=%.8X; (to: %ld/%.8X)\r\n";
  std::snprintf(out, size, format, as_long(k->geography()), GetLangShortName(k->language(), lang),
                word, static_cast<unsigned>(k->mask()), as_long(i->id()),
                static_cast<unsigned>(i->mask()));
}

void itg_LINK_record::dump(char* out, size_t size) {
  auto* k = static_cast<itg_LINK_KEY*>(key());
  std::snprintf(out, size, "LINK_type=%d; Lang=%d; cp_Handler=%ld (to: %ld)\r\n", k->type(),
                k->language(), as_long(k->item()), as_long(id()->id()));
}

void vcl_Value_link::to_flat(uint8_t* flat) const {
  link_Key_abs* key = record_->key();
  std::memcpy(flat, key->data(), static_cast<size_t>(key->size()));
  // The ID follows the key without padding; from_flat and compare_flat find it at the same offset.
  std::memcpy(flat + key->size(), record_->id()->data(), static_cast<size_t>(id_size()));
}

void vcl_Value_link::from_flat(const uint8_t* flat) {
  record_->key()->assign(flat);
  record_->id()->assign(flat + key_size());
}

int vcl_Value_link::compare_flat(const uint8_t* a, const uint8_t* b) {
  // b goes into the record and a stays in its buffer, so the result is a's place against b.
  from_flat(b);
  int r = record_->key()->compare(a);
  if (r == 0) r = record_->id()->compare(a + key_size());
  return r;
}

void vcl_Value_link::dump_flat(const uint8_t* flat, char* out, size_t size) {
  // Overwrites the record, so values set in it before are lost.
  from_flat(flat);
  record_->dump(out, size);
}
