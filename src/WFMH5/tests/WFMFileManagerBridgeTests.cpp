#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "WFMBridgeCall.h"
#include "WFMH5/WFMFileManagerBridge.h"
#include "WFMH5/WFMZipArchive.h"
#include "plat/Sandbox.h"
#include "support/FuzzRegression.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"

namespace wfm::test {
namespace {

namespace fs = std::filesystem;
using plat::BridgeAnswerKind;
using plat::Value;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileManagerBridgeTest : public ::testing::Test {
protected:
    FileManagerBridgeTest() {
        documents = plat::Sandbox::documentsDirectory();
        data = documents + "/weft_mill/data/com.qj.test.page";
    }

    // Runs one operation as a page of the component would and answers its
    // only answer (kind in `kind`).
    Value call(const std::string& operation, const Value& param, BridgeAnswerKind* kind = nullptr,
               const Value& dataPath = Value("weft_mill/data/com.qj.test.page")) {
        BridgeCall call;
        call.context->setContextObject(dataPath, "data_path");
        auto answered = bridge.invokeExportedOperation(operation, call.context, param);
        EXPECT_TRUE(answered.has_value()) << operation;
        EXPECT_EQ(call.answers().size(), 1u) << operation << " must answer exactly once";
        return call.onlyAnswer(kind);
    }
    Value succeeds(const std::string& operation, const Value& param) {
        BridgeAnswerKind kind{};
        Value answer = call(operation, param, &kind);
        EXPECT_EQ(kind, BridgeAnswerKind::Success) << operation << ": " << answer.description();
        return answer;
    }
    // The failure message of the operation's error dictionary.
    Value failure(const std::string& operation, const Value& param) {
        BridgeAnswerKind kind{};
        Value answer = call(operation, param, &kind);
        EXPECT_EQ(kind, BridgeAnswerKind::Failure) << operation << ": " << answer.description();
        return answer.isDictionary() ? answer["message"] : answer;
    }
    void write(const std::string& path, const std::string& content) {
        succeeds("writeFile", Value::dictionary({{"path", path}, {"content", content}}));
    }
    // Everything below the documents folder outside the page's data folder.
    std::vector<std::string> filesOutsideData() const {
        std::vector<std::string> found;
        for (auto& entry : fs::recursive_directory_iterator(plat::Sandbox::home())) {
            const auto path = entry.path().string();
            if (!path.starts_with(data) && entry.is_regular_file()) found.push_back(path);
        }
        return found;
    }

    plat::test::TestHome home;
    WFMFileManagerBridge bridge;
    std::string documents;
    std::string data;
};

TEST_F(FileManagerBridgeTest, WritesReadsCreatesListsCopiesAndDeletesInsideTheDataFolder) {
    EXPECT_EQ(succeeds("writeFile", Value::dictionary({{"path", "/notes/a.txt"}, {"content", "héllo\n"}})),
              Value::dictionary({{"result", true}}));
    EXPECT_EQ(slurp(data + "/notes/a.txt"), "héllo\n");
    // "/notes/a.txt" and "notes/a.txt" name the same file.
    EXPECT_EQ(succeeds("readFile", Value::dictionary({{"path", "notes/a.txt"}})), Value("héllo\n"));
    write("notes/a.txt", "second");
    EXPECT_EQ(slurp(data + "/notes/a.txt"), "second");

    succeeds("create", Value::dictionary({{"path", "logs/"}}));
    EXPECT_TRUE(fs::is_directory(data + "/logs"));
    succeeds("create", Value::dictionary({{"path", "deep/er/empty.txt"}}));
    EXPECT_EQ(fs::file_size(data + "/deep/er/empty.txt"), 0u);
    EXPECT_EQ(failure("create", Value::dictionary({{"path", "notes/a.txt"}})), Value("文件已存在。"));

    write("notes/with space.txt", "x");
    Value listing = succeeds("getFileInfo", Value::dictionary({{"path", "notes"}, {"showChildFile", true}}));
    ASSERT_TRUE(listing.isArray());
    std::set<std::string> listed;
    for (const auto& item : listing.asArray())
        listed.insert(item["path"].asString() + "|" + item["name"].asString() + "|" + item["type"].asString());
    EXPECT_EQ(listed,
              (std::set<std::string>{"notes/a.txt|a.txt|file", "notes/with%20space.txt|with%20space.txt|file"}));
    Value root = succeeds("getFileInfo", Value::dictionary({{"path", "/"}, {"showChildFile", true}}));
    bool sawFolder = false;
    for (const auto& item : root.asArray())
        sawFolder |= item == Value::dictionary({{"name", "logs"}, {"path", "logs/"}, {"type", "dir"}});
    EXPECT_TRUE(sawFolder) << root.description();
    // Without "showChildFile" the type follows the given text.
    EXPECT_EQ(succeeds("getFileInfo", Value::dictionary({{"path", "notes"}})),
              Value::array({Value::dictionary({{"name", "notes"}, {"path", "notes"}, {"type", "file"}})}));
    EXPECT_EQ(failure("getFileInfo", Value::dictionary({{"path", "missing"}})),
              Value("GetFileInfo Fail: file/dir not exists"));

    // A copy replaces an existing target, files and folders alike.
    write("copy/a.txt", "old");
    succeeds("copy", Value::dictionary({{"from", "notes/a.txt"}, {"to", "copy/a.txt"}}));
    EXPECT_EQ(slurp(data + "/copy/a.txt"), "second");
    succeeds("copy", Value::dictionary({{"from", "notes"}, {"to", "copy"}}));
    EXPECT_EQ(slurp(data + "/copy/with space.txt"), "x");
    EXPECT_FALSE(fs::exists(data + "/copy/a.txt.tmp"));
    std::size_t entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(data + "/copy")) ++entries;
    EXPECT_EQ(entries, 2u) << "no temporary names left behind";

    EXPECT_EQ(failure("delete", Value::dictionary({{"path", "notes"}})),
              Value("Can't delete a folders (with sub files) without deleteChildFile set to true"));
    EXPECT_TRUE(fs::exists(data + "/notes/a.txt"));
    EXPECT_EQ(succeeds("delete", Value::dictionary({{"path", "notes"}, {"deleteChildFile", true}})), Value(""));
    EXPECT_FALSE(fs::exists(data + "/notes"));
    succeeds("delete", Value::dictionary({{"path", "logs/"}}));  // empty: no flag needed
    EXPECT_TRUE(failure("delete", Value::dictionary({{"path", "gone"}})).asString().starts_with("Delete Fail: "));
    EXPECT_TRUE(filesOutsideData().empty());
}

TEST_F(FileManagerBridgeTest, RefusesPathsLeavingTheDataFolder) {
    fs::create_directories(documents + "/weft_mill/h5_app/app");
    fs::create_directories(data);
    fs::create_directory_symlink(documents + "/weft_mill/h5_app", data + "/link");
    struct Case {
        const char* operation;
        Value param;
        const char* message;
    };
    const Case cases[] = {
        {"writeFile", Value::dictionary({{"path", "a/../../x"}, {"content", "x"}}), "../ is not supported."},
        {"writeFile", Value::dictionary({{"path", ".."}, {"content", "x"}}), "../ is not supported."},
        {"writeFile", Value::dictionary({{"path", "//etc/x"}, {"content", "x"}}), "../ is not supported."},
        {"writeFile", Value::dictionary({{"path", "link/app/index.html"}, {"content", "x"}}), "../ is not supported."},
        {"readFile", Value::dictionary({{"path", "//etc/passwd"}}), "../ is not supported."},
        {"copy", Value::dictionary({{"from", "a"}, {"to", "../../h5_app/x"}}), "../ is not supported."},
        {"readFile", Value::dictionary({}), "path path is Null"},
        {"copy", Value::dictionary({{"to", "b"}}), "from path is Null"},
        {"readFile", Value::dictionary({{"path", "logs/"}}), "Only support read from file."},
        {"writeFile", Value::dictionary({{"path", "logs/"}}), "Only support write to file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.param.description());
        EXPECT_EQ(failure(c.operation, c.param), Value(c.message));
    }
    // A page whose data folder is not a component data folder gets nothing.
    for (const Value& dataPath : {Value("weft_mill/h5_app/app"), Value("weft_mill/data"), Value("../x"), Value()}) {
        BridgeAnswerKind kind{};
        Value answer = call("writeFile", Value::dictionary({{"path", "a"}, {"content", "x"}}), &kind, dataPath);
        EXPECT_EQ(kind, BridgeAnswerKind::Failure) << dataPath.description();
    }
    EXPECT_TRUE(fs::is_empty(documents + "/weft_mill/h5_app/app"));
    EXPECT_TRUE(filesOutsideData().empty());
}

TEST_F(FileManagerBridgeTest, CompressedArchivesPassUnzipAndUnpackBelowTheTarget) {
    write("album/one.txt", "1");
    write("album/sub/two.txt", std::string(100000, 'z'));
    succeeds("create", Value::dictionary({{"path", "album/empty/"}}));
    EXPECT_EQ(succeeds("compress", Value::dictionary({{"from", "album"}, {"to", "backup"}})),
              Value("Compress Success, filename is generated!"));
    ASSERT_TRUE(fs::exists(data + "/backup.zip"));
    EXPECT_EQ(plat::test::runProgram({"unzip", "-tq", data + "/backup.zip"}).exitStatus, 0);
    succeeds("compress", Value::dictionary({{"from", "album/one.txt"}, {"to", "out/single.zip"}}));
    EXPECT_EQ(plat::test::runProgram({"unzip", "-tq", data + "/out/single.zip"}).exitStatus, 0);

    EXPECT_EQ(failure("compress", Value::dictionary({{"from", "album"}, {"to", "backup/"}})),
              Value("Compress Fail: cannot Compress into a dir"));
    EXPECT_EQ(failure("compress", Value::dictionary({{"from", "nothing"}, {"to", "x"}})),
              Value("Compress Fail: file/dir not exists"));

    EXPECT_EQ(failure("decompress", Value::dictionary({{"from", "backup.zip"}, {"to", "restored"}})),
              Value("Decompress Fail: cannot decompress into a file"));
    EXPECT_EQ(failure("decompress", Value::dictionary({{"from", "album"}, {"to", "restored/"}})),
              Value("Decompress Fail: cannot decompress a dir"));
    EXPECT_EQ(succeeds("decompress", Value::dictionary({{"from", "backup.zip"}, {"to", "restored/"}})),
              Value("Decompress Success"));
    EXPECT_EQ(slurp(data + "/restored/album/one.txt"), "1");
    EXPECT_EQ(slurp(data + "/restored/album/sub/two.txt"), std::string(100000, 'z'));
    EXPECT_TRUE(fs::is_directory(data + "/restored/album/empty"));
    // Into an existing folder given without "/", overwriting.
    write("restored/album/one.txt", "changed");
    succeeds("decompress", Value::dictionary({{"from", "backup.zip"}, {"to", "restored"}}));
    EXPECT_EQ(slurp(data + "/restored/album/one.txt"), "1");
    EXPECT_TRUE(failure("decompress", Value::dictionary({{"from", "album/one.txt"}, {"to", "x/"}}))
                    .asString()
                    .starts_with("Decompress fail: "));
}

std::string zipRegression(const std::string& name) { return plat::test::fuzzRegressionPath("zip", name); }

TEST_F(FileManagerBridgeTest, ArchivesPastTheSizeLimitsAreRefusedWithTheBridgesFailure) {
    fs::create_directories(data);
    fs::copy_file(zipRegression("declared-size-4-gb.zip"), data + "/bomb.zip");
    Value message = failure("decompress", Value::dictionary({{"from", "bomb.zip"}, {"to", "unpacked/"}}));
    EXPECT_TRUE(message.asString().starts_with("Decompress fail: Refused archive past the size limits"))
        << message.description();
    EXPECT_FALSE(fs::exists(data + "/unpacked/big.bin"));
}

// Entry count, declared sizes and the bytes actually inflated are each held to the limits.
TEST_F(FileManagerBridgeTest, UnpackingStopsAtEveryLimit) {
    const WFMZipArchive::Limits small{64, 1u << 20, 4u << 20};
    struct Case {
        const char* archive;
        const char* error;
    };
    const Case cases[] = {
        {"100-entries.zip", "Refused archive past the entry limit"},
        {"declared-size-4-gb.zip", "Refused archive past the size limits"},
        // The inflater stops at the declared size; the rest of the stream makes the entry damaged.
        {"inflates-past-declared-size.zip", "Damaged entry"},
    };
    for (const auto& c : cases) {
        const std::string target = home.path() + "/limits/" + c.archive;
        const auto status = WFMZipArchive::unzipFileAtPath(zipRegression(c.archive), target, small);
        ASSERT_FALSE(status) << c.archive;
        EXPECT_TRUE(status.error().localizedDescription().starts_with(c.error))
            << status.error().localizedDescription();
    }
    // The lying entry stopped at the limit and left no partial file behind.
    EXPECT_FALSE(fs::exists(home.path() + "/limits/inflates-past-declared-size.zip/bomb.bin"));
    // Within the limits everything unpacks.
    ASSERT_TRUE(WFMZipArchive::unzipFileAtPath(zipRegression("100-entries.zip"), home.path() + "/limits/all"));
    EXPECT_TRUE(fs::exists(home.path() + "/limits/all/e99"));
}

TEST_F(FileManagerBridgeTest, ArchivesWithEscapingEntriesAreRefusedWhole) {
    fs::create_directories(data);
    const std::string script = R"(
import sys, zipfile, stat
base = sys.argv[1]
def make(name, entries):
    with zipfile.ZipFile(base + '/' + name, 'w') as z:
        for entry, body, link in entries:
            info = zipfile.ZipInfo(entry)
            if link:
                info.create_system = 3
                info.external_attr = (stat.S_IFLNK | 0o777) << 16
            z.writestr(info, body)
make('dotdot.zip', [('ok.txt', 'fine', False), ('../evil', 'bad', False)])
make('nested.zip', [('a/../../evil', 'bad', False)])
make('absolute.zip', [('/tmp/evil-absolute', 'bad', False)])
make('link.zip', [('ok.txt', 'fine', False), ('escape', '/etc', True), ('escape/passwd', 'bad', False)])
)";
    const std::string scriptPath = home.path() + "/make_zips.py";
    std::ofstream(scriptPath) << script;
    ASSERT_EQ(plat::test::runProgram({"python3", scriptPath, data}).exitStatus, 0);

    for (const char* archive : {"dotdot.zip", "nested.zip", "absolute.zip", "link.zip"}) {
        SCOPED_TRACE(archive);
        Value message = failure("decompress", Value::dictionary({{"from", archive}, {"to", "unpacked/x/"}}));
        EXPECT_TRUE(message.asString().starts_with("Decompress fail: Refused ")) << message.description();
        EXPECT_FALSE(fs::exists(data + "/unpacked/x/ok.txt")) << "nothing is unpacked from a refused archive";
    }
    EXPECT_FALSE(fs::exists(data + "/unpacked/evil"));
    EXPECT_FALSE(fs::exists(data + "/evil"));
    EXPECT_FALSE(fs::exists("/tmp/evil-absolute"));
    std::vector<std::string> outside = filesOutsideData();
    outside.erase(std::remove_if(outside.begin(), outside.end(), [&](const std::string& p) { return p == scriptPath; }),
                  outside.end());
    EXPECT_TRUE(outside.empty());
}

}  // namespace
}  // namespace wfm::test
