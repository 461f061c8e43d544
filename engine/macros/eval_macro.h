// [[EVAL:MATH:expression:functions]] writes the value of an arithmetic
// expression (through the function chain when one is given);
// [[EVAL:BOOL:condition]] writes "1" or "0". The IF and WHILE forms are
// blocks that the scanner runs itself; this macro only meets them when
// nothing follows the word, and reports the missing condition. Any other
// form writes nothing.
#ifndef TSQ_ENGINE_MACROS_EVAL_MACRO_H
#define TSQ_ENGINE_MACROS_EVAL_MACRO_H

#include "engine/core/macro.h"

namespace tsq {

class EvalMacro : public Macro {
 public:
  int Execute() override;

 private:
  int Math();
  int Bool();
};

}  // namespace tsq

#endif
