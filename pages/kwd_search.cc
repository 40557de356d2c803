// The ranking of the relevance search and the writing of its ranking.
#include "pages/kwd_search.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lexicon/keyword_user.h"
#include "model/kwd_index.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/file_set_array_div2.h"
#include "text/log_file.h"
#include "text/str_compare.h"
#include "users/list_items.h"

namespace {

// A keyword of a stored record as a text (the field may lack its NUL).
std::string stored_word(const uint8_t* field) {
  const char* text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, kKwdWordSize));
}

// Comparing instead of subtracting avoids overflow and the narrowing of a 64-bit difference to
// int.
int compare_numbers(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The keyword index: section, language, keyword.
class kwd_idx_FSA : public FileSet_array_div2 {
 public:
  struct key {
    int32_t section;
    uint8_t language;
    const char* keyword;
    int16_t mode;  // 0 exact, 1 prefix
  };
  kwd_idx_FSA() { set_name("kwd_idx_FSA"); }
  int32_t item_size() override { return kKwdIdxItemSize; }
  // The fields are compared from the most to the least significant, which has to match the order
  // of the stored records. In prefix mode a run of neighbouring keywords compares equal, and
  // search_relevant takes the whole run between fsa_FindFirst and fsa_FindLast.
  int compare_key(const void* item, const void* searched, void* /*extra*/) override {
    const auto* bytes = static_cast<const uint8_t*>(item);
    const key* k = static_cast<const key*>(searched);
    if (int c = compare_numbers(DecodeInt32(bytes), k->section)) return c;
    if (int c = compare_numbers(bytes[kKwdIdxLanguageAt], k->language)) return c;
    return StrCompareEx(stored_word(bytes + kKwdIdxKeywordAt).c_str(), k->keyword, k->mode);
  }
};

// The link table, read by index.
class kwd_link_FSA : public FileSet_array {
 public:
  kwd_link_FSA() { set_name("kwd_link_FSA"); }
  int32_t item_size() override { return kKwdLnkItemSize; }
};

// The word positions: section, document, language, word (as a prefix).
class kwd_rlv_FSA : public FileSet_array_div2 {
 public:
  struct key {
    int32_t section;
    int32_t document;
    uint8_t language;
    const char* word;
  };
  kwd_rlv_FSA() { set_name("kwd_rlv_FSA"); }
  int32_t item_size() override { return kKwdRlvItemSize; }
  // The word is matched as a prefix whatever the keyword's significance, so the positions counted
  // for a keyword include those of longer words that begin with it.
  int compare_key(const void* item, const void* searched, void* /*extra*/) override {
    const auto* bytes = static_cast<const uint8_t*>(item);
    const key* k = static_cast<const key*>(searched);
    if (int c = compare_numbers(DecodeInt32(bytes), k->section)) return c;
    if (int c = compare_numbers(DecodeInt32(bytes + kKwdRlvDocumentAt), k->document)) return c;
    if (int c = compare_numbers(bytes[kKwdRlvLanguageAt], k->language)) return c;
    return StrCompareEx(stored_word(bytes + kKwdRlvWordAt).c_str(), k->word, 1);
  }
};

// One document of the table: its score (lower ranks first), its state (-1 not qualified; the
// index of the last keyword it holds while ranking; its own number once qualified).
struct document_entry {
  int64_t score = 0;
  int32_t state = -1;
  int32_t document = 0;
};

class kwd_ranking_state : public fp_ranking_state_abs {
 public:
  kwd_idx_FSA idx;
  kwd_link_FSA lnk;
  kwd_rlv_FSA rlv;
  std::vector<document_entry> documents;
  // True from a search that found a qualifying document until results_to_block has used the
  // ranking or another search starts.
  bool ready = false;
};

// Without make the result can be null. With make, a missing state or one of another type is
// replaced by a new one, so the caller gets a valid pointer that the search object owns.
kwd_ranking_state* state_of(fp_Ex_kwd_search_abs* search, bool make) {
  auto* state = dynamic_cast<kwd_ranking_state*>(search->ranking_state());
  if (state == nullptr && make) {
    search->set_ranking_state(std::make_unique<kwd_ranking_state>());
    state = static_cast<kwd_ranking_state*>(search->ranking_state());
  }
  return state;
}

bool open_set(FileSet_array* set, const char* folder, const std::string& name) {
  // An open set is accepted without comparing folder or name, so close_files has to run before the
  // search object turns to another index.
  if (set->fsa_Mode() != kFileSetClosed) return true;
  char path[kFileSetPathSize];
  return folder != nullptr && folder[0] != '\0' &&
         FileSet_array::FileSetFileName(folder, name.c_str(), kKwdIndexExt, 0, path) &&
         FileExistsExact(path) != 0 && set->fsa_Open(folder, name.c_str(), kKwdIndexExt, kFileSetReadShared) == 1;
}

}  // namespace

bool kwd_search_abs::open_files(fp_Ex_kwd_search_abs* search) {
  kwd_ranking_state* state = state_of(search, true);
  const char* folder = search->search_folder();
  const std::string name = search->index_name();
  // Each set is tried before the results are combined, so a failure of one does not keep the
  // others from opening.
  const bool idx = open_set(&state->idx, folder, name + kKwdIdxSuffix);
  const bool lnk = open_set(&state->lnk, folder, name + kKwdLnkSuffix);
  const bool rlv = open_set(&state->rlv, folder, name + kKwdRlvSuffix);
  return idx && lnk && rlv;
}

void kwd_search_abs::close_files(fp_Ex_kwd_search_abs* search) {
  kwd_ranking_state* state = state_of(search, false);
  if (state == nullptr) return;
  state->idx.fsa_Close();
  state->lnk.fsa_Close();
  state->rlv.fsa_Close();
}

// Scores in two stages. The first walks the keyword index and its links, lowering a document's
// score by the weights of the field classes and recording how far it has matched the keywords in
// sequence. The second takes the documents that matched them all and adjusts their scores by word
// count, earliest position and distance between keywords. The sorted table stays in the ranking
// state for results_to_block.
bool kwd_search_abs::search_relevant(fp_Ex_kwd_search_abs* search, int32_t section, KeyWord_user* keywords,
                                     const char* text) {
  const int32_t weights[8] = {weight_flag0(), weight_flag1(), weight_flag2(), weight_flag3(),
                              weight_flag4(), weight_flag5(), weight_flag6(), weight_flag7()};
  const int64_t word_weight = weight_words();
  if (search == nullptr || keywords == nullptr) return false;
  kwd_ranking_state* state = state_of(search, true);
  // Cleared before anything can fail, so that a failed search does not leave an earlier ranking
  // usable.
  state->ready = false;
  if (!open_files(search) || !search->on_search_begin()) return false;
  if (text != nullptr && text[0] != '\0') keywords->build_keywords(text);
  const uint8_t language = keywords->language();
  // last_entry() is an index: 19 means 20 keywords, of which 16 are used, and -1 means none.
  const int32_t count = std::min(keywords->last_entry() + 1, kMaxKeywords);
  if (count <= 0) return false;

  const int32_t last = search->hit_count();
  std::vector<document_entry>& table = state->documents;
  // hit_count() serves as the highest document number, so a value of 4 gives five entries; a
  // negative one gives an empty table.
  table.assign(last >= 0 ? static_cast<size_t>(last) + 1 : 0, document_entry());
  for (size_t d = 0; d < table.size(); ++d) table[d].document = static_cast<int32_t>(d);
  Brz_WriteToLogFile(">>> kwd_search_abs::search_relevant - go...");

  const int64_t last_link = state->lnk.fsa_LastIndex();
  std::vector<uint8_t> links;
  for (int32_t j = 0; j < count; ++j) {
    const KeyWordEntry& entry = keywords->entry(j);
    // Significance 0 asks for the exact keyword, any other value for a prefix match.
    const kwd_idx_FSA::key key{section, language, entry.keyword,
                               static_cast<int16_t>(entry.significance == 0 ? 0 : 1)};
    const int64_t low = state->idx.fsa_FindFirst(&key, nullptr);
    const int64_t high = low < 0 ? -1 : state->idx.fsa_FindLast(&key, nullptr);
    for (int64_t r = low; r >= 0 && r <= high; ++r) {
      uint8_t record[kKwdIdxItemSize];
      if (!state->idx.fsa_Read(r, record)) continue;
      int64_t first = DecodeInt32(record + kKwdIdxFirstAt);
      int64_t end = DecodeInt32(record + kKwdIdxLastAt);
      // A range outside the link set is skipped where it lies outside.
      first = std::max<int64_t>(first, 0);
      end = std::min(end, last_link);
      if (end < first) continue;
      links.resize(static_cast<size_t>(end - first + 1) * kKwdLnkItemSize);
      if (!state->lnk.fsa_ReadItems(first, end - first + 1, links.data())) continue;
      for (int64_t n = 0; n <= end - first; ++n) {
        const uint8_t* link = links.data() + n * kKwdLnkItemSize;
        const int32_t flags = DecodeInt32(link);
        const int32_t document = DecodeInt32(link + 4);
        if (document < 0 || static_cast<size_t>(document) >= table.size()) continue;
        // Bit k of the flags stands for field class k. With the default weights, flags 5 give 1000
        // + 10 = 1010, or 1000 when only the first class counts.
        int64_t weight = (flags & 1) != 0 ? weights[0] : 0;
        for (int k = 1; k < 8 && !first_class_only_; ++k) {
          if ((flags & (1 << k)) != 0) weight += weights[k];
        }
        // A link without weight does not count as holding the keyword either, so with
        // first_class_only_ set a document needs a class 0 link for every keyword.
        if (weight == 0) continue;
        document_entry& e = table[static_cast<size_t>(document)];
        e.score -= weight;
        // The state moves on only from the preceding keyword. A document holding keywords 0 and 2
        // but not 1 stops at 0 and fails the check below; further links of the same keyword still
        // lower the score but leave the state alone.
        if (e.state == j - 1) e.state = j;
      }
    }
  }

  bool any = false;
  for (document_entry& e : table) {
    if (e.state != count - 1) {
      e.state = -1;
      continue;
    }
    any = true;
    // Hits are reported in document order, since the table is not sorted yet.
    search->on_hit(e.document);
    e.state = e.document;
    std::vector<std::vector<int32_t>> positions(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const kwd_rlv_FSA::key key{section, e.document, language, keywords->entry(i).keyword};
      const int64_t low = state->rlv.fsa_FindFirst(&key, nullptr);
      const int64_t high = low < 0 ? -1 : state->rlv.fsa_FindLast(&key, nullptr);
      // Stays at kFarAway when no position is found, which adds 10000000 times the word weight and
      // pushes the document far down.
      int32_t smallest = kFarAway;
      for (int64_t r = low; r >= 0 && r <= high; ++r) {
        uint8_t record[kKwdRlvItemSize];
        if (!state->rlv.fsa_Read(r, record)) continue;
        const int32_t position = DecodeInt32(record + kKwdRlvPositionAt);
        positions[static_cast<size_t>(i)].push_back(position);
        smallest = std::min(smallest, position);
      }
      // Each occurrence lowers the score by 1 and a late first position raises it. Positions 3 and
      // 8 with a word weight of 49 change it by -2 + 147 = 145.
      e.score -= static_cast<int64_t>(positions[static_cast<size_t>(i)].size());
      e.score += static_cast<int64_t>(smallest) * word_weight;
    }
    for (int32_t i = 0; i < count; ++i) {
      // Both orders of a pair are visited, so a smallest gap of 4 between two keywords adds 8. A
      // keyword without positions leaves closest at kFarAway.
      for (int32_t j = 0; j < count; ++j) {
        if (i == j) continue;
        int64_t closest = kFarAway;
        for (int32_t a : positions[static_cast<size_t>(i)]) {
          for (int32_t b : positions[static_cast<size_t>(j)]) {
            closest = std::min<int64_t>(closest, std::llabs(static_cast<int64_t>(a) - b));
          }
        }
        e.score += closest;
      }
    }
  }
  if (any) {
    // Documents that did not qualify are sorted along with the rest and keep state -1, so the rows
    // of qualified ones need not be adjacent. The document number breaks ties because std::sort
    // does not keep the order of equal elements.
    std::sort(table.begin(), table.end(), [](const document_entry& a, const document_entry& b) {
      return a.score != b.score ? a.score < b.score : a.document < b.document;
    });
  }
  search->on_search_end();
  state->ready = any;
  return any;
}

// Puts the caller's candidates into rank order without sorting them: rank_of maps a document to
// its table row, and each candidate is copied into the slot of that row. Ranked documents that are
// not among the candidates are left out, as are candidates that did not qualify.
bool kwd_search_abs::results_to_block(fp_Ex_kwd_search_abs* search, ExDataBlock* target, ExDataBlock* candidates,
                                      list_item_abs* prototype) {
  kwd_ranking_state* state = search != nullptr ? state_of(search, false) : nullptr;
  if (state == nullptr || state->documents.empty() || !state->ready || target == nullptr ||
      prototype == nullptr)
    return false;
  const int32_t size = prototype->item_size();
  // One byte more than the item, for the mark in front of it.
  if (target->Reset(static_cast<uint32_t>(size + 1)) != 0) return false;
  const size_t documents = state->documents.size();
  // Inverts the sorted table: if row 0 holds document 7, rank_of[7] becomes 0. Documents that did
  // not qualify keep -1.
  std::vector<int32_t> rank_of(documents, -1);
  for (size_t r = 0; r < documents; ++r) {
    const document_entry& e = state->documents[r];
    if (e.state != -1 && e.document >= 0 && static_cast<size_t>(e.document) < documents)
      rank_of[static_cast<size_t>(e.document)] = static_cast<int32_t>(r);
  }
  std::vector<std::string> placed(documents);
  for (int32_t i = 0; candidates != nullptr && i <= candidates->FixGetMaxUsedNum(); ++i) {
    const char* item = candidates->FixJumpTo(i);
    // The document number is read from the first four bytes of an item, so a smaller item cannot
    // be placed.
    if (item == nullptr || size < 4) continue;
    const int32_t document = DecodeInt32(item);
    if (document < 0 || static_cast<size_t>(document) >= documents) continue;
    const int32_t rank = rank_of[static_cast<size_t>(document)];
    // If two candidates name the same document, the later one replaces the earlier.
    if (rank >= 0) placed[static_cast<size_t>(rank)].assign(item, static_cast<size_t>(size));
  }
  for (const std::string& item : placed) {
    // An empty slot is a row for which no candidate came.
    if (item.empty()) continue;
    char* record = target->FixGetMem();
    if (record == nullptr) break;
    prototype->load(item.data());
    record[0] = 0;
    prototype->store(record + 1);
  }
  state->ready = false;
  return true;
}
