// The business-card column "sznBCol".
#include "site/brz9_2007.h"
#include "site/screen_zone.h"

screenZone_BCOLUMN::screenZone_BCOLUMN(brz9_2007* site)
    : brz9_2007_htm_SWAP_item_abs(site, site, kBcolumnZoneId) {}

