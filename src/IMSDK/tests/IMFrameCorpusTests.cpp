#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "IMFrameFuzzEntry.h"
#include "IMSDKTestSupport.h"

namespace ims::test {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t feed(const std::string& bytes) {
    return fuzz::feedFrames(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

class IMFrameCorpusTest : public IMSDKFixture {
protected:
    void TearDown() override {
        IMOutPacketProtobufCreatManager::sharedManager().resetForTesting();
        IMSDKFixture::TearDown();
    }
};

// The fuzz target's seed corpus through the same entry point, then a few
// thousand deterministic mutations of it (flipped bytes, cuts, splices).
TEST_F(IMFrameCorpusTest, SeedCorpusAndItsMutationsReplay) {
    const std::filesystem::path folder = std::filesystem::path(APP_SOURCE_DIR) / "fuzz/corpus/im_frames";
    const std::map<std::string, std::size_t> expected{{"heartbeats", 2},         {"notify_plain", 5}, {"notify_aes", 3},
                                                      {"response_xxtea", 3},     {"bad_magic", 2},    {"huge_size", 0},
                                                      {"unknown_op_version7", 2}};
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        seeds.push_back(readFile(entry.path()));
        if (auto found = expected.find(name); found != expected.end()) {
            EXPECT_EQ(feed(seeds.back()), found->second) << name;
        } else {
            feed(seeds.back());
        }
    }
    ASSERT_GE(seeds.size(), expected.size());
    std::uint32_t state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = seeds[next() % seeds.size()];
        switch (next() % 4) {
            case 0:
                for (int i = 0; i < 4 && !bytes.empty(); ++i) bytes[next() % bytes.size()] ^= static_cast<char>(next());
                break;
            case 1: bytes.resize(bytes.empty() ? 0 : next() % bytes.size()); break;
            case 2: bytes += seeds[next() % seeds.size()].substr(1); break;
            default:
                if (bytes.size() > 9)
                    bytes.insert(1 + next() % (bytes.size() - 1), std::string(1 + next() % 8, '\xFF'));
        }
        feed(bytes);
    }
}

}  // namespace
}  // namespace ims::test
