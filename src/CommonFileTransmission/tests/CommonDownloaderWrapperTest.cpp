// The process-wide wrapper: one live transfer per identifier, the latest
// request's blocks hear it, cancel forgets the transfer without a report.

#include <gtest/gtest.h>

#include <filesystem>

#include "CommonFileTransmission/CommonDownloaderWrapper.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/tests/CSTestSupport.h"
#include "TransferTestSupport.h"
#include "plat/Sandbox.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace {

namespace fs = std::filesystem;

class WrapperTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        cs_test::selectLoopbackEnvironment(server_.baseURL());
        target_ = plat::Sandbox::documentsDirectory() + "/w.bin";
    }
    void TearDown() override { CSEnvironment::resetForTesting(); }
    plat::test::TestServer server_;
    std::shared_ptr<CommonDownloaderWrapper> wrapper_ = std::make_shared<CommonDownloaderWrapper>();
    std::string target_;
};

TEST_F(WrapperTest, JoinedRequestReportsToTheLatestBlocksOnly) {
    auto gate = server_.makeGate();
    server_.on("GET", "/v0.1/download", plat::test::Reply::bytes("joined").heldBy(gate));
    int firstCalls = 0, secondCalls = 0;
    std::int64_t status = 0;
    wrapper_->downloadWithDentryId("e", std::nullopt, "", target_, "w-id", 0, nullptr,
                                   [&](bool, const auto&, std::int64_t) { ++firstCalls; });
    ASSERT_TRUE(plat::test::runUntil([&] { return gate->waiting() == 1; }, 30));
    wrapper_->downloadWithDentryId("e", std::nullopt, "", target_, "w-id", 0, nullptr,
                                   [&](bool ok, const auto&, std::int64_t code) {
                                       ++secondCalls;
                                       EXPECT_TRUE(ok);
                                       status = code;
                                   });
    EXPECT_EQ(wrapper_->liveTransferCount(), 1u);
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return secondCalls > 0; }, 30));
    plat::test::runPending();
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(server_.requestCount(), 1u);
    EXPECT_EQ(cft_test::readFile(target_), "joined");
    EXPECT_EQ(wrapper_->liveTransferCount(), 0u);
}

TEST_F(WrapperTest, CancelForgetsTheTransferSilentlyAndEmptyIdentifierIsIgnored) {
    auto gate = server_.makeGate();
    server_.on("GET", "/v0.1/download", plat::test::Reply::bytes("never").heldBy(gate));
    int calls = 0;
    wrapper_->downloadWithDentryId("e", std::nullopt, "", target_, "", 0, nullptr,
                                   [&](bool, const auto&, std::int64_t) { ++calls; });
    EXPECT_EQ(wrapper_->liveTransferCount(), 0u);
    wrapper_->downloadWithDentryId("", std::nullopt, server_.url("/v0.1/download"), target_, "c-id", 0, nullptr,
                                   [&](bool, const auto&, std::int64_t) { ++calls; });
    ASSERT_TRUE(plat::test::runUntil([&] { return gate->waiting() == 1; }, 30));
    wrapper_->cancelWithFileIdentifier("c-id");
    EXPECT_EQ(wrapper_->liveTransferCount(), 0u);
    gate->release();
    plat::test::runPending();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(fs::exists(target_));
}

}  // namespace
