#include "engine/core/template_location.h"

#include <string_view>

#include "engine/admin/builtin_pages.h"
#include "engine/core/config.h"
#include "engine/core/request_query.h"
#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "platform/files.h"

namespace tsq {

namespace {

// Read whole, as GETDATA reads it: a long POST body still names its
// template (the body's size is bounded when it is read).
const std::string& QueryString() { return RequestQuery::Current().Text(); }

// The value of the first `key` in the query, "/" at its start read as a
// separator, URL-decoded; empty when the key is missing.
std::string KeyValue(std::string_view key) {
  std::string_view raw;
  if (!RequestQuery::Current().ValueAfterKey(key, &raw)) return {};
  std::string value(raw);
  if (!value.empty() && value[0] == '/') value[0] = '\\';
  UrlDecode(value);
  return value;
}

}  // namespace

// `name` inside the template folder, refused when it climbs out.
static LocatedFile InsideTemplateFolder(std::string_view name) {
  LocatedFile file;
  // Confinement: a request may name any file below the template folder,
  // never one above it; without a folder it may name none (fails closed).
  if (gConfig.AbsolutePath.empty()) {
    file.path = platform::NormalizeSeparators(name);
    file.noFolder = file.refused = true;
    return file;
  }
  file.path = platform::NormalizeSeparators(platform::JoinPath(gConfig.AbsolutePath, name));
  file.refused = platform::ClimbsOut(name);
  return file;
}

void ReportIfNoFolder(const LocatedFile& file) {
  if (!file.noFolder) return;
  ReportError(2, "Template folder not set (AbsolutePath is empty) - refused to open %s",
              file.path.c_str());
}

static LocatedFile AsGiven(std::string_view name) {
  return {platform::NormalizeSeparators(name), false};
}

LocatedFile LocateInTemplateFolder(std::string_view name) {
  return gConfig.AbsoluteFileRefs ? AsGiven(name) : InsideTemplateFolder(name);
}

int FindTemplateName(LocatedFile* file) {
  const std::string& query = QueryString();
  if (query.empty()) return -1;

  std::string value = KeyValue("template=");
  if (!value.empty()) {
    if (int number = BuiltInTemplateNumber(value); number > 0) return number;
    *file = LocateInTemplateFolder(value);
    return 0;
  }

  std::string_view token = std::string_view(query).substr(0, query.find('&'));
  if (int number = BuiltInTemplateNumber(token); number > 0) return number;
  if (gConfig.AbsoluteFileRefs) {
    *file = AsGiven(token);
  } else if (!gConfig.AbsolutePath.empty() && StartsWith(query, gConfig.AbsolutePath)) {
    // The query names the template by its full path inside the folder.
    const std::string& folder = gConfig.AbsolutePath;
    std::string_view below = std::string_view(query).substr(folder.size());
    bool atBoundary = folder.back() == '/' || folder.back() == '\\' ||
                      below.empty() || below[0] == '/' || below[0] == '\\';
    *file = AsGiven(query);
    file->refused = !atBoundary || platform::ClimbsOut(below);
  } else {
    *file = InsideTemplateFolder(token);
  }
  return 0;
}

int FindHeaderName(LocatedFile* file) {
  if (QueryString().empty()) return 0;
  std::string value = KeyValue("headerfile=");
  if (value.empty()) return 0;
  *file = LocateInTemplateFolder(value);
  return 1;
}

}  // namespace tsq
