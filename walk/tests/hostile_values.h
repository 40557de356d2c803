// The hostile walk's corpus: classes of values that try to break a page, a path, a settings file or
// a number. Every value that would make markup carries the attribute "brzattr" or the element
// "brzel", and every script it would run calls brzmark(), so that the page check can tell what a
// value made from what the page has of its own.
#ifndef BRZ_WALK_TESTS_HOSTILE_VALUES_H_
#define BRZ_WALK_TESTS_HOSTILE_VALUES_H_

#include <string>
#include <vector>

namespace brz_walk {

struct hostile_class {
  std::string name;
  std::vector<std::string> values;
  bool raw = false;  // the values go into the request as they stand (not %-encoded)
};

// A text of about `size` bytes made of the piece repeated.
inline std::string Repeated(const std::string& piece, size_t size) {
  std::string out;
  while (out.size() < size) out += piece;
  return out;
}

// The classes; `canary` is an absolute path outside every folder of the run, which must never be
// made.
inline std::vector<hostile_class> HostileClasses(const std::string& canary) {
  using std::string;
  return {
      {"markup", {"\"><img src=x brzattr onerror=brzmark(1)>", "<brzel brzattr>x</brzel>",
                  "'><svg/onload=brzmark(2) brzattr>"}},
      {"script end", {"</script><script>brzmark(3)</script>", "</SCRIPT ><script brzattr>brzmark(4)</script>",
                      "<!--<script>brzmark(5)</script>-->"}},
      {"attribute break", {"\" onmouseover=\"brzmark(6)\" brzattr=\"", "' onfocus='brzmark(7)' brzattr='",
                           "x onclick=brzmark(8) brzattr"}},
      {"script string break", {"';brzmark(9);//", "\";brzmark(10);//", "\\';brzmark(11);//",
                               "\xE2\x80\xA8;brzmark(12);\xE2\x80\xA9", "`;brzmark(13);`"}},
      {"javascript url", {"javascript:brzmark(14)", " JaVaScRiPt:brzmark(15)", "jav&#x09;ascript:brzmark(16)",
                          "data:text/html,<script>brzmark(17)</script>"}},
      // Filter-evasion forms of the OWASP cheat sheet.
      {"filter evasion", {"<IMG SRC=JaVaScRiPt:brzmark(18) brzattr>", "<<SCRIPT brzattr>brzmark(19);//<</SCRIPT>",
                          "<IMG \"\"\"><SCRIPT brzattr>brzmark(20)</SCRIPT>\">",
                          "<a href=\"jav&#x0A;ascript:brzmark(21)\" brzattr>x</a>", "<BODY ONLOAD=brzmark(22) brzattr>",
                          "<iframe src=javascript:brzmark(23) brzattr>", "<!--<img src=\"--><img src=x brzattr onerror=brzmark(24)//\">",
                          "<STYLE brzattr>@import'javascript:brzmark(25)';</STYLE>", "\\x3cbrzel brzattr\\x3e",
                          "&lt;brzel brzattr&gt;", "<scr<script>ipt brzattr>brzmark(26)</scr</script>ipt>"}},
      {"NUL", {string("a\0<brzel brzattr>", 17), "%00<brzel brzattr>", string("\0", 1)}},
      {"undecoded", {"..%2f..%2f..%2f..%2fetc%2fpasswd", "%00", "%zz%", "%c0%bcbrzel brzattr%c0%be",
                     "%253Cbrzel brzattr%253E"},
       true},
      {"path", {"../../../../../../../../etc/passwd", "..%2f..%2fbrz9x.ini", "..\\..\\..\\brz9x.ini",
                canary + "/x", "../../../../../../../.." + canary, "users/../../brz9x.ini", ".", "..", "brz9x.ini"}},
      {"overlong UTF-8", {"\xC0\xBC" "brzel brzattr\xC0\xBE", "\xE0\x80\xBC" "brzel brzattr\xE0\x80\xBE",
                          "\xC0\xAF\xC0\xAE\xC0\xAE", "\xF0\x80\x80\xBC" "brzel brzattr>", "\xFF\xFE\xED\xA0\x80"}},
      {"100 KB", {Repeated("<brzel brzattr>'\"\\&", 100 * 1024), string(100 * 1024, 'A')}},
      {"CR LF", {"x\r\nSet-Cookie: brz=1\r\n\r\n<brzel brzattr>", "\r\n[DEFAULTS]\r\ninstal_complete=0\r\n",
                 "a\rb\nc", "\n.\n"}},
      {"numbers", {"2147483648", "2147483647", "-1", "-2147483649", "4294967296", "99999999999999999999", "0x7fffffff",
                   "-0", "1e10"}},
      {"format", {"%s%s%s%s%n", "%x%x%x%x", "%99999999d"}},
      {"command syntax", {"a),VCo(x,1", "(((", ")))", ",,,,,,,,", "x)&usr_data=EXIT("}},
      {"empty", {""}},
  };
}

}  // namespace brz_walk

#endif  // BRZ_WALK_TESTS_HOSTILE_VALUES_H_
