// Writers of the free product names "frpr.bin" (model/free_products.h) and of the extended
// free-products files "fp_ex_<ll>.bin" (model/free_products_ex.h). Texts are in their language's
// code page. Each file is written under a temporary name in its folder and renamed into place;
// header bytes that no reader uses are zero.
#ifndef BRZ_MODEL_FREE_PRODUCTS_WRITER_H_
#define BRZ_MODEL_FREE_PRODUCTS_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

// The name list of one language.
struct free_products_list {
  uint8_t language = 0;
  std::vector<std::string> texts;
};

// A free product text with its count.
struct free_product_count {
  std::string text;
  int32_t count = 0;
};

// The item number each text gets in the file: its place in the order of normalized texts
// (free_products_compare for the language; equal texts keep their order).
std::vector<int32_t> free_product_numbers(uint8_t language, const std::vector<std::string>& texts);

// Writes "frpr.bin" of the folder: per list an index block in normalized-text order and a text
// block. False with a message for more than 32 lists, a language given twice, a text too long
// for a block page, or a file that cannot be written.
bool write_free_products(const std::string& folder, const std::vector<free_products_list>& lists,
                         std::string* error);

// Writes "fp_ex_<ll>.bin" of the folder for the language (ll its short name): the items in
// normalized-text order. False with a message as write_free_products, also for a language
// without a two-letter name.
bool write_free_products_ex(const std::string& folder, uint8_t language,
                            const std::vector<free_product_count>& items, std::string* error);

#endif  // BRZ_MODEL_FREE_PRODUCTS_WRITER_H_
