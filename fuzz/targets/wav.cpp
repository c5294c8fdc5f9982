// WAV files.
#include "FuzzSupport.h"
#include "plat/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)plat::WavReader::read(fuzz::inputFile(data, size, "input.wav"));
    return 0;
}
