// [[SET:form:text]] changes state from a template:
//   COOKIE            writes the response header line "Set-Cookie: text"
//   VARIABLE, VAR     name=value[=group], name+=n (also -= *= /=), ~group
//   DELETE, DEL       deletes a global variable group
//   CONFIG            Name=value into the stored configuration (later requests)
//   a setting's name  changes that setting for the rest of this request
// Any other form word is ignored. The text's operators ("+=", "~", the "="
// between name, value and group, the "|" between items) are found among its
// literal characters only: what a nested macro delivered is a name or a
// value, never an operator (field.h).
#ifndef TSQ_ENGINE_MACROS_SET_MACRO_H
#define TSQ_ENGINE_MACROS_SET_MACRO_H

#include "engine/core/macro.h"

namespace tsq {

class SetMacro : public Macro {
 public:
  int Execute() override;

 private:
  int Cookie();
  int Variable();
  int RunChain(const Field& text, std::string_view value, std::string_view operation);
};

}  // namespace tsq

#endif
