// The pictures of the set-up dialogs: "errdata", the preview of a layout that cannot be drawn
// (drawn by the program itself), and the PNG pictures built into the program ("export0", the
// export as delimited rows; "export1", values under their captions).
#ifndef BRZ_REPORTS_SETUP_PICTURES_H_
#define BRZ_REPORTS_SETUP_PICTURES_H_

#include <memory>

#include "reports/brz_bitmap.h"

// The picture of the name (case ignored); null for a name it does not know.
std::unique_ptr<brz_bitmap> setup_picture(const char* name);

#endif  // BRZ_REPORTS_SETUP_PICTURES_H_
