// Plain text laid out as a PostScript document for faxing: A4 pages of 66
// lines of 80 characters in 10-point Courier. Long lines wrap, tabs stop
// every 8 columns, a form feed starts a new page; characters outside
// printable ASCII print as "?". An empty text gives one blank page.
#ifndef TSQ_ACTIONAPPS_FAX_NCCLIENT_POSTSCRIPT_H
#define TSQ_ACTIONAPPS_FAX_NCCLIENT_POSTSCRIPT_H

#include <string>
#include <string_view>

std::string TextToPostScript(std::string_view text);

#endif
