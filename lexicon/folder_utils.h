// Folder utilities: copying a file, deleting the files of a folder, clearing a folder tree, and
// listing the sub-folders or the files of a folder into a block of 260-byte names.
// Removing and clearing never follow a symbolic link: a link is removed, never what it points to.
// An empty folder text or the root folder is never emptied; an empty folder text lists nothing.
#ifndef BRZ_LEXICON_FOLDER_UTILS_H_
#define BRZ_LEXICON_FOLDER_UTILS_H_

class ExDataBlock;

// Size of one item of a name list: a zero-terminated name of at most 259 characters.
inline constexpr int kFolderListItemSize = 260;

// Copies the file `source` onto `destination` (destination first), replacing an existing
// destination. The copy is written beside the destination and renamed over it, so a failure
// leaves the old destination whole. Gives non-zero on success, 0 on failure.
int Brz_CopyFile(const char* destination, const char* source);

// Deletes every file of the folder; sub-folders (and links to folders) stay. Failures are ignored.
void Brz_DeleteAllFiles(const char* folder);

// Deletes everything below the folder except names beginning with "."; the folder itself stays.
// Sub-folders are cleared and removed; links are removed without being followed. Failures are
// ignored.
void Brz_ClearDirectory(const char* folder);

// Resets the list to items of kFolderListItemSize bytes and appends, in name order, the name of
// every sub-folder whose name does not begin with ".". A folder that cannot be listed gives an
// empty list. REQUIRES: list is a writable block.
void Brz_ListSubDirectories(ExDataBlock* list, const char* folder);

// Brz_ListFilesEx(list, folder, "*.*").
void Brz_ListFiles(ExDataBlock* list, const char* folder);

// Resets the list to items of kFolderListItemSize bytes and appends, in name order, the name of
// every file (not folder) of the folder that matches the mask (`*`, `?`, ignoring case) and does
// not begin with ".". REQUIRES: list is a writable block.
void Brz_ListFilesEx(ExDataBlock* list, const char* folder, const char* mask);

#endif  // BRZ_LEXICON_FOLDER_UTILS_H_
