#pragma once
// One bridge call as the web kit makes it: a real native context whose
// answers are recorded instead of going to a page.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "WFMWebKit/WFMNativeContext.h"
#include "plat/WebBridge.h"

namespace wfm::test {

class BridgeCall {
public:
    struct Answer {
        plat::BridgeAnswerKind kind;
        plat::Value value;
    };

    explicit BridgeCall(bool async = true, bool trusted = true) {
        plat::BridgeCallContext call;
        call.bridgeName = "test";
        call.pageURL = "https://example.test/page.html";
        call.trusted = trusted;
        auto responder = std::make_shared<plat::BridgeResponder>(
            call,
            [answers = answers_](plat::BridgeAnswerKind kind, plat::Value value) {
                std::lock_guard lock(answers->mutex);
                answers->list.push_back({kind, std::move(value)});
            },
            [] {});
        context = std::make_shared<WFMNativeContext>(std::weak_ptr<WFMWebViewContainer>(), responder, async);
    }

    std::vector<Answer> answers() const {
        std::lock_guard lock(answers_->mutex);
        return answers_->list;
    }
    // The one answer that ended the call (Nil when there is not exactly one).
    plat::Value onlyAnswer(plat::BridgeAnswerKind* kind = nullptr) const {
        auto list = answers();
        if (list.size() != 1) return plat::Value();
        if (kind) *kind = list.front().kind;
        return list.front().value;
    }

    std::shared_ptr<WFMNativeContext> context;

private:
    struct Answers {
        std::mutex mutex;
        std::vector<Answer> list;
    };
    std::shared_ptr<Answers> answers_ = std::make_shared<Answers>();
};

}  // namespace wfm::test
