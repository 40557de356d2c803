// The edition folder that the product sources (themes, free products, classifier) open their
// files in: the next edition's or the current one's.
#ifndef BRZ_MODEL_EDITION_FOLDER_H_
#define BRZ_MODEL_EDITION_FOLDER_H_

class brz_editions_mgr;

// The full path of the next edition folder (next set) or of the current one; "" without a
// manager.
const char* edition_folder_of(const brz_editions_mgr* editions, bool next);

#endif  // BRZ_MODEL_EDITION_FOLDER_H_
