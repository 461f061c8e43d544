// Finds the template and the header file that a request names.
//
// The query string is QUERY_STRING, read whole. The template is the value of
// the first "template=" (URL-decoded; a leading "/" read as a separator),
// else the query's first token up to "&". Unless AbsoluteFileRefs is on, the
// name is taken inside AbsolutePath; a name that climbs out of it ("..", with
// "\" read as a separator) is refused and answered like a missing file. With
// AbsoluteFileRefs off and no AbsolutePath there is no folder to stay in:
// every name is refused (`noFolder`), so a missing or unreadable
// configuration never opens the whole machine to a request.
#ifndef TSQ_ENGINE_CORE_TEMPLATE_LOCATION_H
#define TSQ_ENGINE_CORE_TEMPLATE_LOCATION_H

#include <string>
#include <string_view>

namespace tsq {

struct LocatedFile {
  std::string path;       // what is opened and shown
  bool refused = false;   // outside AbsolutePath: treated as not found
  bool noFolder = false;  // refused because AbsolutePath is not set
};

// Reports at level 2 that `file` was refused because the template folder is
// not set; does nothing for any other file.
void ReportIfNoFolder(const LocatedFile& file);

// A name given by a template or the request: as written when
// AbsoluteFileRefs is on, else inside AbsolutePath, refused when it climbs
// out. "\" is read as a separator.
LocatedFile LocateInTemplateFolder(std::string_view name);

// 0 with `file` filled; a positive built-in page number; -1 without a query.
int FindTemplateName(LocatedFile* file);
// 1 with `file` filled; 0 when the query names no header file.
int FindHeaderName(LocatedFile* file);

}  // namespace tsq

#endif
