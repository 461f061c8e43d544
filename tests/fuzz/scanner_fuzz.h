// One fuzz input: the bytes are run as a template through a render-to-file
// processor with every macro kind the engine has, and must never crash,
// hang or leave an open macro's pieces behind.
#ifndef TSQ_TESTS_FUZZ_SCANNER_FUZZ_H
#define TSQ_TESTS_FUZZ_SCANNER_FUZZ_H

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#endif
