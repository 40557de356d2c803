// The word index of a relevance search: three file sets beside the data, "<name>_idx",
// "<name>_lnk" and "<name>_rlv", extension "bin", little-endian, packed; and their writer.
//
//   _idx (sorted by section, language, keyword bytes), 61 bytes: i32 section, u8 language,
//        char keyword[48] (NUL-terminated), i32 first and i32 last index of its _lnk records
//   _lnk (read by index), 8 bytes: i32 field-class flags (bits 0-7), i32 document number
//   _rlv (sorted by section, document, language, word, position), 61 bytes: i32 section,
//        i32 document, u8 language, char word[48] (NUL-terminated), i32 position of the word
//
// The free-product index of a language is "fp_ex_<ll>" in the edition folder: its documents are
// the items of "fp_ex_<ll>.bin" (section 0), their words the keywords a search makes of each
// title (class bit 0), positions the words' places among them.
#ifndef BRZ_MODEL_KWD_INDEX_H_
#define BRZ_MODEL_KWD_INDEX_H_

#include <cstdint>
#include <string>
#include <vector>

class brz_editions_mgr;

inline constexpr int32_t kKwdIdxItemSize = 61;
inline constexpr int32_t kKwdLnkItemSize = 8;
inline constexpr int32_t kKwdRlvItemSize = 61;
inline constexpr int32_t kKwdWordSize = 48;
inline constexpr char kKwdIndexExt[] = "bin";
inline constexpr char kKwdIdxSuffix[] = "_idx";
inline constexpr char kKwdLnkSuffix[] = "_lnk";
inline constexpr char kKwdRlvSuffix[] = "_rlv";

// Offsets inside the records.
inline constexpr int32_t kKwdIdxLanguageAt = 4;
inline constexpr int32_t kKwdIdxKeywordAt = 5;
inline constexpr int32_t kKwdIdxFirstAt = 53;
inline constexpr int32_t kKwdIdxLastAt = 57;
inline constexpr int32_t kKwdRlvDocumentAt = 4;
inline constexpr int32_t kKwdRlvLanguageAt = 8;
inline constexpr int32_t kKwdRlvWordAt = 9;
inline constexpr int32_t kKwdRlvPositionAt = 57;

// One word of a document.
struct kwd_index_word {
  int32_t section = 0;
  int32_t document = 0;
  uint8_t language = 0;
  std::string word;       // cut to 47 bytes when written
  int32_t class_bit = 0;  // 0 .. 7
  int32_t position = 0;
};

// Writes the three sets <folder>/<name>_idx.bin ... of the words (any order; a word of a document
// may come more than once: its link flags are joined, each position kept). False with a message
// when a class bit lies outside 0..7 or a set cannot be written.
bool write_kwd_index(const std::string& folder, const std::string& name, const std::vector<kwd_index_word>& words,
                     std::string* error);

// Writes the free-product index "fp_ex_<ll>" of the language beside "fp_ex_<ll>.bin" of the edition
// folder (the next edition's with next set), its keywords made with the keyword dictionaries of
// dictionaries. False with a message when the file cannot be opened or the index not written.
bool write_free_product_index(const brz_editions_mgr* editions, bool next, uint8_t language,
                              const std::string& dictionaries, std::string* error);

#endif  // BRZ_MODEL_KWD_INDEX_H_
