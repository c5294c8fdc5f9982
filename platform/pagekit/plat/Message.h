#pragma once

// Request messages: one request each, with the states
//   Created -> Queued (send) -> Sending -> exactly one of Succeeded, Failed, Cancelled.
//
// Every change is reported on a later turn of the main run loop, never inside
// `send`. At each reported change, in this order:
//   1. the message's own routine hook (`routine()`; a hook that turns a
//      success into a failure with `setState(Failed)` runs again for the
//      failure, and only the failure is reported further);
//   2. the responder: an ObservedModel hears it through `messageDidChange`
//      (its own handler, then its observers); any other responder through its
//      registered operation named after the message class ("ApiRoutine:").
//
// Cancelling by name cancels every queued or running message sent under that
// name; with no name every message; a message sent without a name is
// cancelled by every call. A queued message is dropped without a report, a
// running one reports Cancelled. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "plat/Object.h"

namespace plat {

class Message;

// A responder that takes the reports itself instead of through its
// registered operation (the observed models do).
class MessageResponder {
public:
    virtual ~MessageResponder() = default;
    virtual void messageDidChange(const std::shared_ptr<Message>& message) = 0;
};

enum class MessageState { Created, Queued, Sending, Succeeded, Failed, Cancelled };

std::string_view messageStateName(MessageState state);

class Message : public Object {
public:
    ~Message() override;

    // The state as seen by the code being told of a change (the reported
    // state while a report runs).
    MessageState state() const { return reporting_ ? *reporting_ : state_; }
    bool sending() const { return state() == MessageState::Sending; }
    bool succeed() const { return state() == MessageState::Succeeded; }
    bool failed() const { return state() == MessageState::Failed; }
    bool cancelled() const { return state() == MessageState::Cancelled; }
    // Queued or running (not yet ended).
    bool isActive() const { return state_ == MessageState::Queued || state_ == MessageState::Sending; }

    // Forces a state. A terminal state stops a running transfer without any
    // report; during a report it changes what the rest of the report sees.
    void setState(MessageState state);

    // The object told of every change (held weakly).
    std::shared_ptr<Object> responder() const { return responder_.lock(); }
    void setResponder(const std::shared_ptr<Object>& responder) {
        responder_ = responder;
        responderAddress_ = responder.get();
    }

    // The name the message was sent under (the response-class name), if any.
    const std::optional<std::string>& sentName() const { return sentName_; }

    // Queues the message; a message already queued or running is cancelled first.
    void send(std::optional<std::string> name = std::nullopt);
    // Cancels this message (queued: dropped silently; running: reports Cancelled).
    void cancel();

    // Cancels every queued or running message sent under `name` (see above).
    static void cancelMessages(const std::optional<std::string>& name);
    // Queued or running messages whose responder is `responder`.
    static void cancelMessagesOfResponder(const Object* responder);
    static std::size_t activeMessageCount();

protected:
    Message() = default;

    // The routine hook, run first at every reported change.
    virtual void routine() {}
    // Starts the transfer; it ends with finishTransfer().
    virtual void startTransfer() = 0;
    // Stops a running transfer; no report follows from it.
    virtual void stopTransfer() = 0;
    // Called by subclasses when the transfer ends (main thread).
    void finishTransfer(bool succeeded);

private:
    void begin(std::uint64_t generation);
    void report(MessageState state);
    void deactivate();

    MessageState state_ = MessageState::Created;
    std::optional<MessageState> reporting_;
    std::weak_ptr<Object> responder_;
    const Object* responderAddress_ = nullptr;  // to match a responder being released
    std::optional<std::string> sentName_;
    std::uint64_t generation_ = 0;
};

}  // namespace plat
