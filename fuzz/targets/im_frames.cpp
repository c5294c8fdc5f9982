// Arbitrary byte streams, split at arbitrary points, through the messaging
// frame cutter and packet parser (seed corpus: fuzz/corpus/im_frames).
#include <cstddef>
#include <cstdint>

#include "IMSDK/tests/IMFrameFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ims::fuzz::feedFrames(data, size);
    return 0;
}
