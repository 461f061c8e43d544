/*
 * Implements Field, a text plus a sorted list of [begin, end) data ranges. Every append and cut
 * adds ranges in increasing order, so AddRange only ever checks the last range to keep them
 * merged. The searches find a match in the plain text and pass over any match that touches data.
 */
#include "engine/core/field.h"

#include <algorithm>

namespace tsq {

Field Field::Data(std::string text) {
  Field f(std::move(text));
  f.AddRange(0, f.text_.size());
  return f;
}

void Field::AddRange(size_t begin, size_t end) {
  if (begin >= end) return;
  // Merging only with the last range depends on callers adding ranges in ascending order. For
  // example, [0,3) followed by [3,5) becomes [0,5).
  if (!data_.empty() && data_.back().second >= begin) {
    data_.back().second = std::max(data_.back().second, end);
    return;
  }
  data_.emplace_back(begin, end);
}

void Field::AppendLiteral(std::string_view text) { text_.append(text); }

void Field::AppendData(std::string_view text) {
  size_t begin = text_.size();
  text_.append(text);
  AddRange(begin, text_.size());
}

void Field::Append(const Field& other) {
  size_t base = text_.size();
  text_.append(other.text_);
  for (const auto& [b, e] : other.data_) AddRange(base + b, base + e);
}

bool Field::IsData(size_t pos) const {
  // This finds the first range whose end lies past pos; pos is data only if that range also starts
  // at or before it. With [2,4) and [6,9), pos 5 finds [6,9), which starts after 5, so pos 5 is
  // literal.
  auto it = std::upper_bound(data_.begin(), data_.end(), pos,
                             [](size_t p, const auto& r) { return p < r.second; });
  return it != data_.end() && it->first <= pos;
}

bool Field::IsLiteralRange(size_t pos, size_t len) const {
  size_t end = pos + len;
  for (const auto& [b, e] : data_)
    if (b < end && e > pos) return false;
  return true;
}

size_t Field::FindLiteral(char c, size_t from) const {
  for (size_t pos = text_.find(c, from); pos != std::string::npos; pos = text_.find(c, pos + 1))
    if (!IsData(pos)) return pos;
  return std::string::npos;
}

size_t Field::FindLiteral(std::string_view s, size_t from) const {
  // An empty pattern matches at `from` itself, as std::string::find does.
  if (s.empty()) return from <= text_.size() ? from : std::string::npos;
  for (size_t pos = text_.find(s, from); pos != std::string::npos; pos = text_.find(s, pos + 1))
    if (IsLiteralRange(pos, s.size())) return pos;
  return std::string::npos;
}

size_t Field::FindFirstLiteralOf(std::string_view set, size_t from) const {
  for (size_t pos = text_.find_first_of(set, from); pos != std::string::npos;
       pos = text_.find_first_of(set, pos + 1))
    if (!IsData(pos)) return pos;
  return std::string::npos;
}

Field Field::Sub(size_t pos, size_t len) const {
  Field out;
  if (pos > text_.size()) return out;
  len = std::min(len, text_.size() - pos);
  out.text_ = text_.substr(pos, len);
  for (const auto& [b, e] : data_) {
    // Each range is clipped to the window and shifted down by pos; a range wholly outside the
    // window is dropped.
    size_t nb = std::max(b, pos), ne = std::min(e, pos + len);
    if (nb < ne) out.AddRange(nb - pos, ne - pos);
  }
  return out;
}

std::vector<Field> Field::SplitLiteral(char sep) const {
  std::vector<Field> pieces;
  size_t start = 0;
  for (size_t pos = FindLiteral(sep); pos != std::string::npos; pos = FindLiteral(sep, pos + 1)) {
    pieces.push_back(Sub(start, pos - start));
    start = pos + 1;
  }
  pieces.push_back(Sub(start));
  return pieces;
}

void Field::Erase(size_t pos, size_t len) {
  if (pos >= text_.size()) return;
  len = std::min(len, text_.size() - pos);
  // Erase rebuilds the field from the head and the rest, so data ranges that meet across the cut
  // merge into one.
  Field rest = Sub(pos + len);
  Field head = Sub(0, pos);
  head.Append(rest);
  *this = std::move(head);
}

}  // namespace tsq
