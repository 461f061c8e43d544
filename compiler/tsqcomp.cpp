// tsqcomp: turns a template source into a compiled template.
//
//   tsqcomp sourcefile destfile
//   tsqcomp --check FILE...     (compiler/template_check.h)
//
// The source is read in text mode (CR LF becomes LF) in chunks of up to 1023
// bytes; each chunk is transformed (compiler/compiled_format.h) and written
// whole after the "TSC" magic, and a "." is printed per chunk. The result is
// written under a temporary name and renamed into place, so the destination
// may be the source itself; a source that is already compiled is refused.
// Progress and errors go to standard output. Exit status 0 on success, 1 on
// any error (a failed write included); arguments after the second are
// ignored.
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

int Compile(const std::string& source, const std::string& dest) {
  platform::TextReader reader;
  if (!reader.Open(source)) {
    std::printf("Input file not found - %s", source.c_str());
    return 1;
  }
  std::printf("Input File open - %s\n", source.c_str());

  char buffer[kChunkBuffer];
  size_t got = ReadChunk(reader, buffer, kChunkRead);
  // Compiling a compiled file would garble it for good, and with the same
  // name for both files the source would be lost.
  if (tsq::HasCompiledMagic(buffer, got)) {
    std::printf("Input file is already compiled - %s", source.c_str());
    return 1;
  }

  // Written beside the destination and renamed into place once complete, so
  // the source survives even when it is the destination itself.
  platform::FileReplacement out;
  if (!out.Open(dest)) {
    reader.Close();
    std::printf("Error opening output file - %s", dest.c_str());
    return 1;
  }
  std::printf("Output File open - %s\n", dest.c_str());

  bool ok = out.Write(tsq::kCompiledMagic, tsq::kCompiledMagicLength);
  while (ok && got > 0) {
    tsq::EncodeInPlace(buffer, got);
    // The whole chunk: a zero byte in the source is kept, not an end.
    ok = out.Write(buffer, got);
    if (ok) Print(".");
    got = ReadChunk(reader, buffer, kChunkRead);
  }
  reader.Close();
  if (!out.Commit()) ok = false;
  if (!ok) {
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
