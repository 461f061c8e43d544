// Finding a text inside a long value in linear time.
//
// Values can be as long as a POST body allows (megabytes) and the searched
// text comes from the template or the request, so the library's find, which
// may compare the searched text again at every position (O(n*m)), is not
// used for them. TextSearch is Knuth-Morris-Pratt: O(m) to prepare, then
// O(n) for a whole pass through the value, however many matches it finds.
#ifndef TSQ_ENGINE_CORE_TEXT_SEARCH_H
#define TSQ_ENGINE_CORE_TEXT_SEARCH_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tsq {

class TextSearch {
 public:
  // `needle` is copied.
  explicit TextSearch(std::string_view needle);

  // The first occurrence of the needle in `haystack` at or after `from`;
  // npos when there is none. As std::string::find, an empty needle is found
  // at `from` (when `from` lies inside the haystack or at its end).
  size_t FindIn(std::string_view haystack, size_t from = 0) const;

 private:
  std::string needle_;
  std::vector<size_t> fallback_;  // longest proper border of needle_[0..i]
};

// One search, for callers that need only the first occurrence.
size_t FindText(std::string_view haystack, std::string_view needle, size_t from = 0);

}  // namespace tsq

#endif
