// [[GETDATA:name:functions]]: the first value of the query variable `name`,
// passed through the function chain when one is given. Without a match and
// with functions, the chain runs on an empty value, which is how
// [[GETDATA::DATE=y]] computes a value that is not from the query.
#ifndef TSQ_ENGINE_FUNCTIONS_GETDATA_MACRO_H
#define TSQ_ENGINE_FUNCTIONS_GETDATA_MACRO_H

#include "engine/core/macro.h"

namespace tsq {

class GetDataMacro : public Macro {
 public:
  int Execute() override;
};

}  // namespace tsq

#endif
