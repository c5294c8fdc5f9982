#include "plat/Message.h"

#include <algorithm>
#include <vector>

#include "plat/ClassRegistry.h"
#include "plat/DispatchQueue.h"

namespace plat {

namespace {
// Queued and running messages, kept alive until they end (main thread only).
std::vector<std::shared_ptr<Message>>& activeMessages() {
    static std::vector<std::shared_ptr<Message>> messages;
    return messages;
}

bool isTerminal(MessageState state) {
    return state == MessageState::Succeeded || state == MessageState::Failed || state == MessageState::Cancelled;
}
}  // namespace

std::string_view messageStateName(MessageState state) {
    switch (state) {
        case MessageState::Created: return "created";
        case MessageState::Queued: return "queued";
        case MessageState::Sending: return "sending";
        case MessageState::Succeeded: return "succeeded";
        case MessageState::Failed: return "failed";
        case MessageState::Cancelled: return "cancelled";
    }
    return "";
}

Message::~Message() = default;

void Message::setState(MessageState state) {
    if (reporting_) {
        // Inside a report: the rest of the report sees the new state.
        reporting_ = state;
        state_ = state;
        if (isTerminal(state)) deactivate();
        return;
    }
    const bool running = state_ == MessageState::Sending;
    state_ = state;
    if (isTerminal(state)) {
        ++generation_;  // a pending start or report of the old run is void
        if (running) stopTransfer();
        deactivate();
    }
}

void Message::send(std::optional<std::string> name) {
    if (isActive()) cancel();
    sentName_ = std::move(name);
    state_ = MessageState::Queued;
    const auto generation = ++generation_;
    auto self = std::static_pointer_cast<Message>(shared_from_this());
    activeMessages().push_back(self);
    DispatchQueue::main()->async([self, generation] { self->begin(generation); });
}

void Message::begin(std::uint64_t generation) {
    if (generation != generation_ || state_ != MessageState::Queued) return;
    state_ = MessageState::Sending;
    report(MessageState::Sending);
    // The report may have ended or re-sent the message.
    if (generation != generation_ || state_ != MessageState::Sending) return;
    startTransfer();
}

void Message::cancel() {
    if (state_ == MessageState::Queued) {
        state_ = MessageState::Cancelled;
        ++generation_;
        deactivate();
        return;
    }
    if (state_ != MessageState::Sending) return;
    state_ = MessageState::Cancelled;
    ++generation_;
    stopTransfer();
    auto self = std::static_pointer_cast<Message>(shared_from_this());
    deactivate();
    DispatchQueue::main()->async([self] { self->report(MessageState::Cancelled); });
}

void Message::finishTransfer(bool succeeded) {
    if (state_ != MessageState::Sending) return;
    const auto state = succeeded ? MessageState::Succeeded : MessageState::Failed;
    state_ = state;
    auto self = std::static_pointer_cast<Message>(shared_from_this());
    deactivate();
    report(state);
}

void Message::deactivate() {
    auto& messages = activeMessages();
    std::erase_if(messages, [this](const auto& m) { return m.get() == this; });
}

void Message::report(MessageState state) {
    auto self = std::static_pointer_cast<Message>(shared_from_this());
    reporting_ = state;
    routine();
    if (state == MessageState::Succeeded && reporting_ != MessageState::Succeeded) {
        // The routine turned the outcome round: its hook runs for the new state.
        routine();
    }
    if (auto responder = responder_.lock()) {
        if (auto* taker = dynamic_cast<MessageResponder*>(responder.get())) {
            taker->messageDidChange(self);
        } else {
            ClassRegistry::shared().invoke(*responder, className() + ":", {Value(self)});
        }
    }
    reporting_.reset();
}

void Message::cancelMessages(const std::optional<std::string>& name) {
    auto snapshot = activeMessages();
    for (auto& message : snapshot) {
        if (!name || !message->sentName_ || *message->sentName_ == *name) message->cancel();
    }
}

void Message::cancelMessagesOfResponder(const Object* responder) {
    auto snapshot = activeMessages();
    for (auto& message : snapshot) {
        auto owner = message->responder_.lock();
        // A responder being released can no longer be locked: match expired ones too.
        if (owner.get() == responder || (!owner && responder && message->responderAddress_ == responder))
            message->cancel();
    }
}

std::size_t Message::activeMessageCount() { return activeMessages().size(); }

}  // namespace plat
