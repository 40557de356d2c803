// Folder trees for the copies and the cache: making a folder with its missing parents, and
// removing a tree without following links.
#ifndef BRZ_ONLINE_FOLDER_TREE_H_
#define BRZ_ONLINE_FOLDER_TREE_H_

#include <string>

// Makes the folder and every missing parent; true when it exists as a folder afterwards.
bool make_folders(const std::string& path);

// Removes a folder tree (or a file or link) without following links; true when it is gone.
bool remove_tree(const std::string& folder);

#endif  // BRZ_ONLINE_FOLDER_TREE_H_
