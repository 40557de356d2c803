// kwd_search_abs: the relevance search over the word index of a search object (model/kwd_index.h):
// it ranks the documents that hold every keyword by which classes of fields hold the words, how
// often and how early they occur and how close the keywords stand, and later writes the ranking
// into a list's order. A lower score ranks first; equal scores rank by document number. The
// index sets, the document table and the ready flag are kept in the search object's ranking
// state; the sets open on its first search and stay open until close_files.
// fp_ex_kwd_search is the kind in use: the free-product index "fp_ex_<ll>" of a language, which
// the site installs with set_fp_relevance_search.
#ifndef BRZ_PAGES_KWD_SEARCH_H_
#define BRZ_PAGES_KWD_SEARCH_H_

#include <cstdint>

#include "model/free_products_ex.h"

class kwd_search_abs : public fp_relevance_search_abs {
 public:
  static constexpr int32_t kMaxKeywords = 16;
  static constexpr int32_t kFarAway = 10000000;

  virtual ~kwd_search_abs() = default;

  // The weights of the field classes 0 to 7 and of a word's first position.
  virtual int32_t weight_flag0() { return 1000; }
  virtual int32_t weight_flag1() { return 20; }
  virtual int32_t weight_flag2() { return 10; }
  virtual int32_t weight_flag3() { return 5; }
  virtual int32_t weight_flag4() { return 4; }
  virtual int32_t weight_flag5() { return 3; }
  virtual int32_t weight_flag6() { return 2; }
  virtual int32_t weight_flag7() { return 1; }
  virtual int32_t weight_words() { return 100; }

  // Ranks the documents 0 .. search->hit_count() of the index search->index_name() in
  // search->search_folder() that hold every keyword (the keyword set built from the text when a
  // text is given; the first 16 keywords): each goes to search->on_hit. False when an index set
  // cannot be opened, search->on_search_begin refuses, there is no keyword, or no document
  // qualifies.
  bool search_relevant(fp_Ex_kwd_search_abs* search, int32_t section, KeyWord_user* keywords,
                       const char* text) override;
  // The ranked documents of the candidate block in rank order (mark 0, then the item); the
  // ranking is spent. False without a ranking.
  bool results_to_block(fp_Ex_kwd_search_abs* search, ExDataBlock* target, ExDataBlock* candidates,
                        list_item_abs* prototype) override;

  // Opens the three sets of the search object's index (those not open yet); false when one
  // cannot be (it stays closed). Closing leaves the index on disk.
  bool open_files(fp_Ex_kwd_search_abs* search);
  void close_files(fp_Ex_kwd_search_abs* search);

  // Only the words of class 0 count when set (0 after construction).
  void set_first_class_only(bool on) { first_class_only_ = on; }
  bool first_class_only() const { return first_class_only_; }

 private:
  bool first_class_only_ = false;
};

// The free-product index: the words weigh 49.
class fp_ex_kwd_search : public kwd_search_abs {
 public:
  int32_t weight_words() override { return 49; }
};

// Installs a relevance search for its lifetime (set_fp_relevance_search) and gives back the one
// installed before when it ends.
class fp_relevance_search_installation {
 public:
  explicit fp_relevance_search_installation(fp_relevance_search_abs* search)
      : before_(set_fp_relevance_search(search)) {}
  ~fp_relevance_search_installation() { set_fp_relevance_search(before_); }
  fp_relevance_search_installation(const fp_relevance_search_installation&) = delete;
  fp_relevance_search_installation& operator=(const fp_relevance_search_installation&) = delete;

 private:
  fp_relevance_search_abs* before_;
};

#endif  // BRZ_PAGES_KWD_SEARCH_H_
