// One fuzz input for the request's form data: the first byte picks how it
// arrives (a GET query, a POST body with a declared length, or one read to
// its end), the rest is the query or the body. It is settled as the engine
// settles it, the template and header file are located, and GETDATA reads
// values out of it. Nothing may crash, and a located file that is not
// refused must lie inside the template folder.
#ifndef TSQ_TESTS_FUZZ_QUERY_FUZZ_H
#define TSQ_TESTS_FUZZ_QUERY_FUZZ_H

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#endif
