/*
 * Builds RequestQuery's three lookup tables from one query text in a single pass over its
 * "&"-separated pairs. Every stored view points into text_ or into decodedPairs_, so the object
 * cannot be copied, and Current rebuilds it whole whenever QUERY_STRING changes.
 */
#include "engine/core/request_query.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/core/text_util.h"
#include "platform/environment.h"

namespace tsq {

const RequestQuery& RequestQuery::Current() {
  static std::unique_ptr<RequestQuery> current;
  std::string_view text = platform::GetEnvView("QUERY_STRING");
  if (!current || current->Text() != text) current = std::make_unique<RequestQuery>(std::string(text));
  return *current;
}

RequestQuery::RequestQuery(std::string text) : text_(std::move(text)) {
  const std::string_view all(text_);
  // The pieces point into the decoded pairs, which must never move.
  decodedPairs_.reserve(static_cast<size_t>(std::count(all.begin(), all.end(), '&')) + 1);
  std::optional<std::string_view> pairs(all);
  while (pairs) {
    std::string_view raw = NextToken(pairs, "&");

    // MULTIPLE: the raw name before the first "=".
    if (size_t equals = raw.find('='); equals != std::string_view::npos)
      rawValues_[raw.substr(0, equals)].push_back(raw.substr(equals + 1));

    // GETDATA: every piece of the decoded pair; the first place of a piece
    // text, in query order, is its match.
    std::string& decoded = decodedPairs_.emplace_back(raw);
    UrlDecode(decoded);
    std::optional<std::string_view> pieces(std::string_view{decoded});
    if (decodedPairs_.size() == 1) {
      std::optional<std::string_view> copy = pieces;
      firstShown_ = std::string(NextToken(copy, "="));
    }
    while (pieces) {
      std::string_view piece = NextToken(pieces, "=");
      // Only the first place of a piece text counts; a later equal piece is skipped.
      if (pieces_.count(piece)) continue;
      Piece match;
      if (pieces) {
        match.hasValue = true;
        std::optional<std::string_view> after = pieces;
        // The value is read from a copy, so that piece is itself tried as a name on the next pass:
        // decoded "a=b=c" gives a with value b, b with value c, and c without a value.
        match.value = NextToken(after, "=");
      }
      pieces_.emplace(piece, match);
    }
  }
}

const RequestQuery::Piece* RequestQuery::FindPiece(std::string_view name) const {
  // Empty pieces, such as the one from "&&", are stored but never found.
  if (name.empty()) return nullptr;
  auto at = pieces_.find(name);
  return at == pieces_.end() ? nullptr : &at->second;
}

const std::vector<std::string_view>* RequestQuery::ValuesNamed(std::string_view name) const {
  auto at = rawValues_.find(name);
  return at == rawValues_.end() ? nullptr : &at->second;
}

bool RequestQuery::ValueAfterKey(std::string_view key, std::string_view* value) const {
  // The key can match inside any pair, for example at the end of "xtemplate=", and only its first
  // place counts.
  size_t at = text_.find(key);
  if (at == std::string::npos) return false;
  size_t start = at + key.size();
  size_t end = text_.find('&', start);
  *value = std::string_view(text_).substr(start, end == std::string::npos ? end : end - start);
  return true;
}

}  // namespace tsq
