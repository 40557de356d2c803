// The failed-search log: one line per search that found nothing, in the day log's report file of
// the month, <day-log root>/day_log/reports/<yyyy>/err_<yyyy>-<mm>.txt:
// "%.4d-%.2d-%.2d\t[%.2d:%.2d:%.2d]\t%s\t%s\t%s\r\n" of the UTC date and time, the user's name,
// "ru" and the search text (code-page bytes), with TAB, CR and LF in the name and the text
// written as blanks.
#ifndef BRZ_USERS_FAILED_SEARCH_LOG_H_
#define BRZ_USERS_FAILED_SEARCH_LOG_H_

class users_module_abs;

// Appends the line at the end of the month's log; false when the log is off or cannot be opened
// or written. Null texts count as empty.
bool write_failed_search(users_module_abs* module, const char* user_name, const char* text);

#endif  // BRZ_USERS_FAILED_SEARCH_LOG_H_
