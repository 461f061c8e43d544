// Settles, once per request, the one text holding the request's form data:
// the environment variable QUERY_STRING. A GET request brings it; a POST
// body is moved into it (its length from HTTP_CONTENT_LENGTH, else
// CONTENT_LENGTH as web servers pass it, else read to the end of input); a
// body longer than the MaxPostSize setting is answered with a 413 status and
// a level-2 report, and ends the request. A run from the command line takes
// the first argument; a run with neither takes the store's
// SOFTWARE\Tessarine value "Debug".
// Without any query the usage text ends the process; a special request is
// answered and ends it too. Returns 0 otherwise.
#ifndef TSQ_ENGINE_CORE_CGI_INPUT_H
#define TSQ_ENGINE_CORE_CGI_INPUT_H

namespace tsq {

int ReadCgiInput(int argc, char** argv);

}  // namespace tsq

#endif
