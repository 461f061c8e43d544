// The request's query string (QUERY_STRING: the GET query, or the POST body
// that the CGI input step put there), split once and looked up by name.
//
// Three readers, three rules, each kept as the macros have always applied
// it:
//  - GETDATA (FindPiece): the query is cut at every "&" (empty pairs
//    included); each whole pair is URL-decoded, so an encoded "=" separates
//    too, and cut at every "=". The pieces are compared, pair after pair and
//    piece after piece, with the name, exactly; the first equal piece wins,
//    whatever its place in its pair (a value can match), and the piece after
//    it is the value. An empty name never matches.
//  - MULTIPLE (ValuesNamed): a pair's name is its raw text before its first
//    "=", never decoded; a pair without "=" has none. The values are the raw
//    rests after that "=", in query order, still encoded.
//  - The template location (ValueAfterKey): the first place anywhere in the
//    query where the key text (e.g. "template=") occurs; the value runs to
//    the next "&".
// Decoding is UrlDecode's, so every reader decodes alike.
#ifndef TSQ_ENGINE_CORE_REQUEST_QUERY_H
#define TSQ_ENGINE_CORE_REQUEST_QUERY_H

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tsq {

class RequestQuery {
 public:
  // The table of the process's QUERY_STRING as it is now. Built on first
  // use and again only when the text has changed since (the CGI input step
  // sets it once, before any macro runs).
  static const RequestQuery& Current();

  explicit RequestQuery(std::string text);
  RequestQuery(const RequestQuery&) = delete;
  RequestQuery& operator=(const RequestQuery&) = delete;

  const std::string& Text() const { return text_; }

  // GETDATA's match for `name`; nullptr when no piece equals it.
  struct Piece {
    bool hasValue = false;   // a piece follows the matching one
    std::string_view value;  // that piece, decoded
  };
  const Piece* FindPiece(std::string_view name) const;

  // The first decoded pair up to its first "=": how the query is shown in
  // GETDATA's message about a missing value.
  const std::string& FirstPairShown() const { return firstShown_; }

  // MULTIPLE's raw values for `name`, in query order; nullptr when none.
  const std::vector<std::string_view>* ValuesNamed(std::string_view name) const;

  // The text after the first occurrence of `key` up to the next "&", raw;
  // false when `key` does not occur.
  bool ValueAfterKey(std::string_view key, std::string_view* value) const;

 private:
  std::string text_;
  std::vector<std::string> decodedPairs_;  // sized once; pieces point into them
  std::unordered_map<std::string_view, Piece> pieces_;
  std::unordered_map<std::string_view, std::vector<std::string_view>> rawValues_;
  std::string firstShown_;
};

}  // namespace tsq

#endif
