// Requests the engine answers itself when the whole query string (without
// any "=") is one of a few words, compared without regard to case: VERSION
// (the version page), HELP, -h or /h (the help page) and ADMIN (the login
// page of the web administration). An answer ends the process with status 1;
// any other query returns 0 and the request goes on.
#ifndef TSQ_ENGINE_ADMIN_SPECIAL_REQUESTS_H
#define TSQ_ENGINE_ADMIN_SPECIAL_REQUESTS_H

namespace tsq {

int HandleSpecialRequest();

}  // namespace tsq

#endif
