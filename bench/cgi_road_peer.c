/* The peer of the CGI road benchmark: a minimal CGI program that reads its request body and prints
 * a fixed page of 12 KB with its length, as brz9_cgi answers a page. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kPageSize = 12 * 1024 };

int main(void) {
  static char page[kPageSize];
  const char* length = getenv("CONTENT_LENGTH");
  long left = length != NULL ? atol(length) : 0;
  char buffer[4096];
  while (left > 0) {
    size_t got = fread(buffer, 1, left < (long)sizeof buffer ? (size_t)left : sizeof buffer, stdin);
    if (got == 0) break;
    left -= (long)got;
  }
  static const char kHead[] = "<HTML><HEAD><TITLE>peer</TITLE></HEAD><BODY>\n";
  static const char kTail[] = "</BODY></HTML>\n";
  memset(page, 'x', sizeof page);
  memcpy(page, kHead, sizeof kHead - 1);
  for (size_t at = 80; at < sizeof page; at += 80) page[at] = '\n';
  memcpy(page + sizeof page - (sizeof kTail - 1), kTail, sizeof kTail - 1);
  printf("Content-type: text/html; charset=UTF-8\r\nContent-Length: %d\r\n\r\n", kPageSize);
  fwrite(page, 1, sizeof page, stdout);
  return 0;
}
