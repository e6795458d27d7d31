// The libFuzzer entry of one target; QUENDRA_FUZZ_BODY names its body.
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quendra::fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return quendra::fuzz::QUENDRA_FUZZ_BODY(data, size);
}
