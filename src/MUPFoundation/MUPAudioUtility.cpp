#include "MUPFoundation/MUPAudioUtility.h"

#include <cstdio>
#include <filesystem>

#include "MUPFoundation/MUPAmrFileCodec.h"
#include "plat/WavFile.h"

namespace {

using Converter = int (*)(const char*, const char*, char*);

bool convert(Converter converter, const std::string& source, const std::string& target, plat::Error* error) {
    char message[128] = {};
    if (converter(source.c_str(), target.c_str(), message) > 0) return true;
    if (error) {
        std::error_code ec;
        if (std::filesystem::exists(target, ec)) std::filesystem::remove(target, ec);
        plat::Dictionary info;
        info.set(plat::kLocalizedDescriptionKey, plat::Value(std::string(message)));
        *error = plat::Error(MUPAudioUtility::kErrorDomain, -1, std::move(info));
    }
    return false;
}

}  // namespace

bool MUPAudioUtility::convertWavFile(const std::string& wavPath, const std::string& amrPath, plat::Error* error) {
    return convert(mup_wav_to_amr_file, wavPath, amrPath, error);
}

bool MUPAudioUtility::convertAmrFile(const std::string& amrPath, const std::string& wavPath, plat::Error* error) {
    return convert(mup_amr_to_wav_file, amrPath, wavPath, error);
}

double MUPAudioUtility::wavDurationWithFilePath(const std::string& path) {
    auto audio = plat::WavReader::read(path);
    return audio ? audio->duration() : 0.0;
}
