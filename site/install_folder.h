// The test that a recorded installation folder may be deleted at uninstall: it holds this
// program's setup file and program, and is not "/", the user's home, a mount point or a link.
#ifndef BRZ_SITE_INSTALL_FOLDER_H_
#define BRZ_SITE_INSTALL_FOLDER_H_

// True when the folder may be deleted (see the file comment).
bool is_deletable_install_folder(const char* folder);

#endif  // BRZ_SITE_INSTALL_FOLDER_H_
