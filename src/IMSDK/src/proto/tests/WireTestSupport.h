#pragma once
// Helpers of the wire message tests: hexadecimal texts, the independent
// readers (protoc over the repository's schema files, python3 with the
// classes protoc generated) and a recorder of MUPLog lines.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "IMSDK/src/proto/IMProtobuf.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/tests/RecordingLogger.h"
#include "plat/Json.h"
#include "plat/Value.h"
#include "support/RunProgram.h"

namespace imsdk_test {

// "18 DF C0 03" (blanks optional) to bytes.
inline std::string bytesFromHex(std::string_view hex) {
    std::string bytes;
    int high = -1;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<char>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

// Bytes to "18 DF C0 03".
inline std::string hexOf(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        if (!text.empty()) text.push_back(' ');
        text.push_back(kDigits[c >> 4]);
        text.push_back(kDigits[c & 0x0F]);
    }
    return text;
}

inline const std::vector<std::string>& schemaFiles() {
    static const std::vector<std::string> files{"Package.proto",
                                                "UserAccessServerClientMethods.proto",
                                                "ApnsProviderServerMethods.proto",
                                                "Common.proto",
                                                "Config.proto",
                                                "Persistence.proto",
                                                "ConversationServerMethods.proto",
                                                "InstantMessagingServerMethods.proto",
                                                "Roam.proto",
                                                "Statistics.proto"};
    return files;
}

// protoc's reading of `bytes`: "--decode=imsdk.pb.<type>" over the schema
// files of the repository, or "--decode_raw" when `type` is empty. Answers the
// text protoc printed (its notes on unused imports left out) and whether it
// succeeded.
struct ProtocResult {
    bool ok = false;
    std::string text;
};
inline ProtocResult protocDecode(const std::string& type, const std::string& bytes) {
    std::vector<std::string> argv{IMSDK_PROTOC};
    if (type.empty()) {
        argv.push_back("--decode_raw");
    } else {
        argv.push_back("--decode=imsdk.pb." + type);
        argv.push_back(std::string("--proto_path=") + IMSDK_PROTO_SOURCE_DIR);
        for (const auto& file : schemaFiles()) argv.push_back(file);
    }
    auto result = plat::test::runProgram(argv, {.input = bytes, .mergeErrors = true});
    ProtocResult answer{result.succeeded(), {}};
    std::string_view rest = result.output;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        if (line.find("warning: Import") == std::string_view::npos) answer.text.append(line);
        rest.remove_prefix(line.size());
    }
    return answer;
}

// Runs the python3 reader and writer (wire_check.py) over a list of jobs and
// answers its list of results.
inline plat::Value runPythonJobs(const plat::Value& jobs) {
    auto input = plat::Json::write(jobs);
    EXPECT_TRUE(input.ok());
    const std::string script = std::string(IMSDK_PROTO_SOURCE_DIR) + "/tests/wire_check.py";
    auto result = plat::test::runProgram({IMSDK_PYTHON3, script, IMSDK_PROTO_PY_DIR}, {.input = *input});
    EXPECT_TRUE(result.succeeded()) << result.output;
    auto parsed = plat::Json::parse(result.output);
    EXPECT_TRUE(parsed.ok()) << result.output;
    return parsed.ok() ? *parsed : plat::Value();
}

inline plat::Value jsonValue(std::string_view text) {
    auto parsed = plat::Json::parse(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? *parsed : plat::Value();
}

// A list of field paths, as an uninitialised error names them.
inline plat::Array names(std::initializer_list<const char*> list) {
    plat::Array array;
    for (const char* name : list) array.push_back(plat::Value(name));
    return array;
}

inline plat::Array missingOf(const plat::Error& error) {
    return error.userInfo()[imsdk::pb::kIMProtobufMissingFieldsKey].asArray();
}

// Bytes that must fail to parse as a message of the prototype's type because
// of the named missing fields.
struct UninitializedCase {
    const char* name;
    const google::protobuf::Message* prototype;
    std::string bytes;
    plat::Array missing;
};
inline void expectParsesUninitialized(const std::vector<UninitializedCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = imsdk::pb::parseFromData(*c.prototype, c.bytes);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().code(), imsdk::pb::IMProtobufErrorUninitialized);
        EXPECT_EQ(missingOf(parsed.error()), c.missing);
    }
}

// Builders that must fail to build because of the named missing fields, and
// keep their message.
struct UnbuildableCase {
    const char* name;
    google::protobuf::Message* builder;
    plat::Array missing;
};
inline void expectBuildsFail(const std::vector<UnbuildableCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = imsdk::pb::data(*c.builder);
        auto built = imsdk::pb::build(*c.builder);
        ASSERT_FALSE(built.ok());
        EXPECT_EQ(built.error().code(), imsdk::pb::IMProtobufErrorUninitialized);
        EXPECT_EQ(missingOf(built.error()), c.missing);
        EXPECT_EQ(imsdk::pb::data(*c.builder), before);
    }
}

// Records every MUPLog line while it lives.
class LogRecorder {
public:
    LogRecorder() { MUPLogging::addLogger(logger_); }
    ~LogRecorder() { MUPLogging::removeLogger(logger_); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    // The records so far, after every pending line was written.
    std::vector<RecordedMessage> records() const {
        MUPLogging::flush();
        return logger_->records();
    }

private:
    std::shared_ptr<RecordingLogger> logger_ = RecordingLogger::make();
};

}  // namespace imsdk_test
