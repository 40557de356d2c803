// The code-page converter: ConvertText_abs (single-byte text of a language to UTF-8 and back) and
// its one implementation LangManager, which converts character by character through constant
// per-byte tables of 17 languages and builds, for a look at a language, its letter table in up to
// six code-page kinds from built-in tables.
#ifndef BRZ_TEXT_CODE_PAGE_CONVERTER_H_
#define BRZ_TEXT_CODE_PAGE_CONVERTER_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct SingleBytePage;

// The converter interface. Both conversions write at most `size` bytes including the terminating
// NUL; a character whose output does not fit ends the conversion (so no UTF-8 sequence is ever
// cut). Nothing is written when size <= 0. REQUIRES: the destination does not overlap the source.
class ConvertText_abs {
 public:
  // Does nothing; true.
  virtual bool spare0() = 0;
  // Converts the NUL-terminated single-byte text of `language` into UTF-8; true.
  virtual bool to_utf8(char* destination, int32_t size, const char* source, uint8_t language) = 0;
  // Converts the UTF-8 forms of the language's letters back to single bytes; false when at least
  // one multi-byte sequence was copied unchanged.
  virtual bool from_utf8(char* destination, int32_t size, const char* source, uint8_t language) = 0;
  // Does nothing; true.
  virtual bool spare3() = 0;
  // Does nothing; true.
  virtual bool spare4() = 0;
  virtual ~ConvertText_abs() = default;
};

// One letter of a converter language.
struct ConverterLetter {
  // 1 letter, 2 accented variant of another letter, 3 alternative form of another letter, 4 special
  // symbol.
  uint8_t kind_of_letter;
  int32_t base;            // the letter index it is a variant or form of (its own index otherwise)
  uint8_t translit_lower;  // the Latin letters written when the language has no UTF-8 table; "?" by
                           // default
  uint8_t translit_upper;
};

// One search entry of a symbol set: a form and the letter and case it belongs to.
struct SymbolSearchEntry {
  uint16_t form;
  int32_t letter;    // -1: no letter has this entry's place
  uint8_t is_lower;  // 1 the lower-case form, 0 the upper-case form
};

// One form pair of a symbol set: the letter's lower-case and upper-case forms.
struct SymbolPair {
  uint16_t lower;
  uint16_t upper;
};

// One language in one code-page kind. A form is held in 16 bits as the kind's width says: width 1
// the byte, width 2 the UTF-16 unit, width 3 the two bytes (first byte high), a one-byte form as 0
// then the byte.
struct SymbolSet {
  int32_t kind;
  std::vector<SymbolPair> pairs;  // one a letter
  std::vector<SymbolSearchEntry>
      search;  // lower forms (0..letters-1), upper forms; sorted by form when built
  int32_t last_letter;
  int32_t last_search;
};

// The ten special symbols § © ® ° ± ² ³ ¼ ½ ¾ of a language, with their forms in one code-page
// kind.
class SpSymbolsStru {
 public:
  static constexpr int kCount = 10;
  explicit SpSymbolsStru(uint8_t language);
  virtual ~SpSymbolsStru() = default;
  // Refills `forms` for a kind: width 1 (kinds 1 and 3 of languages 2, 11, 12, 15, 26 only) the
  // Latin-1 byte, width 2 the UTF-16 unit, width 3 C2 and the Latin-1 byte; 0 (no form) otherwise.
  virtual void fill_forms(int32_t kind);

  uint8_t language;
  uint16_t forms[kCount];
};

// One language of the converter.
struct BrzLanguage {
  char short_code[4];
  char english_name[32];
  uint8_t reserved[2];
  std::vector<ConverterLetter> letters;
  int32_t last_letter;
  std::unique_ptr<SymbolSet> sets[8];  // at most one a kind, in the order they were made
  int32_t last_set;                    // -1: none
  std::unique_ptr<SpSymbolsStru> symbols;
  int32_t first_symbol;  // index of the first special-symbol letter; -1 when the language has none

  // The set of a kind; null when the language has none.
  const SymbolSet* set_of_kind(int32_t kind) const;
};

// The converter. A conversion builds nothing; a language's letters are built on the first look at
// them and read-only afterwards; building is guarded, so the converter may be used on several
// threads at once.
class LangManager : public ConvertText_abs {
 public:
  LangManager();
  ~LangManager() override;
  LangManager(const LangManager&) = delete;
  LangManager& operator=(const LangManager&) = delete;

  bool spare0() override;
  // Bytes below 0x80 unchanged; a letter of the language's Windows page as its UTF-8 form (or, for
  // a language without a UTF-8 table, its Latin letter); any other byte, or any byte of a language
  // that is not built, as "?".
  bool to_utf8(char* destination, int32_t size, const char* source, uint8_t language) override;
  // Bytes below 0x80 unchanged; the two-byte UTF-8 form of a letter becomes its Windows byte; any
  // other well-formed sequence (two, three or four bytes) is copied unchanged (result false). An
  // ill-formed or cut sequence becomes one "?" (result false). For a language that is not built
  // each sequence becomes "?".
  bool from_utf8(char* destination, int32_t size, const char* source, uint8_t language) override;
  bool spare3() override;
  bool spare4() override;

  // The built language of an id (built now when it was not yet); null when the converter has none
  // of that id.
  const BrzLanguage* language(uint8_t id) const {
    built(id);
    return languages[id].get();
  }

  // Copies the Russian name (Windows-1251) of ids 1..51 and 53..55 into the buffer; 0 gives "NOT
  // used", 253 "Unicode dec.", 254 "NOT Expected", every other id "Unknown". Cut to size - 1
  // characters; nothing written when size <= 0.
  static void russian_name(int32_t id, char* buffer, int32_t size);

  std::unique_ptr<BrzLanguage> languages[256];
  int32_t current;

 private:
  // The places of the block steps: one a language and one for the ids without a language.
  static constexpr int kStepsPlaces = 18;
  // Builds the letters of the id's language, when the converter has one and they are not built yet.
  void built(uint8_t id) const;
  mutable std::atomic<bool> ready_[256] = {};
  mutable std::mutex building_;

  // The steps of the block conversion from UTF-8 of the id's language, made at the first
  // conversion that needs them.
  const uint16_t* block_steps(uint8_t id) const;
  bool steps_made(uint8_t id) const;
  mutable std::once_flag steps_made_[kStepsPlaces];
  mutable std::unique_ptr<uint16_t[]> steps_[kStepsPlaces];
  mutable std::atomic<bool> steps_ready_[kStepsPlaces] = {};

  // Builders of the languages, in the order the constructor calls them.
  void build_russian();
  void build_bulgarian();
  void build_western(uint8_t id);
  void build_polish();
  void build_moldovian();
  void build_romanian();
  void build_estonian();
  void build_lithuanian();
  void build_latvian();
  void build_czech();
  void build_uzbek();
  void build_ukrainian();
  void build_azerbaijanian();

  // The building steps.
  void begin(uint8_t id, const char* short_code, const char* english_name, int32_t letter_count,
             bool with_symbols);
  void register_letter(int32_t letter, int32_t kind, uint16_t lower, uint16_t upper);
  // Overwrites the fields given; kUnchanged leaves a field as it is.
  void set_attributes(int32_t letter, int32_t kind_of_letter, int32_t base, int32_t translit_lower,
                      int32_t translit_upper);
  void finish();
  static constexpr int32_t kUnchanged = -1;

  // Registers every letter in one kind: width 1 through a single-byte page (letters the page lacks
  // stay unregistered), width 2 as the code point, width 3 as the UTF-8 form. lower/upper: code
  // points a letter.
  void register_kind(int32_t kind, const SingleBytePage* page, const std::vector<uint32_t>& lower,
                     const std::vector<uint32_t>& upper);
  // Registers every letter in one width-1 kind with the bytes given.
  void register_bytes(int32_t kind, const uint8_t* lower, const uint8_t* upper, int32_t count);
  // Gives every letter the Latin letters of `latin` (one ASCII character a letter; upper case by
  // capitals, other characters the same in both cases).
  void set_translits(const char* latin);
  // Makes the letters `variants` (UTF-8) variants of kind `kind_of_letter` of the letter `base`,
  // with the base letter's Latin letters when `with_translit`.
  void set_variants(const std::vector<uint32_t>& lower, const char* variants, const char* base,
                    int32_t kind_of_letter, bool with_translit);

  // The language being built; null outside building.
  BrzLanguage* building() const {
    return current >= 0 && current < 256 ? languages[current].get() : nullptr;
  }
};

#endif  // BRZ_TEXT_CODE_PAGE_CONVERTER_H_
