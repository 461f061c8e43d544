/*
 * Builds the needle's fallback table once in the constructor; each FindIn then scans the haystack
 * once, falling back through that table on a mismatch instead of restarting.
 */
#include "engine/core/text_search.h"

namespace tsq {

TextSearch::TextSearch(std::string_view needle) : needle_(needle), fallback_(needle.size(), 0) {
  for (size_t i = 1, k = 0; i < needle_.size(); ++i) {
    while (k > 0 && needle_[i] != needle_[k]) k = fallback_[k - 1];
    if (needle_[i] == needle_[k]) ++k;
    fallback_[i] = k;
  }
}

size_t TextSearch::FindIn(std::string_view haystack, size_t from) const {
  const size_t m = needle_.size();
  if (m == 0) return from <= haystack.size() ? from : std::string_view::npos;
  if (from >= haystack.size()) return std::string_view::npos;
  size_t k = 0;  // characters of the needle matched so far
  for (size_t i = from; i < haystack.size(); ++i) {
    while (k > 0 && haystack[i] != needle_[k]) k = fallback_[k - 1];
    if (haystack[i] == needle_[k]) ++k;
    // k reaching m means a match ends at i, so a 3-character match ending at i = 4 starts at 2.
    if (k == m) return i + 1 - m;
  }
  return std::string_view::npos;
}

size_t FindText(std::string_view haystack, std::string_view needle, size_t from) {
  return TextSearch(needle).FindIn(haystack, from);
}

}  // namespace tsq
