// The extended free-products file: header, blocks, items, the text search and the keyword-search
// callbacks.
#include "model/free_products_ex.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "model/edition_folder.h"
#include "model/free_products.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "text/str_compare.h"

namespace {

// Serves the product texts of one language from a file of its own, with a count for each text.
// open() builds the path from the edition folder and the language's short name, then joins an
// index block and a text block; item() and find() go from an index item to its text by position.
// Keyword searches are handed to the one installed search below, which all search objects share
// and which calls back into the object; each hit then goes on to the list held in receiver_ while
// search() runs. With none installed, searches find nothing.
fp_relevance_search_abs* g_relevance_search = nullptr;

ExDataBlock* join_at(FileHandle file, int32_t position, uint32_t item_size) {
  ExDataBlock* block = new ExDataBlock();
  // As the tests stop at the first failure, the item size is only asked of a block that joined; 0
  // stands for variable items.
  if (position <= 0 || block->Join(nullptr, file, position) != 1 || block->GetFixStep() != item_size) {
    char line[160];
    std::snprintf(line, sizeof line, "free_products_ex::open - no sound block at %d", static_cast<int>(position));
    Brz_WriteToLogFile(line);
    delete block;
    return nullptr;
  }
  return block;
}

}  // namespace

fp_relevance_search_abs* set_fp_relevance_search(fp_relevance_search_abs* search) {
  fp_relevance_search_abs* before = g_relevance_search;
  g_relevance_search = search;
  // Nothing is deleted here: both pointers stay their owners' business, and a caller can put the
  // earlier search back with the value returned.
  return before;
}

fp_Ex_kwd_search_abs::fp_Ex_kwd_search_abs(const brz_editions_mgr* editions, bool next, uint8_t language)
    : editions_(editions), next_(next) {
  set_search_language(language);
}

const char* fp_Ex_kwd_search_abs::search_folder() const { return edition_folder_of(editions_, next_); }

void fp_Ex_kwd_search_abs::set_search_language(uint8_t language) {
  search_language_ = language;
  // Zeroed first, so that the name is built from a terminated string even if no short name is
  // written. A code "en" gives "fp_ex_en".
  char code[kLangShortNameSize] = {};
  GetLangShortName(language, code);
  std::snprintf(index_name_, sizeof index_name_, "fp_ex_%s", code);
}

free_products_ex::free_products_ex(const brz_editions_mgr* editions, bool next, uint8_t language)
    : fp_Ex_kwd_search_abs(editions, next, language) {}

free_products_ex::~free_products_ex() { close(); }

int32_t free_products_ex::LastIndex() { return index_ == nullptr ? -1 : index_->FixGetMaxUsedNum(); }

void* free_products_ex::GetItem(int32_t index) {
  return index_ == nullptr ? nullptr : index_->FixJumpTo(index);
}

// The two sides differ: the item's text is normalized here at each comparison, while the key must
// come in normalized already, as find() passes it.
int16_t free_products_ex::Compare(const void* item, const void* key) {
  const char* text = item == nullptr ? nullptr
                                     : block_text_at(texts_, DecodeInt32(static_cast<const char*>(item)));
  if (text == nullptr) return 2;  // a text that cannot be read ends the search
  phrase_normalizer::normalize(&item_form_, search_language(), text);
  return StrCompareEx(item_form_.chars, static_cast<const char*>(key), 0);
}

bool free_products_ex::open(uint8_t language) {
  close();
  // Set before anything can fail, so the object keeps the new search language and index name even
  // when the open returns false.
  set_search_language(language);
  char code[kLangShortNameSize] = {};
  GetLangShortName(language, code);
  const char* folder = search_folder();
  char path[300];
  // The code becomes part of a file name, so its first two characters must be letters; an empty
  // code fails here too. The casts are needed because isalpha is undefined for negative char
  // values.
  const bool letters = std::isalpha(static_cast<unsigned char>(code[0])) &&
                       std::isalpha(static_cast<unsigned char>(code[1]));
  if (folder[0] == '\0' || !letters ||
      std::snprintf(path, sizeof path, kFreeProductsExPathFormat, folder, code) >= static_cast<int>(sizeof path))
    return false;
  file_ = FileOpenExisting(path, 1, 1);
  if (file_ == kNoFile) return false;
  if (FileSeek(file_, 0) != 0 ||
      FileRead(file_, header_, kFreeProductsExHeaderSize) != kFreeProductsExHeaderSize) {
    Brz_WriteToLogFile("free_products_ex::open - the header cannot be read");
    // Each language has its own file, so a failed open gives up the handle too, not just the
    // blocks.
    close();
    return false;
  }
  // This is the language the file states, which item() reports; normalizing uses the language
  // asked for in open().
  file_language_ = DecodeFixed8(header_ + kFreeProductsExLanguageOffset);
  index_ = join_at(file_, DecodeInt32(header_ + kFreeProductsExIndexOffset), kFreeProductExItemSize);
  texts_ = join_at(file_, DecodeInt32(header_ + kFreeProductsExTextOffset), 0);
  if (index_ == nullptr || texts_ == nullptr) {
    close();
    return false;
  }
  return true;
}

void free_products_ex::close() {
  // The blocks were joined on file_, so they go before the handle is closed.
  delete index_;
  index_ = nullptr;
  delete texts_;
  texts_ = nullptr;
  FileClose(file_);
  file_ = kNoFile;
  file_language_ = 0;
}

bool free_products_ex::item(int32_t n, uint8_t* language, char* text, size_t size, int32_t* count) {
  const char* bytes = n < 0 ? nullptr : static_cast<const char*>(GetItem(n));
  if (bytes == nullptr) return false;
  if (count != nullptr) *count = DecodeInt32(bytes + 4);
  // The count above is given even when the text is not asked for. A text that cannot be read comes
  // out empty and the result is still true; at most size - 1 bytes are copied, which leaves room
  // for the NUL.
  if (language != nullptr && text != nullptr && size > 0) {
    *language = file_language_;
    const int32_t position = DecodeInt32(bytes);
    const char* found = block_text_at(texts_, position);
    const size_t length = found == nullptr ? 0 : strnlen(found, size - 1);
    if (length > 0) std::memcpy(text, found, length);
    text[length] = '\0';
  }
  return true;
}

int32_t free_products_ex::find(const char* text) {
  if (text == nullptr || index_ == nullptr) return -1;
  // The key has a buffer of its own because Compare overwrites item_form_ at each step of the
  // search.
  phrase_normalizer::normalize(&key_form_, search_language(), text);
  return Find(key_form_.chars, 1);
}

bool free_products_ex::search(freeprod_receiving_list_abs* list, const void* /*unused*/,
                              KeyWord_user* keywords, const char* text) {
  // begin_new() empties the list before the search starts, so a search that finds nothing leaves
  // it empty rather than with earlier hits.
  if (list == nullptr || !list->begin_new()) return false;
  receiver_ = list;
  const bool found = g_relevance_search != nullptr &&
                     g_relevance_search->search_relevant(this, 0, keywords, text);
  // The list is borrowed for this one call; clearing the pointer keeps a later callback from
  // reaching a list that may be gone.
  receiver_ = nullptr;
  return found;
}

bool fp_Ex_kwd_search_abs::results_to_block(ExDataBlock* target, ExDataBlock* candidates,
                                            list_item_abs* prototype) {
  return g_relevance_search != nullptr &&
         g_relevance_search->results_to_block(this, target, candidates, prototype);
}

bool free_products_ex::on_search_begin() { return true; }

// Gives the last index, not a number of items: 10 items give 9, and a closed file gives -1.
int32_t free_products_ex::hit_count() { return LastIndex(); }

void free_products_ex::on_hit(int32_t item) { forward_to_receiver(item); }

void free_products_ex::on_search_end() {}

void free_products_ex::forward_to_receiver(int32_t value) {
  // Outside search() there is no receiver, and the value is dropped.
  if (receiver_ != nullptr) receiver_->add_item_number(value);
}
