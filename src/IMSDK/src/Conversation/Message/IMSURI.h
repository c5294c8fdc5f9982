#pragma once
// The address of a party in messaging: its id as decimal text and the kind of
// party the id denotes, resolved once and lazily.
//
// Kinds: 0 not resolved, 1 user, 2 group message assistant, 3 friend message
// assistant, 4 public-account assistant, 8 file assistant, 5 official
// account, 6 agent, 7 unknown party.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/Object.h"

// The agent record of an assistant, official account or agent.
class IMSAgentUser : public plat::Object {
public:
    std::string className() const override { return "IMSAgentUser"; }
    std::string uri;    // the id text
    std::string agent;  // the agent kind; "PSP" marks an official account
    std::string name;
};

// The group manager's agent look-ups, as the address needs them.
class IMSAgentLookup {
public:
    enum class Outcome { Found, NotFound, NoAnswer };
    struct Answer {
        Outcome outcome = Outcome::NotFound;
        std::shared_ptr<IMSAgentUser> agent;  // set when found
    };
    virtual ~IMSAgentLookup() = default;
    // From local data only; a missing agent gives a placeholder record.
    virtual std::shared_ptr<IMSAgentUser> getAgentUserByUriFromCache(const std::string& uri) = 0;
    // The cache, then the server, waiting for its answer. "Not found" only for a
    // definite answer (HTTP 404 or an answer naming no agent); a transport
    // failure, a time-out or a 5xx answer is "no answer".
    virtual Answer getAgentUserByUri(const std::string& uri) = 0;
};

class IMSURI : public plat::Object {
public:
    IMSURI() = default;
    explicit IMSURI(std::string uriString) : uriString_(std::move(uriString)) {}
    static std::shared_ptr<IMSURI> initWithStringUid(std::string uid) {
        return std::make_shared<IMSURI>(std::move(uid));
    }
    std::string className() const override { return "IMSURI"; }

    // The look-up the resolvers use; none installed answers as a missing group
    // manager does (nothing found).
    static void setAgentLookup(std::shared_ptr<IMSAgentLookup> lookup);
    static std::shared_ptr<IMSAgentLookup> agentLookup();

    std::string uriString() const;
    void setUriString(std::string uri);
    std::int64_t uriType() const;
    void setUriType(std::int64_t type);
    std::shared_ptr<IMSAgentUser> agentUser() const;
    void setAgentUser(std::shared_ptr<IMSAgentUser> agent);

    std::int64_t getURIType();
    std::shared_ptr<IMSAgentUser> getAgentUser();
    std::shared_ptr<IMSAgentUser> getAgentUserSync();
    void initStaticAgentUser();

    // Whether the id is a system account: kinds 2, 3, 4 and 8, or an id listed
    // under "system_senders" in the engine settings.
    static bool isSystemAccount(const std::string& uid);

private:
    // Applies the static rules; the id when a look-up is still due.
    std::optional<std::string> uidToLookUp();

    mutable std::mutex mutex_;  // guards the fields; look-ups run outside it
    std::string uriString_;
    std::int64_t uriType_ = 0;
    std::shared_ptr<IMSAgentUser> agentUser_;
};
