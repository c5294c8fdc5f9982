#pragma once
// Shared pieces of the manager tests: a recorder of callbacks and a fixture
// with a loopback server and a clean handler pool.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "plat/MainThread.h"
#include "support/RunLoopPump.h"
#include "support/TestServer.h"

namespace mupnet::test {

/// What the callbacks of one call saw.
struct Callbacks {
    Callbacks() = default;
    Callbacks(std::vector<std::string>* log, std::string label) : order(log), name(std::move(label)) {}

    std::vector<std::string>* order = nullptr;  // shared order log, optional
    std::string name;
    int successes = 0;
    int failures = 0;
    bool onMain = true;
    std::shared_ptr<MUPHTTPRequestOperation> operation;
    plat::Value object;
    plat::Error error;

    MUPSuccessBlock success() {
        return [this](const std::shared_ptr<MUPHTTPRequestOperation>& op, const plat::Value& v) {
            onMain = onMain && plat::MainThread::isCurrent();
            operation = op;
            object = v;
            ++successes;
            if (order) order->push_back(name);
        };
    }
    MUPFailureBlock failure() {
        return [this](const std::shared_ptr<MUPHTTPRequestOperation>& op, const plat::Error& e) {
            onMain = onMain && plat::MainThread::isCurrent();
            operation = op;
            error = e;
            ++failures;
            if (order) order->push_back(name);
        };
    }
    bool done() const { return successes + failures > 0; }
};

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = MUPHTTPRequestHandlePool::sharedPool().handlers();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers({});
    }
    void TearDown() override { MUPHTTPRequestHandlePool::sharedPool().setHandlers(saved_); }

    plat::test::TestServer server_;
    std::vector<MUPHTTPRequestHandlePool::Handler> saved_;
};

}  // namespace mupnet::test
