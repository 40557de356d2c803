// The maker's product classification "dravent.bin" of the demonstration database: the items and
// English names that demo_maker_classification (model/demo_products.h) makes of the industry
// classification of demo/ (sectors, industry groups and industries at levels 1, 2 and 3), each
// name stored in language 2 and level 0 of the one version "WF4" and the one localisation "KI",
// the defaults of the system; the classification's only language is 2. The old-version link set
// "wf_lnks._ft" is left out: the sources know one version only.
#ifndef BRZ_MODEL_DEMO_MAKER_CLASSIFICATION_H_
#define BRZ_MODEL_DEMO_MAKER_CLASSIFICATION_H_

#include <string>
#include <vector>

#include "model/demo_products.h"
#include "model/maker_classification_writer.h"

class ConvertText_abs;

// The contents of dravent.bin for the items; false with a message for a name outside the
// Windows-1252 code page.
bool demo_dravent_contents(const std::vector<demo_maker_item>& items, ConvertText_abs* converter,
                           dravent_contents* contents, std::string* error);

// Writes "dravent.bin" into the edition folder from the sources' industries (work files in work).
// False with a message.
bool write_demo_dravent(const demo_sources& sources, const std::string& edition,
                        const std::string& work, std::string* error);

#endif  // BRZ_MODEL_DEMO_MAKER_CLASSIFICATION_H_
