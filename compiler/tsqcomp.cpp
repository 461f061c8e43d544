// tsqcomp: turns a template source into a compiled template.
//
//   tsqcomp sourcefile destfile
//   tsqcomp --check FILE...     (compiler/template_check.h)
//
// The source is read in text mode (CR LF becomes LF) in chunks of up to 1023
// bytes; each chunk is transformed (compiler/compiled_format.h) and written
// after the "TSC" magic up to its first zero byte, and a "." is printed per
// chunk. Progress and errors go to standard output. Exit status 0 on
// success, 1 on any error; arguments after the second are ignored.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiled_format.h"
#include "compiler/template_check.h"
#include "platform/files.h"

namespace {

constexpr size_t kChunkBuffer = 1024;
constexpr size_t kChunkRead = kChunkBuffer - 1;

void Print(const char* text) { std::fputs(text, stdout); }

// Fills `buffer` with up to `size` bytes, stopping short only at the end of
// the source, so the chunking does not depend on how the reader splits reads.
size_t ReadChunk(platform::TextReader& reader, char* buffer, size_t size) {
  size_t total = 0;
  while (total < size) {
    size_t got = reader.Read(buffer + total, size - total);
    if (got == 0) break;
    total += got;
  }
  return total;
}

bool WriteAll(std::FILE* file, const char* data, size_t length) {
  return std::fwrite(data, 1, length, file) == length;
}

int Compile(const std::string& source, const std::string& dest) {
  platform::TextReader reader;
  if (!reader.Open(source)) {
    std::printf("Input file not found - %s", source.c_str());
    return 1;
  }
  std::printf("Input File open - %s\n", source.c_str());

  // "wb": write-only, created when missing, truncated when present.
  std::FILE* out = std::fopen(dest.c_str(), "wb");
  if (out == nullptr) {
    reader.Close();
    std::printf("Error opening output file - %s", dest.c_str());
    return 1;
  }
  std::printf("Output File open - %s\n", dest.c_str());

  bool ok = WriteAll(out, tsq::kCompiledMagic, tsq::kCompiledMagicLength);
  char buffer[kChunkBuffer];
  while (ok) {
    std::memset(buffer, 0, sizeof buffer);
    size_t got = ReadChunk(reader, buffer, kChunkRead);
    if (got == 0) break;
    tsq::EncodeInPlace(buffer, got);
    // The buffer always ends in a zero byte, and a zero in the source stays
    // zero, so the chunk ends at the first zero the source holds.
    ok = WriteAll(out, buffer, std::strlen(buffer));
    if (ok) Print(".");
  }
  reader.Close();
  // Buffered data reaches the disk only on flush/close; a full disk may
  // show up only here.
  if (std::fflush(out) != 0) ok = false;
  if (std::fclose(out) != 0) ok = false;
  if (!ok) {
    // The partial file is left in place: the destination may be a device
    // or another file that is not ours to delete.
    std::printf("Error writing output file - %s", dest.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // tsqcomp --check FILE...: report template problems, compile nothing.
  if (argc >= 2 && std::strcmp(argv[1], "--check") == 0) {
    if (argc < 3) {
      std::fputs("usage: tsqcomp --check FILE...\n", stderr);
      return 2;
    }
    return tsq::CheckTemplateFiles(std::vector<std::string>(argv + 2, argv + argc));
  }
  Print("\nTessarine Template Compiler 2.5\n");
  if (argc < 2) {
    Print("Usage: ");
    Print("tsqcomp.exe sourcefile destfile\n");
    Print("Input: ");
    Print("sourcefile is the file to compile\n");
    Print("Output: ");
    Print("destfile will contain a compiled version of your code\n");
    return 1;
  }
  if (argc < 3) {
    Print("Destination file not specified - closing");
    return 1;
  }
  return Compile(argv[1], argv[2]);
}
