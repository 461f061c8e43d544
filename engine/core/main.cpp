// tessarine: the CGI template engine, run once per request.
#include "engine/core/run_sequence.h"

int main(int argc, char** argv) { return tsq::RunRequest(argc, argv); }
