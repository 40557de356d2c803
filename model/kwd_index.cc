// The writer of the word indexes of the relevance search.
#include "model/kwd_index.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "lexicon/keyword_user.h"
#include "model/edition_folder.h"
#include "model/free_products_ex.h"
#include "storage/coding.h"
#include "storage/file_set_array.h"

namespace {

// Turns a list of words into three linked file sets, and builds such a list from free-product
// titles. write_kwd_index groups the words by section, language and keyword, gives each group a
// consecutive range of link records, and writes the word positions separately in their own order.
// write_free_product_index collects keywords title by title and hands them to it. All records are
// built in memory before the first set is created, so a bad class bit fails without touching the
// folder.
class record_set : public FileSet_array {
 public:
  explicit record_set(int32_t size) : size_(size) { set_name("kwd_index"); }
  int32_t item_size() override { return size_; }

 private:
  int32_t size_;
};

// Leaves room for the closing NUL in the 48-byte field.
std::string cut_word(const std::string& word) {
  return word.substr(0, std::min(word.size(), static_cast<size_t>(kKwdWordSize - 1)));
}

bool write_set(const std::string& folder, const std::string& name, int32_t size,
               const std::vector<std::string>& records, std::string* error) {
  record_set set(size);
  bool ok = set.fsa_Create(folder.c_str(), name.c_str(), kKwdIndexExt);
  // After one failed append the rest are skipped, but the set is still closed below.
  for (const std::string& record : records) ok = ok && set.fsa_Append(record.data()) >= 0;
  ok = ok && set.fsa_Flush();
  set.fsa_Close();
  if (!ok) *error = folder + "/" + name + "." + kKwdIndexExt + ": cannot be written";
  return ok;
}

// Unsigned byte order of two texts.
bool text_before(const std::string& a, const std::string& b) {
  return std::strcmp(a.c_str(), b.c_str()) < 0;
}

}  // namespace

bool write_kwd_index(const std::string& folder, const std::string& name, const std::vector<kwd_index_word>& words,
                     std::string* error) {
  // (section, language, keyword) -> document -> flags; the positions in their own order.
  struct key_order {
    bool operator()(const std::tuple<int32_t, uint8_t, std::string>& a,
                    const std::tuple<int32_t, uint8_t, std::string>& b) const {
      if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
      if (std::get<1>(a) != std::get<1>(b)) return std::get<1>(a) < std::get<1>(b);
      return text_before(std::get<2>(a), std::get<2>(b));
    }
  };
  std::map<std::tuple<int32_t, uint8_t, std::string>, std::map<int32_t, int32_t>, key_order> links;
  std::vector<kwd_index_word> positions;
  for (const kwd_index_word& w : words) {
    if (w.class_bit < 0 || w.class_bit > 7) {
      *error = name + ": a class bit outside 0..7";
      return false;
    }
    // The cut comes before grouping, so words that share their first 47 bytes fall under one key
    // and join their links.
    const std::string word = cut_word(w.word);
    if (word.empty()) continue;
    // One document gets one link record per key: class bits 0 and 3 give 1 | 8 = 9.
    links[{w.section, w.language, word}][w.document] |= 1 << w.class_bit;
    kwd_index_word kept = w;
    kept.word = word;
    positions.push_back(kept);
  }
  std::vector<std::string> idx;
  std::vector<std::string> lnk;
  for (const auto& [key, documents] : links) {
    std::string record(kKwdIdxItemSize, '\0');
    EncodeInt32(&record[0], std::get<0>(key));
    record[kKwdIdxLanguageAt] = static_cast<char>(std::get<1>(key));
    // The record starts zero-filled and the word has at most 47 bytes, so the stored keyword ends
    // in a NUL.
    std::memcpy(&record[kKwdIdxKeywordAt], std::get<2>(key).data(), std::get<2>(key).size());
    // The link records of a key lie in a row: if the first key has two documents and the second
    // three, their ranges are 0..1 and 2..4. A key exists only with at least one document, so no
    // range is empty.
    EncodeInt32(&record[kKwdIdxFirstAt], static_cast<int32_t>(lnk.size()));
    for (const auto& [document, flags] : documents) {
      std::string link(kKwdLnkItemSize, '\0');
      EncodeInt32(&link[0], flags);
      EncodeInt32(&link[4], document);
      lnk.push_back(link);
    }
    EncodeInt32(&record[kKwdIdxLastAt], static_cast<int32_t>(lnk.size()) - 1);
    idx.push_back(record);
  }
  // Unlike the links, repeated words are not joined here; each occurrence keeps its own record,
  // ordered last by position.
  std::sort(positions.begin(), positions.end(), [](const kwd_index_word& a, const kwd_index_word& b) {
    if (a.section != b.section) return a.section < b.section;
    if (a.document != b.document) return a.document < b.document;
    if (a.language != b.language) return a.language < b.language;
    if (a.word != b.word) return text_before(a.word, b.word);
    return a.position < b.position;
  });
  std::vector<std::string> rlv;
  for (const kwd_index_word& w : positions) {
    std::string record(kKwdRlvItemSize, '\0');
    EncodeInt32(&record[0], w.section);
    EncodeInt32(&record[kKwdRlvDocumentAt], w.document);
    record[kKwdRlvLanguageAt] = static_cast<char>(w.language);
    std::memcpy(&record[kKwdRlvWordAt], w.word.data(), w.word.size());
    EncodeInt32(&record[kKwdRlvPositionAt], w.position);
    rlv.push_back(record);
  }
  // The first set that fails ends the chain, and its message is the one returned.
  return write_set(folder, name + kKwdIdxSuffix, kKwdIdxItemSize, idx, error) &&
         write_set(folder, name + kKwdLnkSuffix, kKwdLnkItemSize, lnk, error) &&
         write_set(folder, name + kKwdRlvSuffix, kKwdRlvItemSize, rlv, error);
}

bool write_free_product_index(const brz_editions_mgr* editions, bool next, uint8_t language,
                              const std::string& dictionaries, std::string* error) {
  free_products_ex products(editions, next, language);
  if (!products.open(language)) {
    *error = std::string(edition_folder_of(editions, next)) + ": the free products of language " +
             std::to_string(language) + " cannot be opened";
    return false;
  }
  KeyWord_user keywords(language, dictionaries.c_str());
  std::vector<kwd_index_word> words;
  char title[1024];
  uint8_t title_language = language;
  for (int32_t n = 0; n <= products.LastIndex(); ++n) {
    // A title that cannot be read or yields no keywords is passed over, but n still advances, so
    // document numbers stay equal to item numbers.
    if (!products.item(n, &title_language, title, sizeof title, nullptr) || !keywords.build_keywords(title))
      continue;
    for (int32_t k = 0; k <= keywords.last_entry(); ++k) {
      kwd_index_word w;
      w.document = n;
      // Section and class bit keep their default 0. The language is the requested one, not
      // title_language, which is handed to item by pointer.
      w.language = language;
      w.word = keywords.entry(k).keyword;
      w.position = k;
      words.push_back(w);
    }
  }
  const std::string folder = edition_folder_of(editions, next);
  // The name is copied into a string while the products are still open, then they are closed
  // before the index is written.
  const std::string name = products.index_name();
  products.close();
  return write_kwd_index(folder, name, words, error);
}
