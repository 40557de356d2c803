// The outside counter snippet.
#include "pages/outside_counter.h"

#include <string>

#include "html/html_escape.h"
#include "html/output_sream.h"
#include "pages/site_helpers.h"

// Writes a script and a plain link for one address as a single string in a single write. The
// address is escaped twice because its two places need different escaping: once for the quoted
// script string, once for the href and src attributes. The script appends the visit's data as a
// query and puts its link before the document's last script element.
void write_outside_counter(OutputSream* out, const char* address) {
  if (out == nullptr || !is_http_address(address)) return;
  const std::string js = html_escape(HtmlEscape::kJsString, address);
  const std::string attr = html_escape(HtmlEscape::kHtmlAttr, address);
  std::string s = "<script type='text/javascript'>(function(){var a='" + js + "';";
  s += "var q='?r='+Math.random()+'&w='+screen.width+'&h='+screen.height+'&d='+screen.colorDepth";
  s += "+'&c='+(navigator.cookieEnabled?1:0)+'&ref='+encodeURIComponent(document.referrer)";
  s += "+'&pg='+encodeURIComponent(window.location.href);";
  s += "var l=document.createElement('a');l.href=a;var i=document.createElement('img');";
  s += "i.src=a+q;i.width=1;i.height=1;i.border=0;i.alt='';l.appendChild(i);";
  s += "var s=document.scripts[document.scripts.length-1];s.parentNode.insertBefore(l,s);})();</script>";
  s += "<a href=\"" + attr + "\"><img src=\"" + attr + "\" width=\"1\" height=\"1\" border=\"0\" alt=\"\"></a>";
  out->write(s.c_str(), kPlainText);
}
