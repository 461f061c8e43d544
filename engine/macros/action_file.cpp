// The FILE operations of the ACTION macro and the rendering of a template
// into a file that they share with the Action App host.
#include <string>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/template_processor.h"
#include "engine/functions/function_chain.h"
#include "engine/macros/action_macro.h"
#include "platform/files.h"

namespace tsq {

namespace {

// Templates rendered into files may render further templates; a template
// that renders itself would otherwise recurse until the process dies.
constexpr int kMaxRenderNesting = 16;
int gRenderNesting = 0;

// READ hands the rendered text on in pieces of this size.
constexpr size_t kReadPiece = 1024;

void ReportMissingOutput(const std::string& path) {
  ReportError(2, "Output File Not Found, looking for %s, make sure the directory listed exists",
              path.c_str());
}

}  // namespace

int ActionMacro::RenderIntoFile(const LocatedFile& source, const std::string& target) {
  if (gRenderNesting >= kMaxRenderNesting) {
    ReportError(2, "Action File: templates rendered into files nest deeper than %d",
                kMaxRenderNesting);
    return -1;
  }
  // The rendered template names itself in error lines while it runs; this
  // template takes its place again afterwards.
  std::string current = gConfig.CurrentTemplatePath;
  ++gRenderNesting;
  int status;
  {
    TemplateProcessor processor(source, target);
    status = processor.ProcessTemplate();
  }
  --gRenderNesting;
  gConfig.CurrentTemplatePath = current;
  return status;
}

bool ActionMacro::PrepareTemplateFile(platform::TempFile* file, const char* prefix,
                                      const char* suffix) {
  // Exclusive creation with an unpredictable name in TempDir: never the
  // working directory, never a name another process could plant first.
  if (!file->Create(gConfig.TempDir, prefix, suffix)) return false;
  file4_ = file3_;
  file3_ = LocatedFile{file->path(), false};
  file3IsTemporary_ = true;
  return true;
}

int ActionMacro::FileWrite() {
  if (file3_.path.empty()) {
    ReportError(3, "Action File Write: No filename specified to write");
    return -1;
  }
  if (file4_.path.empty()) {
    ReportError(3, "Action File Write: No template name specified to process");
    return -1;
  }
  if (file3_.refused) {
    ReportMissingOutput(file3_.path);
    return -1;
  }
  // The temporary file is new and empty already; it stays in place so that
  // its name is never free for someone else to take.
  if (!file3IsTemporary_) platform::RemoveFile(file3_.path);
  return RenderIntoFile(file4_, file3_.path);
}

int ActionMacro::FileAppend() {
  if (Params[3].empty()) {
    ReportError(3, "Action File Append: No filename given to append to");
    return -1;
  }
  if (Params[4].empty()) {
    ReportError(3, "Action File Append: No template name given to process");
    return -1;
  }
  if (file3_.refused) {
    ReportMissingOutput(file3_.path);
    return -1;
  }
  return RenderIntoFile(file4_, file3_.path) == 0 ? 0 : -1;
}

int ActionMacro::FileRead() {
  if (Params[3].empty()) {
    ReportError(3, "Action File Read: No template name specified");
    return -1;
  }
  platform::TempFile rendering;
  if (!rendering.Create(gConfig.TempDir, "AFRead-Temp-", ".txt")) {
    ReportError(2, "ACTION:FILE:READ - Unable to process %s",
                platform::JoinPath(gConfig.TempDir, "AFRead-Temp-").c_str());
    return -1;
  }
  int written = RenderIntoFile(file3_, rendering.path());
  if (written == -1) {
    ReportError(2, "ACTION:FILE:READ - Unable to process %s", rendering.path().c_str());
    return -1;
  }
  platform::TextReader reader;
  if (!reader.Open(rendering.path(), /*followLinks=*/false)) {
    ReportError(2, "ACTION:FILE:READ - Unable to process %s", rendering.path().c_str());
    return -1;
  }
  std::string collected;
  char piece[kReadPiece];
  while (size_t got = reader.Read(piece, sizeof piece)) {
    if (hasFunctionText_)
      collected.append(piece, got);
    else
      WriteOutput(std::string_view(piece, got));
  }
  reader.Close();
  rendering.Remove();
  if (hasFunctionText_) {
    FunctionChain chain(this, functionText_, collected, "");
    if (chain.Run() == -2) return -2;
  }
  return written == -2 ? -1 : 0;
}

int ActionMacro::FileDelete() {
  if (Params[3].empty()) {
    ReportError(3, "Action File Delete: No file name specified");
    return -1;
  }
  if (file3_.refused) {
    ReportError(2, "Action File Delete: Unable to delete %s", file3_.path.c_str());
    return -1;
  }
  platform::RemoveFile(file3_.path);
  return 0;
}

int ActionMacro::FileCopy() {
  if (Params[3].empty()) {
    ReportError(3, "Action File Copy: No source file specified");
    return -1;
  }
  if (Params[4].empty()) {
    ReportError(3, "Action File Copy: No destination file specified");
    return -1;
  }
  if (file3_.refused || file4_.refused || !platform::CopyFile(file3_.path, file4_.path)) {
    ReportError(2, "Action File Copy: Failed copying %s to %s", file3_.path.c_str(),
                file4_.path.c_str());
    return -1;
  }
  return 0;
}

}  // namespace tsq
