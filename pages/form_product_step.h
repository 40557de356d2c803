// The questionnaire's product-choice frame: the free products of the current edition found for
// the text the user typed (cF_PRODUCT), written as a small page of check boxes and links that put
// the chosen products into the questionnaire of the parent page and submit it.
#ifndef BRZ_PAGES_FORM_PRODUCT_STEP_H_
#define BRZ_PAGES_FORM_PRODUCT_STEP_H_

#include <cstdint>
#include <string>
#include <vector>

class KeyWord_user;
class OutputSream;
class brz9j_scheme_site;
class free_products_ex;

// Most products the frame lists.
inline constexpr int32_t kProductStepMaxEntries = 300;
// Fewest characters of a search text.
inline constexpr int32_t kProductStepMinText = 3;

// One product of the frame: its name as the page shows it (UTF-8) and its catalogue number (the
// item's number in the free-products file).
struct product_step_entry {
  std::string name;
  int32_t code;
};

// Writes the frame for the site's request into out: nothing (false) when the free products (of
// the Russian language) cannot be opened; else the frame of the search for the request's
// cF_PRODUCT. keywords splits the text (Russian); null finds nothing.
bool write_form_product_step(brz9j_scheme_site* site, free_products_ex* products, KeyWord_user* keywords,
                             OutputSream* out);

// The free products found for the text into the request user's temporary list, saved in the
// user's folder and ordered; at most kProductStepMaxEntries (*more: there were more).
std::vector<product_step_entry> product_step_search(brz9j_scheme_site* site, free_products_ex* products,
                                                    KeyWord_user* keywords, const char* text, bool* more);

// The frame: the head (style, the "add_Fp_sel" button, the scripts with their arrays fps and HV),
// then the too-short warning when the text was not searched, else the too-many warning (more),
// the rows, or the nothing-found warning.
void write_product_step_frame(brz9j_scheme_site* site, bool searched, const std::vector<product_step_entry>& entries,
                              bool more, OutputSream* out);

#endif  // BRZ_PAGES_FORM_PRODUCT_STEP_H_
