// The string primitives in one include: characters and filling, numbers, the tokenizer, comparison with prefix
// modes, bounded copy and joining, replacing, trimming and quoting. Texts are NUL-terminated single-byte texts.
#ifndef BRZ_TEXT_STR_PRIMITIVES_H_
#define BRZ_TEXT_STR_PRIMITIVES_H_

#include "text/str_chars.h"
#include "text/str_compare.h"
#include "text/str_copy.h"
#include "text/str_number.h"
#include "text/str_replace.h"
#include "text/str_tok.h"
#include "text/str_trim.h"

#endif  // BRZ_TEXT_STR_PRIMITIVES_H_
