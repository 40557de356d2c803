// Removing a file now and giving its space back later. A file system frees the blocks of a file
// when its last name and its last handle go; for a file whose data is on the disk already that
// takes some 90 us on ext4, against some 5 us for the name alone. A removal on the way to an
// answer keeps a handle on the file, so that its blocks are freed once the answer is out: when
// the process lets its removed files go, or when it ends.
#ifndef BRZ_PLATFORM_REMOVED_FILES_H_
#define BRZ_PLATFORM_REMOVED_FILES_H_

namespace brz::fs {

// Removes a file or link by its exact path, as RemoveEntry does (no case fallback, link not
// followed), and keeps a handle on what the name led to until LetRemovedFilesGo or the end of the
// process. At most kMostRemovedFilesHeld are held: a further removal first lets the oldest go.
// False, nothing held, when the name cannot be removed.
bool RemoveEntryFreedLater(const char* path);

// Lets every held removed file go: their space is freed now.
void LetRemovedFilesGo();

inline constexpr int kMostRemovedFilesHeld = 64;

}  // namespace brz::fs

#endif  // BRZ_PLATFORM_REMOVED_FILES_H_
