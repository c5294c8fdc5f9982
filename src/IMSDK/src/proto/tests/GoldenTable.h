#pragma once
// A table of wire encodings and the three ways each is checked: this
// library's own round trip, protoc's reading over the repository's schema
// files, and python3 with the classes protoc generated (reading our bytes,
// and writing its own, which must read back equal here).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "IMSDK/src/proto/IMProtobuf.h"
#include "WireTestSupport.h"

namespace imsdk_test {

struct GoldenCase {
    const char* name;
    const char* type;  // relative to the package: "RequestMsg", "NodisturbInfo.TimePoint"
    std::function<std::unique_ptr<imsdk::pb::Message>()> make;
    const char* hex;
    const char* protocText;
    // The JSON form python reads from the bytes; nullptr when a required
    // field is missing and every reader must refuse the bytes.
    const char* pythonJson;
};

template <class T>
std::function<std::unique_ptr<imsdk::pb::Message>()> maker(std::function<void(T&)> fill) {
    return [fill] {
        auto message = std::make_unique<T>();
        fill(*message);
        return std::unique_ptr<imsdk::pb::Message>(std::move(message));
    };
}

inline void checkRoundTrips(const std::vector<GoldenCase>& cases) {
    namespace pb = imsdk::pb;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto message = c.make();
        const std::string bytes = pb::data(*message);
        EXPECT_EQ(hexOf(bytes), hexOf(bytesFromHex(c.hex)));
        EXPECT_EQ(static_cast<std::size_t>(message->ByteSizeLong()), bytes.size());

        auto parsed = pb::parseFromData(*message, bytes);
        if (c.pythonJson == nullptr) {
            ASSERT_FALSE(parsed.ok());
            EXPECT_EQ(parsed.error().code(), pb::IMProtobufErrorUninitialized);
            continue;
        }
        ASSERT_TRUE(parsed.ok()) << parsed.error().description();
        EXPECT_TRUE(pb::isEqual(**parsed, *message));
        EXPECT_EQ(pb::hash(**parsed), pb::hash(*message));
        EXPECT_EQ(hexOf(pb::data(**parsed)), hexOf(bytes));
    }
}

inline void checkProtocReadings(const std::vector<GoldenCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = protocDecode(c.type, bytesFromHex(c.hex));
        ASSERT_TRUE(decoded.ok) << decoded.text;
        EXPECT_EQ(decoded.text, c.protocText);
    }
}

inline void checkPythonReadingsAndWritings(const std::vector<GoldenCase>& cases) {
    namespace pb = imsdk::pb;
    plat::Array decodeJobs;
    for (const auto& c : cases) {
        decodeJobs.push_back(
            plat::Value::dictionary({{"op", "decode"}, {"type", c.type}, {"hex", hexOf(bytesFromHex(c.hex))}}));
    }
    const plat::Value decoded = runPythonJobs(plat::Value(decodeJobs));
    ASSERT_EQ(decoded.size(), cases.size());

    plat::Array encodeJobs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        if (c.pythonJson == nullptr) {
            EXPECT_FALSE(decoded[i]["ok"].asBool()) << "python accepted bytes missing a required field";
            continue;
        }
        ASSERT_TRUE(decoded[i]["ok"].asBool()) << decoded[i]["error"].asString();
        EXPECT_EQ(decoded[i]["json"], jsonValue(c.pythonJson)) << decoded[i]["json"].description();
        encodeJobs.push_back(
            plat::Value::dictionary({{"op", "encode"}, {"type", c.type}, {"json", jsonValue(c.pythonJson)}}));
    }

    const plat::Value encoded = runPythonJobs(plat::Value(encodeJobs));
    std::size_t next = 0;
    for (const auto& c : cases) {
        if (c.pythonJson == nullptr) continue;
        SCOPED_TRACE(c.name);
        const std::string pythonBytes = bytesFromHex(encoded[next++]["hex"].asString());
        auto ours = c.make();
        auto parsed = pb::parseFromData(*ours, pythonBytes);
        ASSERT_TRUE(parsed.ok()) << parsed.error().description();
        EXPECT_TRUE(pb::isEqual(**parsed, *ours));
        EXPECT_EQ(hexOf(pythonBytes), hexOf(bytesFromHex(c.hex)));
    }
}

}  // namespace imsdk_test
