// [[ACTION:form:...]] acts on the server:
//   FILE:WRITE:file:template    (F, W) renders the template into the file, replacing it
//   FILE:APPEND:file:template   (A)    renders the template onto the file's end
//   FILE:READ:template:functions (R)   writes the rendered template, through the functions
//   FILE:DELETE:file            (D)    deletes the file (a missing one is no error)
//   FILE:COPY:source:destination (C)   copies, replacing the destination
//   SCRIPT:commands             (S)    writes the standard output of /bin/sh -c commands,
//                                      run in ScriptDir when it is set
//   <app>:argument:template:functions  calls the installed Action App (action_app_host.h)
// Each form and operation has its macro switch; a FILE or SCRIPT form whose
// switch is off is taken as the name of an app. Forms and operations are
// keywords only as written in the template: a value a nested macro
// delivered there is an app name, or no operation.
//
// File names (parameters 3 and 4) lie inside AbsolutePath unless
// AbsoluteFileRefs is on; a name that climbs out of it, or in which
// characters delivered by a nested macro would form a path step, is refused
// with the operation's own message. Temporary files are made exclusively in
// TempDir and removed on every way out.
#ifndef TSQ_ENGINE_MACROS_ACTION_MACRO_H
#define TSQ_ENGINE_MACROS_ACTION_MACRO_H

#include <string>

#include "engine/core/macro.h"
#include "engine/core/template_location.h"

namespace platform {
class TempFile;
}

namespace tsq {

class ActionMacro : public Macro {
 public:
  int Execute() override;

  // Makes `file` a new temporary template file in TempDir and arranges the
  // names so that FileWrite renders the template named by parameter 3 into
  // it. False (nothing arranged) when the file cannot be created.
  bool PrepareTemplateFile(platform::TempFile* file, const char* prefix, const char* suffix);
  // Renders the template (parameter 4 as resolved) into the file (parameter
  // 3 as resolved), replacing it. 0, -1 or -2 (the rendered run stopped).
  int FileWrite();

  // Parameter 4 as written in the macro, before any path was joined to it.
  const Field& FunctionText() const { return functionText_; }
  bool HasFunctionText() const { return hasFunctionText_; }

 private:
  void ResolvePaths();
  int RunFileOperation();
  int FileAppend();
  int FileRead();
  int FileDelete();
  int FileCopy();
  int RunScript();
  // Renders `source` onto the end of `target`; the run's status.
  int RenderIntoFile(const LocatedFile& source, const std::string& target);
  // The single place where the command line leaves the engine.
  int RunCommandLine(const std::string& command);

  Field functionText_;
  bool hasFunctionText_ = false;
  LocatedFile file3_;  // parameter 3 as a file name
  LocatedFile file4_;  // parameter 4 as a file name
  bool file3IsTemporary_ = false;  // file3_ is the file PrepareTemplateFile made
};

}  // namespace tsq

#endif
