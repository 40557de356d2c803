// view_searchRes_mgr: the view store of a guide list, "<folder>/vsr_<id>.$$$": the language byte
// and 255 bytes of the search text a search handed over, then at offset 256 a saved ExDataBlock of
// (int32 key, int32 value) pairs sorted by key (a product's index and its order in the search). Its
// BrzDiv2 operations search the joined pairs; it marks the found words of a row's text.
#ifndef BRZ_PAGES_VIEW_SEARCHRES_MGR_H_
#define BRZ_PAGES_VIEW_SEARCHRES_MGR_H_

#include <cstdint>
#include <memory>
#include <string>

#include "storage/file_functions.h"
#include "text/brz_div2.h"

class ExDBSet;
class ExDataBlock;
class KeyWord_user;
class deco_Text;

// Offset of the pairs in a view store, and the longest search text it keeps.
inline constexpr int32_t kViewStorePairsOffset = 256;
inline constexpr int32_t kViewStoreTextMax = 255;
// Size of the store id's text.
inline constexpr int32_t kViewStoreIdSize = 32;

class view_searchRes_mgr : public BrzDiv2 {
 public:
  // A store over the user's block set (not owned; null: no pairs can be added).
  explicit view_searchRes_mgr(ExDBSet* pool);
  virtual ~view_searchRes_mgr();
  view_searchRes_mgr(const view_searchRes_mgr&) = delete;
  view_searchRes_mgr& operator=(const view_searchRes_mgr&) = delete;

  // The pairs of the joined store: last index (-1 without one), pair n, order of the first int32.
  int32_t LastIndex() override;
  void* GetItem(int32_t index) override;
  int16_t Compare(const void* item, const void* key) override;

  // The folder of the store files, and the id of the current list (false when there is none).
  virtual const char* store_folder() = 0;
  virtual bool store_id(int32_t* id) = 0;
  // The markup around a found word.
  virtual const char* found_open();
  virtual const char* found_close();
  // The keyword user that marks found words of the language; none here.
  virtual KeyWord_user* keyword_user(uint8_t language);

  // Starts the store and sets its text, cut at 255 bytes.
  bool set_search_text(uint8_t language, const char* text);
  // Starts the store and appends the pair.
  bool add_pair(int32_t key, int32_t value);
  // The value of the pair of the key in the saved store, else the default.
  int32_t find_pair(int32_t key, int32_t default_value);
  // The saved store's text and its language; null when it has none.
  const char* search_text(uint8_t* language);
  // Splits the runs at the words of the stored search text, wrapped in found_open/found_close.
  void mark_found_words(deco_Text* runs);

  // Takes a write block and makes the current list's id the store id (nothing when one is taken).
  bool start_store();
  // Closes a read store; writes a started one (beside its name, then renamed over it) and gives
  // its block back. False when a started store could not be written (logged).
  bool close_store();
  // Joins the saved store of the id; false when it cannot be read (lookups give their defaults).
  bool open_store();

  // Takes the id of a page's field vsr_StrID (a decimal 32-bit number); a text that is no such
  // number is no store.
  void set_store_id_text(const char* text);
  // The id's text; "" while there is none.
  const char* store_id_text() const { return id_text_; }
  bool has_store_id() const { return has_id_; }

 private:
  // The file name of the store id (the folder's store); "" when there is no id or it does not fit.
  std::string store_path();
  bool write_store();
  void set_id(bool has_id, int32_t id);

  ExDBSet* pool_;
  FileHandle read_file_ = kNoFile;
  std::unique_ptr<ExDataBlock> read_block_;
  bool read_tried_ = false;
  int write_index_ = -1;
  ExDataBlock* write_block_ = nullptr;
  uint8_t text_[kViewStorePairsOffset + 1] = {};  // language byte, the text, a closing NUL
  bool has_id_ = false;
  int32_t id_ = 0;
  char id_text_[kViewStoreIdSize] = {};
  std::string write_path_;  // where a started store is written
};

#endif  // BRZ_PAGES_VIEW_SEARCHRES_MGR_H_
