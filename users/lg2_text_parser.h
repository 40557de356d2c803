// Reading the text day files of the day log (see lg2_stat.h) back into their parts: the records,
// their "$ON" line, event lines and "$OFF" line, handed to a lg2_stat_parse_abs receiver.
#ifndef BRZ_USERS_LG2_TEXT_PARSER_H_
#define BRZ_USERS_LG2_TEXT_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <string>

class lg2_stat_parse_abs;

// Drives the receiver over the text: on_record_start for each "$ON" line, on_event_start, one
// on_event_value a pair and on_event_end for each event line of the record, on_record_end for
// its "$OFF" line, or before the next "$ON" line or at the end of the text for a record cut
// short. The user of "$ON" is the rest of its line (names may hold blanks). Lines that fit none
// of the forms, and event lines outside a record, are skipped. Gives the number of records.
int32_t lg2_parse_day_text(const char* text, size_t length, lg2_stat_parse_abs* receiver);

// Reads a whole day file under a shared lock, waiting while a writer appends a record, so that
// only whole records are read. False when it cannot be opened, locked or read.
bool lg2_read_day_file(const char* path, std::string* out);

#endif  // BRZ_USERS_LG2_TEXT_PARSER_H_
