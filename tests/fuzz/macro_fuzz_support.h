// What the function-chain, expression and SET fuzz targets share: one input
// read as a macro field, and a fresh request for every input.
//
// Field bytes: the byte 0x01 switches between literal text (the template's
// own, at the start) and data (what a nested macro delivered); it is not
// part of the text. So "CONVERT=\x01a=b\x01=c" is CONVERT=a=b=c with "a=b"
// delivered.
//
// A request here is the engine's process-wide state: the settings and the
// macro switches are reset before every input, the store is a file in a
// temporary folder made for this process (never the system store, which
// TESSARINE_REGISTRY is pointed away from before the engine first opens a
// store), and its variables, groups and configuration values are emptied
// before every input.
#ifndef TSQ_TESTS_FUZZ_MACRO_FUZZ_SUPPORT_H
#define TSQ_TESTS_FUZZ_MACRO_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field.h"

namespace tsqfuzz {

constexpr char kDataSwitch = '\x01';

tsq::Field FieldFromBytes(std::string_view bytes);

// The temporary folder of this process: the template and log folder and the
// store's home.
const std::string& WorkDir();

// Starts the next input as a fresh request (see above).
void StartRequest();

// The subkeys of a store key, the values of a store key (names only).
std::vector<std::string> StoreSubkeys(const std::string& path);
std::vector<std::string> StoreValueNames(const std::string& path);

extern const char kConfigKey[];
extern const char kGlobalKey[];

// Ends the process with a message when `holds` is false: a broken invariant
// is a finding, for the fuzzer as for the smoke run.
void Require(bool holds, const char* what);

}  // namespace tsqfuzz

#endif
