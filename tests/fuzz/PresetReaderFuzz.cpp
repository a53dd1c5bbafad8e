// libFuzzer target over the segment preset reader (see FuzzEntries.h for what is checked).
// Built with -DVARNU_FUZZ=ON by clang; run through scripts/fuzz-long.sh.

#include "FuzzEntries.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string failure = CheckPresetInput(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "preset reader: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
