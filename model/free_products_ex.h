// free_products_ex: the extended free-products file of one language "<edition>/fp_ex_<ll>.bin"
// (ll the language's short name): free product texts with a count each, searched by keywords
// when a user fills in the company questionnaire.
//
// File: a 297-byte header (bytes 0-31 and 41-296 not read; uint8 at 32 the language, i32 at 33
// the file position of the index block, i32 at 37 of the text block), then saved ExDataBlocks.
// Index items {i32 position of the text in the text block, i32 count}, sorted by normalized text
// (free_products_compare); text block: NUL-terminated texts.
//
// The keyword search itself lies with the search pages: they install an fp_relevance_search_abs,
// which calls the search object's callbacks and later writes its ranking into a list's order, and
// the hits go to a receiving list that the stored lists implement (freeprod_receiving_list_abs).
#ifndef BRZ_MODEL_FREE_PRODUCTS_EX_H_
#define BRZ_MODEL_FREE_PRODUCTS_EX_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "storage/file_functions.h"
#include "text/brz_div2.h"
#include "text/phrase_normalizer.h"

class ExDataBlock;
class KeyWord_user;
class brz_editions_mgr;
class list_item_abs;

inline constexpr char kFreeProductsExPathFormat[] = "%s/fp_ex_%s.bin";
inline constexpr int32_t kFreeProductsExHeaderSize = 297;
inline constexpr int32_t kFreeProductsExLanguageOffset = 32;
inline constexpr int32_t kFreeProductsExIndexOffset = 33;
inline constexpr int32_t kFreeProductsExTextOffset = 37;
inline constexpr int32_t kFreeProductExItemSize = 8;

// What a relevance search keeps for one search object between its search and the writing of its
// ranking (the search makes it; the search object owns it).
class fp_ranking_state_abs {
 public:
  virtual ~fp_ranking_state_abs() = default;
};

// The keyword-search side of a free-products file: the edition and the language the index files
// belong to, and the callbacks the relevance search makes.
class fp_Ex_kwd_search_abs {
 public:
  fp_Ex_kwd_search_abs(const brz_editions_mgr* editions, bool next, uint8_t language);
  virtual ~fp_Ex_kwd_search_abs() = default;
  fp_Ex_kwd_search_abs(const fp_Ex_kwd_search_abs&) = delete;
  fp_Ex_kwd_search_abs& operator=(const fp_Ex_kwd_search_abs&) = delete;

  // Before the first hit; false stops the search.
  virtual bool on_search_begin() = 0;
  // The index of the last document of the search.
  virtual int32_t hit_count() = 0;
  // One document that holds every keyword.
  virtual void on_hit(int32_t item) = 0;
  // After the last hit.
  virtual void on_search_end() = 0;
  // Passes a value on to the receiver of the hits.
  virtual void forward_to_receiver(int32_t value) = 0;

  // The folder of the index files: the next or current edition folder ("" without a manager).
  const char* search_folder() const;
  // The index name "fp_ex_<ll>" of the language.
  const char* index_name() const { return index_name_; }
  // Writes the ranking of this object's last search into the target block through the installed
  // relevance search (fp_relevance_search_abs::results_to_block); false without one.
  bool results_to_block(ExDataBlock* target, ExDataBlock* candidates, list_item_abs* prototype);
  uint8_t search_language() const { return search_language_; }
  // The relevance search's state of this object; null before its first search.
  fp_ranking_state_abs* ranking_state() const { return ranking_state_.get(); }
  void set_ranking_state(std::unique_ptr<fp_ranking_state_abs> state) { ranking_state_ = std::move(state); }

 protected:
  // Takes another language (and its index name).
  void set_search_language(uint8_t language);

  const brz_editions_mgr* editions_;
  bool next_;

 private:
  uint8_t search_language_ = 0;
  char index_name_[32] = {};
  std::unique_ptr<fp_ranking_state_abs> ranking_state_;
};

// The list that receives the hits of a search.
class freeprod_receiving_list_abs {
 public:
  // Makes the list current and empties it; false when it cannot.
  virtual bool begin_new() = 0;
  // Appends one free-product item number; false when the list cannot hold it.
  virtual bool add_item_number(int32_t number) = 0;

 protected:
  ~freeprod_receiving_list_abs() = default;
};

// The relevance search over a search object's keyword index.
class fp_relevance_search_abs {
 public:
  // Ranks the documents of the search object's index that hold all the keywords of the keyword
  // user's text (the first 16 at most) and hands them to its callbacks (on_search_begin,
  // hit_count, on_hit each, on_search_end); true when at least one was found.
  virtual bool search_relevant(fp_Ex_kwd_search_abs* search, int32_t section, KeyWord_user* keywords,
                               const char* text) = 0;
  // Writes the ranking of the search object's last search into the target block: emptied for
  // records of the prototype's item size + 1, then, in rank order, mark 0 and the stored item of
  // each document of the candidate block (items of the prototype's size) that the search ranked;
  // the ranking is spent. False when there is none (the target untouched).
  virtual bool results_to_block(fp_Ex_kwd_search_abs* search, ExDataBlock* target,
                                ExDataBlock* candidates, list_item_abs* prototype) = 0;

 protected:
  ~fp_relevance_search_abs() = default;
};

// Installs the relevance search (null: none, searches then find nothing); gives the one before.
fp_relevance_search_abs* set_fp_relevance_search(fp_relevance_search_abs* search);

class free_products_ex : public BrzDiv2, public fp_Ex_kwd_search_abs {
 public:
  // Closed, for the language.
  free_products_ex(const brz_editions_mgr* editions, bool next, uint8_t language);
  ~free_products_ex() override;

  // The index block: last index (-1 when closed), item n, and an item's normalized text against a
  // normalized key text.
  int32_t LastIndex() override;
  void* GetItem(int32_t index) override;
  int16_t Compare(const void* item, const void* key) override;

  // Closes what is open, then opens the file of the language in the edition folder read-only
  // and shared, reads the header and joins both blocks; false when the file is missing, short
  // or a block is unsound.
  bool open(uint8_t language);
  // Releases both blocks and closes the file.
  void close();
  // The file's language, the text and the count of index item n (language and text only when
  // both are asked for; text of size bytes, cut to fit); false when there is no item n.
  bool item(int32_t n, uint8_t* language, char* text, size_t size, int32_t* count);
  // Index of an item whose normalized text equals the text's; -1 when none.
  int32_t find(const char* text);
  // Empties the receiving list and runs the relevance search over the file's keywords; the hits
  // arrive through on_hit. True when something was found. `unused` is not read.
  bool search(freeprod_receiving_list_abs* list, const void* unused, KeyWord_user* keywords,
              const char* text);

  // True; the index's last index; the hit's number to the receiving list; nothing; the value to
  // the receiving list.
  bool on_search_begin() override;
  int32_t hit_count() override;
  void on_hit(int32_t item) override;
  void on_search_end() override;
  void forward_to_receiver(int32_t value) override;

  uint8_t file_language() const { return file_language_; }

 private:
  FileHandle file_ = kNoFile;
  ExDataBlock* index_ = nullptr;
  ExDataBlock* texts_ = nullptr;
  unsigned char header_[kFreeProductsExHeaderSize] = {};
  uint8_t file_language_ = 0;
  freeprod_receiving_list_abs* receiver_ = nullptr;
  ident_line_builder item_form_;
  ident_line_builder key_form_;
};

#endif  // BRZ_MODEL_FREE_PRODUCTS_EX_H_
