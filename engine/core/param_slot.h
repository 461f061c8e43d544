// The parameter slots of a template processor.
//
// A processor owns five slots, one per macro field (0 the kind word, 1 to 4
// the parameters), shared by every nesting level of its scanner. A slot holds
// the text pieces of that field of every open macro, each tagged with the
// depth of the macro it belongs to. Invariants: the pieces of the innermost
// open macro form the trailing run of each slot (an inner macro appends after
// its outer one and removes its pieces before the outer one goes on), and
// every piece tagged d is gone before depth d closes. Adjacent pieces of one
// depth are kept as one run, so a field is assembled with one copy.
//
// Each piece is literal (the template's own text, a block part's text
// included) or data (a nested macro's result, BR and BL included); a taken
// run keeps that distinction as a Field (see field.h: data never gives a
// field its structure). Nothing turns data back into literal text.
#ifndef TSQ_ENGINE_CORE_PARAM_SLOT_H
#define TSQ_ENGINE_CORE_PARAM_SLOT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field.h"

namespace tsq {

class ParamSlot {
 public:
  void Append(std::string_view text, int depth, bool data = false);
  // Length of the trailing run tagged `depth` (0 when the tail has another tag).
  size_t RunLength(int depth) const;
  // Removes and returns the trailing run tagged `depth` (empty when none).
  Field Take(int depth);
  // Drops the trailing run tagged `depth`.
  void Remove(int depth);
  void Clear();
  bool Empty() const { return runs_.empty(); }

 private:
  struct Run {
    size_t start;  // offset of the run in text_
    int depth;
  };
  std::string text_;
  std::vector<Run> runs_;
  std::vector<std::pair<size_t, size_t>> data_;  // data pieces, [begin, end) in text_
};

constexpr int kSlotCount = 5;

}  // namespace tsq

#endif
