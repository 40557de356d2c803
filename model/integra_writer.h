// The writer of the classifier "integra.bin": a file set of 47-byte items in the classifier's
// order, written under a temporary name in its folder and renamed into place, so a failure
// leaves no half file.
#ifndef BRZ_MODEL_INTEGRA_WRITER_H_
#define BRZ_MODEL_INTEGRA_WRITER_H_

#include <string>
#include <vector>

#include "model/integra_classifier.h"

// Sorts the items into the classifier's order (integra_compare, equal items keep their order);
// an item's position afterwards is its classifier index.
void sort_integra_items(std::vector<integra_item>* items);

// Writes the items, sorted as above, as "integra.bin" of the folder. False with a message when
// the file cannot be written or the items do not fit one file of the set.
bool write_integra(const std::string& folder, const std::vector<integra_item>& items,
                   std::string* error);

#endif  // BRZ_MODEL_INTEGRA_WRITER_H_
