/*
 * Keeps one field's text for every open macro in a single string, with runs marking where each
 * depth's text starts and a sorted list of data ranges; Take rebuilds the innermost run as a Field
 * of literal and data pieces.
 */
#include "engine/core/param_slot.h"

#include <algorithm>
#include <iterator>

namespace tsq {

void ParamSlot::Append(std::string_view text, int depth, bool data) {
  // A new run starts only when the tail belongs to another depth, so repeated appends at one depth
  // stay one run.
  if (runs_.empty() || runs_.back().depth != depth) runs_.push_back({text_.size(), depth});
  size_t begin = text_.size();
  text_.append(text);
  if (!data || text.empty()) return;
  if (!data_.empty() && data_.back().second == begin)
    data_.back().second = text_.size();
  else
    data_.emplace_back(begin, text_.size());
}

namespace {
// Drops the data pieces at or past `end` of the text.
void CutData(std::vector<std::pair<size_t, size_t>>& data, size_t end) {
  while (!data.empty() && data.back().first >= end) data.pop_back();
  if (!data.empty() && data.back().second > end) data.back().second = end;
}
}  // namespace

size_t ParamSlot::RunLength(int depth) const {
  if (runs_.empty() || runs_.back().depth != depth) return 0;
  return text_.size() - runs_.back().start;
}

Field ParamSlot::Take(int depth) {
  if (runs_.empty() || runs_.back().depth != depth) return {};
  size_t start = runs_.back().start;
  Field run;
  size_t at = start;
  auto first = data_.end();
  while (first != data_.begin() && std::prev(first)->second > start) --first;
  for (auto it = first; it != data_.end(); ++it) {
    // A data range can be merged across a run boundary, as when depth-0 data ends where depth-1
    // data begins, and so start before this run; it is clipped here to the run's start, and
    // CutData later cuts it at that start.
    size_t b = std::max(it->first, start);
    run.AppendLiteral(std::string_view(text_).substr(at, b - at));
    run.AppendData(std::string_view(text_).substr(b, it->second - b));
    at = it->second;
  }
  run.AppendLiteral(std::string_view(text_).substr(at));
  text_.resize(start);
  CutData(data_, start);
  runs_.pop_back();
  return run;
}

void ParamSlot::Remove(int depth) {
  if (runs_.empty() || runs_.back().depth != depth) return;
  text_.resize(runs_.back().start);
  CutData(data_, text_.size());
  runs_.pop_back();
}

void ParamSlot::Clear() {
  text_.clear();
  runs_.clear();
  data_.clear();
}

}  // namespace tsq
