// The mount points of removable media (removable block devices, CD-ROMs), the places where an
// installation disc is looked for. Behind a seam that tests replace.
#ifndef BRZ_PLATFORM_REMOVABLE_MEDIA_H_
#define BRZ_PLATFORM_REMOVABLE_MEDIA_H_

#include <string>
#include <vector>

namespace brz {

// The mount points of /proc/self/mounts whose drive kind is removable or CD-ROM, in mount order,
// through the installed lister (the real one by default).
std::vector<std::string> RemovableMediaFolders();

// Replaces the lister (null: the real one again); gives the one installed before. For tests.
using RemovableMediaLister = std::vector<std::string> (*)();
RemovableMediaLister SetRemovableMediaLister(RemovableMediaLister lister);

}  // namespace brz

#endif  // BRZ_PLATFORM_REMOVABLE_MEDIA_H_
