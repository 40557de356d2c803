// brz_drive --check-database FOLDER: the full check of an edition folder (or of every edition
// folder of a database folder), one report line a check, and the exit status.
#ifndef BRZ_TOOLS_BRZ_DRIVE_CHECK_DATABASE_H_
#define BRZ_TOOLS_BRZ_DRIVE_CHECK_DATABASE_H_

// Prints, for each edition checked, a line "ok      <file>: <check>" or "DAMAGED <file>: <check>"
// for every check and a last line "<folder>: whole" or "<folder>: damaged, <n> of <m> checks
// failed". FOLDER is an edition folder (it holds brz9.bin) or a database folder, whose
// sub-folders holding brz9.bin are checked in name order. Gives 0 when every edition is whole,
// 1 when one is damaged or FOLDER holds no edition.
int check_database_command(const char* folder);

#endif  // BRZ_TOOLS_BRZ_DRIVE_CHECK_DATABASE_H_
