#include "engine/macros/action_macro.h"

#include "engine/core/config.h"
#include "engine/core/text_util.h"
#include "engine/macros/action_app_host.h"

namespace tsq {

namespace {

// Whether characters that a nested macro delivered into `name` would give
// it a path step: a separator, or a "." or ".." component they are part of.
// Such a name could leave the folder its literal text points at.
bool DataMakesPathStep(const Field& name) {
  const std::string& text = name.text();
  for (auto [begin, end] : name.DataRanges())
    if (text.find_first_of("/\\", begin) < end) return true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t stop = text.find_first_of("/\\", start);
    if (stop == std::string::npos) stop = text.size();
    std::string_view part(text.data() + start, stop - start);
    if ((part == "." || part == "..") && !name.IsLiteralRange(start, part.size())) return true;
    start = stop + 1;
  }
  return false;
}

LocatedFile ResolveName(const Field& name) {
  if (name.empty()) return {};
  LocatedFile located = LocateInTemplateFolder(name.text());
  // Confinement: a request value spliced into a file name stays one name.
  if (DataMakesPathStep(name)) located.refused = true;
  return located;
}

// Whether `field` is the keyword `word` or `letter`, written in the template
// itself: a value a nested macro delivered is a name (of an app), never a
// keyword that chooses what the macro does.
bool IsKeyword(const Field& field, const char* word, const char* letter) {
  return !field.HasData() && (EqualsNoCase(field.text(), word) || EqualsNoCase(field.text(), letter));
}

}  // namespace

void ActionMacro::ResolvePaths() {
  functionText_ = Fields[4];
  hasFunctionText_ = !Params[4].empty();
  file3_ = ResolveName(Fields[3]);
  file4_ = ResolveName(Fields[4]);
}

int ActionMacro::Execute() {
  ResolvePaths();
  if (IsKeyword(Fields[1], "FILE", "F") && !MacroDisabled(kMacroActionFile))
    return RunFileOperation();
  if (IsKeyword(Fields[1], "SCRIPT", "S") && !MacroDisabled(kMacroActionScript))
    return RunScript() == 0 ? 0 : -1;
  if (MacroDisabled(kMacroAction)) return -1;
  return RunActionApp(*this);
}

int ActionMacro::RunFileOperation() {
  struct Operation {
    const char* name;
    const char* letter;
    MacroSwitch bit;
    int (ActionMacro::*run)();
  };
  // Compared in this order; COPY shares WRITE's switch.
  static const Operation kOperations[] = {
      {"WRITE", "W", kMacroActionFileWrite, &ActionMacro::FileWrite},
      {"READ", "R", kMacroActionFileRead, &ActionMacro::FileRead},
      {"DELETE", "D", kMacroActionFileDelete, &ActionMacro::FileDelete},
      {"APPEND", "A", kMacroActionFileAppend, &ActionMacro::FileAppend},
      {"COPY", "C", kMacroActionFileWrite, &ActionMacro::FileCopy},
  };
  for (const Operation& op : kOperations) {
    if (!IsKeyword(Fields[2], op.name, op.letter)) continue;
    if (MacroDisabled(op.bit)) return -1;
    int status = (this->*op.run)();
    // Only READ's function chain stops the page (a CHECK replaced it).
    if (status == -2 && op.run == &ActionMacro::FileRead) return -2;
    return status == 0 ? 0 : -1;
  }
  return -1;
}

}  // namespace tsq
