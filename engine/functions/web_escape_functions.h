// Value functions that make a value safe to place in a page:
//   HTMLESCAPE  & < > " ' become &amp; &lt; &gt; &quot; &#39;, right both in
//               element text and inside a quoted attribute (either quote)
//   URLENCODE   every byte but the letters, digits and - _ . ~ becomes %XX
//               (upper-case hex; a blank is %20), right for a query value
//               or one path step of an address
// Neither takes arguments. A result beyond kMaxValueLength is refused
// (reported, Value kept, -1).
#ifndef TSQ_ENGINE_FUNCTIONS_WEB_ESCAPE_FUNCTIONS_H
#define TSQ_ENGINE_FUNCTIONS_WEB_ESCAPE_FUNCTIONS_H

namespace tsq {
class FunctionChain;
namespace functions {

int HtmlEscape(FunctionChain& chain);
int UrlEncode(FunctionChain& chain);

}  // namespace functions
}  // namespace tsq

#endif
