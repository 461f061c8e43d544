#include "engine/core/param_slot.h"

namespace tsq {

void ParamSlot::Append(std::string_view text, int depth) {
  if (runs_.empty() || runs_.back().depth != depth) runs_.push_back({text_.size(), depth});
  text_.append(text);
}

size_t ParamSlot::RunLength(int depth) const {
  if (runs_.empty() || runs_.back().depth != depth) return 0;
  return text_.size() - runs_.back().start;
}

std::string ParamSlot::Take(int depth) {
  if (runs_.empty() || runs_.back().depth != depth) return {};
  size_t start = runs_.back().start;
  std::string run = text_.substr(start);
  text_.resize(start);
  runs_.pop_back();
  return run;
}

void ParamSlot::Remove(int depth) {
  if (runs_.empty() || runs_.back().depth != depth) return;
  text_.resize(runs_.back().start);
  runs_.pop_back();
}

void ParamSlot::Clear() {
  text_.clear();
  runs_.clear();
}

}  // namespace tsq
