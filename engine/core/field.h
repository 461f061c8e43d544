// A macro field: its text, and which of its characters are data.
//
// Invariant: characters that a nested macro delivered into a field (its
// result, whatever it came from: the query, a cookie, a request header, a
// variable, a file, a database) are data. They join the literal text around
// them, so "x[[GETDATA:a]]" is one operand and "[[GETDATA::VAR=i]]<3" still
// compares, but they never act as a separator ("|", "=", ":", ","), an
// expression operator, or any other piece of a macro's structure. Only
// literal characters, those written in the template itself, give a field its
// structure. Consumers therefore split and search for structure with the
// Literal* operations below, never with the plain string operations on
// `text`.
//
// The consumers that find structure this way: the function chain (items,
// arguments, the "\=" escape) and its variable operations, the SET forms
// ("+=", "~", name=value=group), and the expressions of EVAL and of the IF
// and WHILE conditions (operators; a data run and the literal text next to
// it are one operand).
//
// Data ranges are kept sorted, non-overlapping and non-adjacent (touching
// ranges merge), each inside the text.
#ifndef TSQ_ENGINE_CORE_FIELD_H
#define TSQ_ENGINE_CORE_FIELD_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tsq {

class Field {
 public:
  Field() = default;
  // A field of literal text only.
  Field(std::string text) : text_(std::move(text)) {}  // NOLINT: implicit on purpose
  Field(const char* text) : text_(text) {}              // NOLINT

  // A field whose whole text is data.
  static Field Data(std::string text);

  const std::string& text() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT
  size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

  void AppendLiteral(std::string_view text);
  void AppendData(std::string_view text);
  void Append(const Field& other);

  bool IsData(size_t pos) const;
  bool HasData() const { return !data_.empty(); }
  // True when every character of [pos, pos+len) is literal.
  bool IsLiteralRange(size_t pos, size_t len) const;

  // The first literal `c` (or literal run equal to `s`) at or after `from`;
  // npos when none.
  size_t FindLiteral(char c, size_t from = 0) const;
  size_t FindLiteral(std::string_view s, size_t from = 0) const;
  // The first literal character of `set` at or after `from`; npos when none.
  size_t FindFirstLiteralOf(std::string_view set, size_t from = 0) const;

  // The part [pos, pos+len) with its data ranges.
  Field Sub(size_t pos, size_t len = std::string::npos) const;
  // Cuts at every literal `sep`; data never cuts. Empty pieces are kept.
  std::vector<Field> SplitLiteral(char sep) const;
  // Removes the characters at the given positions' range and keeps the data
  // ranges in step.
  void Erase(size_t pos, size_t len);

  // Data ranges as [begin, end) offsets.
  const std::vector<std::pair<size_t, size_t>>& DataRanges() const { return data_; }

  friend bool operator==(const Field& a, const Field& b) {
    return a.text_ == b.text_ && a.data_ == b.data_;
  }

 private:
  void AddRange(size_t begin, size_t end);

  std::string text_;
  std::vector<std::pair<size_t, size_t>> data_;
};

}  // namespace tsq

#endif
