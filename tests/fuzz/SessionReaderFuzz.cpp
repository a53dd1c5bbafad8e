// libFuzzer target over the session file reader (see FuzzEntries.h for what is checked).
// Built with -DVARNU_FUZZ=ON by clang; run through scripts/fuzz-long.sh.

#include "FuzzEntries.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string failure = CheckSessionInput(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "session reader: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
