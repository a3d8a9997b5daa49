// Reading a .reg file whose one binary value runs over many continuation lines, as regedit writes
// a large REG_BINARY: 25 bytes a line. The argument is the value's size in bytes; a 4 MiB value
// makes a file of about 13 MB. Parsing only: no store is touched.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tools/vlnreg/RegFileReader.h"

namespace {

std::string FileWithOneLongValue(std::size_t bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Bench]\r\n\"Big\"=hex:";
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto byte = static_cast<unsigned char>(i * 31);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
        if (i + 1 < bytes) text += i % 25 == 24 ? ",\\\r\n  " : ",";
    }
    return text + "\r\n";
}

void ParseLongBinaryValue(benchmark::State& state) {
    const std::string file = FileWithOneLongValue(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<RegFileChange> changes;
        std::string error;
        if (!RegFileReader::Parse(file, &changes, &error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(changes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}

BENCHMARK(ParseLongBinaryValue)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
