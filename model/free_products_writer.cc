// Writing the free-product files: sorted index blocks and text blocks in work files beside the
// target, saved behind a header.
#include "model/free_products_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>

#include "model/free_products.h"
#include "model/free_products_ex.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/file_functions.h"
#include "text/lang_names.h"

namespace {

// Sorts texts by their normalized form, stores them as NUL-terminated strings in a text block, and
// puts a fixed-size index item holding the text's position in a parallel index block. Both writers
// share this path: text_order gives a permutation, fill_blocks loads the two work blocks through a
// put callback, and write_file saves them behind a header into a temporary output that is then
// renamed to the target. The header goes out last, because the block offsets it holds are known
// only after the blocks are saved. free_product_numbers uses the same ordering, so its numbers
// agree with the index items.
constexpr uint32_t kIndexPageSize = 8192;
constexpr uint32_t kTextPageSize = 32768;

// Two work blocks beside the target and the temporary output; removed at the end.
struct block_work {
  explicit block_work(const std::string& target)
      : index_name(target + ".$w1"), text_name(target + ".$w2"), output(brz::fs::TempNameBeside(target)) {}
  // After a successful rename nothing is left under the temporary name; after a failure this
  // removes the partial output.
  ~block_work() {
    FileClose(file);
    brz::fs::Delete(output.c_str());
  }
  bool create() {
    return index.Create(nullptr, kIndexPageSize, kFreeProductItemSize, index_name.c_str()) == 1 &&
           texts.Create(nullptr, kTextPageSize, text_name.c_str()) == 1;
  }
  std::string index_name, text_name, output;
  ExDataBlock index, texts;
  FileHandle file = kNoFile;
};

// The positions of the texts in normalized-text order.
std::vector<size_t> text_order(uint8_t language, const std::vector<const std::string*>& texts) {
  std::vector<size_t> order(texts.size());
  std::iota(order.begin(), order.end(), 0);
  ident_line_builder left, right;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return free_products_compare(language, texts[a]->c_str(), texts[b]->c_str(), &left, &right) < 0;
  });
  return order;
}

// Fills the blocks (emptied first) with the texts in order; an index item is written by put.
template <typename Put>
bool fill_blocks(block_work* work, const std::vector<const std::string*>& texts,
                 const std::vector<size_t>& order, Put put, const std::string& target, std::string* error) {
  // The same two blocks serve one language after another, so without the reset a list would also
  // carry the texts of the list before it. Step 0 is for the texts, which vary in length.
  if (work->index.Reset(kFreeProductItemSize) != 0 || work->texts.Reset(0) != 0) {
    *error = target + ": the work blocks cannot be emptied";
    return false;
  }
  for (size_t i : order) {
    const std::string& text = *texts[i];
    // The terminator is stored too, so 32767 bytes is the longest text that passes. An inner NUL
    // would end the stored string early.
    if (text.size() + 1 > kTextPageSize || text.find('\0') != std::string::npos) {
      *error = target + ": a text is too long or holds a NUL: " + text.substr(0, 40);
      return false;
    }
    const int32_t position = work->texts.GetMem(static_cast<uint32_t>(text.size() + 1));
    char* bytes = position < 0 ? nullptr : work->texts.CurItemPtr();
    // The index item is taken only once the text has its room, so a failed text allocation adds no
    // index item.
    char* item = bytes == nullptr ? nullptr : work->index.FixGetMem();
    if (item == nullptr) {
      *error = target + ": the texts cannot be stored";
      return false;
    }
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    // Bytes that put does not set must be zero in the file.
    std::memset(item, 0, kFreeProductItemSize);
    put(item, i, position);
  }
  return true;
}

// Writes the header placeholder, lets save append the blocks, then writes the header and renames.
template <typename Save>
bool write_file(block_work* work, const std::string& target, unsigned char* header, int32_t header_size,
                Save save, std::string* error) {
  work->file = FileCreate(work->output.c_str());
  std::vector<unsigned char> zero(static_cast<size_t>(header_size), 0);
  // The placeholder reserves the header's room, so the saved blocks start behind it. save runs
  // only if the placeholder was written, and it fills the caller's header array on the way.
  bool ok = work->file != kNoFile &&
            FileWrite(work->file, zero.data(), static_cast<uint32_t>(header_size)) == header_size && save();
  ok = ok && FileSeek(work->file, 0) == 0 &&
       FileWrite(work->file, header, static_cast<uint32_t>(header_size)) == header_size;
  FileClose(work->file);
  // Tells the destructor of block_work that the handle is already closed.
  work->file = kNoFile;
  if (!ok || !brz::fs::Rename(work->output.c_str(), target.c_str())) {
    *error = target + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace

std::vector<int32_t> free_product_numbers(uint8_t language, const std::vector<std::string>& texts) {
  std::vector<const std::string*> pointers;
  for (const std::string& text : texts) pointers.push_back(&text);
  const std::vector<size_t> order = text_order(language, pointers);
  std::vector<int32_t> numbers(texts.size());
  // Inverts the permutation: order {2, 0, 1} gives numbers {1, 2, 0}, that is, the first text is
  // item 1 of the file.
  for (size_t n = 0; n < order.size(); ++n) numbers[order[n]] = static_cast<int32_t>(n);
  return numbers;
}

bool write_free_products(const std::string& folder, const std::vector<free_products_list>& lists,
                         std::string* error) {
  const std::string target = folder + "/" + kFreeProductsFileName;
  if (lists.size() > static_cast<size_t>(kFreeProductsMaxEntries)) {
    *error = target + ": more than 32 languages";
    return false;
  }
  for (size_t i = 0; i < lists.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (lists[j].language == lists[i].language) {
        *error = target + ": a language is given twice";
        return false;
      }
    }
  }
  block_work work(target);
  if (!work.create()) {
    *error = target + ": the work blocks cannot be made";
    return false;
  }
  unsigned char header[kFreeProductsHeaderSize] = {};
  // Holds the number of the last entry, not the count: three lists give 2, no lists give -1.
  EncodeInt32(header + kFreeProductsLastEntryOffset, static_cast<int32_t>(lists.size()) - 1);
  auto save = [&]() {
    for (size_t i = 0; i < lists.size(); ++i) {
      std::vector<const std::string*> texts;
      for (const std::string& text : lists[i].texts) texts.push_back(&text);
      const std::vector<size_t> order = text_order(lists[i].language, texts);
      // The mark goes in byte 0 and the text position in bytes 2 to 5; byte 1 stays zero.
      auto put = [](char* item, size_t, int32_t position) {
        EncodeFixed8(item, kFreeProductMark);
        EncodeInt32(item + 2, position);
      };
      if (!fill_blocks(&work, texts, order, put, target, error)) return false;
      const int32_t index_at = work.index.Save(work.file);
      // The header fills the start of the file, so a real block offset is above zero and 0 counts
      // as a failure like -1.
      const int32_t text_at = index_at > 0 ? work.texts.Save(work.file) : -1;
      if (text_at <= 0) return false;
      // Entry i belongs to lists[i]: language in byte 0, index offset from byte 1, text offset
      // from byte 5.
      unsigned char* entry = header + kFreeProductsEntriesOffset + i * kFreeProductsEntrySize;
      EncodeFixed8(entry, lists[i].language);
      EncodeInt32(entry + 1, index_at);
      EncodeInt32(entry + 5, text_at);
    }
    return true;
  };
  std::string fault;
  if (!write_file(&work, target, header, kFreeProductsHeaderSize, save, &fault)) {
    // fill_blocks may already have put a precise message into error from inside save; the general
    // one must not replace it.
    if (error->empty()) *error = fault;
    return false;
  }
  return true;
}

bool write_free_products_ex(const std::string& folder, uint8_t language,
                            const std::vector<free_product_count>& items, std::string* error) {
  char code[kLangShortNameSize] = {};
  GetLangShortName(language, code);
  // The two letters become part of the file name. The casts matter because isalpha is undefined
  // for negative char values.
  if (!std::isalpha(static_cast<unsigned char>(code[0])) || !std::isalpha(static_cast<unsigned char>(code[1]))) {
    *error = folder + ": no file name for language " + std::to_string(language);
    return false;
  }
  const std::string target = folder + "/fp_ex_" + code + ".bin";
  block_work work(target);
  if (!work.create()) {
    *error = target + ": the work blocks cannot be made";
    return false;
  }
  std::vector<const std::string*> texts;
  for (const free_product_count& item : items) texts.push_back(&item.text);
  const std::vector<size_t> order = text_order(language, texts);
  // i is the input position, not the rank, so the count stays with its own text after sorting.
  auto put = [&items](char* item, size_t i, int32_t position) {
    EncodeInt32(item, position);
    EncodeInt32(item + 4, items[i].count);
  };
  // With a single list the blocks are filled before the output is created, so a bad text ends the
  // call before any output is opened.
  if (!fill_blocks(&work, texts, order, put, target, error)) return false;
  unsigned char header[kFreeProductsExHeaderSize] = {};
  EncodeFixed8(header + kFreeProductsExLanguageOffset, language);
  auto save = [&]() {
    const int32_t index_at = work.index.Save(work.file);
    const int32_t text_at = index_at > 0 ? work.texts.Save(work.file) : -1;
    EncodeInt32(header + kFreeProductsExIndexOffset, index_at);
    EncodeInt32(header + kFreeProductsExTextOffset, text_at);
    return text_at > 0;
  };
  return write_file(&work, target, header, kFreeProductsExHeaderSize, save, error);
}
