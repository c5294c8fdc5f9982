#include "IMSDK/src/Conversation/Message/IMSURI.h"

#include <charconv>

#include "IMSDK/src/IMEnvironment/IMSettings.h"

namespace {

constexpr std::int64_t kLastUserId = 481036337150;             // 0x6FFFFFFFFE
constexpr std::int64_t kBuiltInLowerBound = 281474976710656;   // 2^48, excluded
constexpr std::int64_t kBuiltInUpperBound = 4222124650659839;  // 0xEFFFFFFFFFFFF

std::mutex gLookupMutex;
std::shared_ptr<IMSAgentLookup> gLookup;

// The id read as a signed 64-bit decimal number; 0 when it is not one.
std::int64_t signedIdValue(const std::string& text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

std::int64_t builtInKind(const std::string& uid) {
    if (uid == "281474976720001") return 2;
    if (uid == "281474976720002") return 3;
    if (uid == "281474976720009") return 4;
    if (uid == "281474976720003") return 8;
    return 0;
}

std::int64_t kindOfAgent(const IMSAgentUser& agent) { return agent.agent == "PSP" ? 5 : 6; }

}  // namespace

void IMSURI::setAgentLookup(std::shared_ptr<IMSAgentLookup> lookup) {
    std::lock_guard lock(gLookupMutex);
    gLookup = std::move(lookup);
}

std::shared_ptr<IMSAgentLookup> IMSURI::agentLookup() {
    std::lock_guard lock(gLookupMutex);
    return gLookup;
}

std::string IMSURI::uriString() const {
    std::lock_guard lock(mutex_);
    return uriString_;
}
void IMSURI::setUriString(std::string uri) {
    std::lock_guard lock(mutex_);
    uriString_ = std::move(uri);
}
std::int64_t IMSURI::uriType() const {
    std::lock_guard lock(mutex_);
    return uriType_;
}
void IMSURI::setUriType(std::int64_t type) {
    std::lock_guard lock(mutex_);
    uriType_ = type;
}
std::shared_ptr<IMSAgentUser> IMSURI::agentUser() const {
    std::lock_guard lock(mutex_);
    return agentUser_;
}
void IMSURI::setAgentUser(std::shared_ptr<IMSAgentUser> agent) {
    std::lock_guard lock(mutex_);
    agentUser_ = std::move(agent);
}

void IMSURI::initStaticAgentUser() {
    std::lock_guard lock(mutex_);
    if (agentUser_) return;
    std::int64_t number = signedIdValue(uriString_);
    if (number > 0 && number <= kLastUserId) {
        uriType_ = 1;
        agentUser_.reset();
        return;
    }
    if (number <= kBuiltInLowerBound || number > kBuiltInUpperBound) return;
    std::int64_t kind = builtInKind(uriString_);
    if (kind == 0) return;
    uriType_ = kind;
    auto agent = std::make_shared<IMSAgentUser>();
    agent->uri = uriString_;
    agentUser_ = std::move(agent);
}

std::int64_t IMSURI::getURIType() {
    if (uriType() == 0) getAgentUser();
    return uriType();
}

std::optional<std::string> IMSURI::uidToLookUp() {
    initStaticAgentUser();
    std::lock_guard lock(mutex_);
    if (agentUser_ || uriType_ != 0) return std::nullopt;
    return uriString_;
}

std::shared_ptr<IMSAgentUser> IMSURI::getAgentUser() {
    const auto uid = uidToLookUp();
    if (!uid) return agentUser();
    auto lookup = agentLookup();
    std::shared_ptr<IMSAgentUser> agent = lookup ? lookup->getAgentUserByUriFromCache(*uid) : nullptr;
    std::lock_guard lock(mutex_);
    if (agentUser_ || uriType_ != 0) return agentUser_;  // resolved meanwhile by another queue
    agentUser_ = agent;
    uriType_ = agent ? kindOfAgent(*agent) : 7;
    return agentUser_;
}

std::shared_ptr<IMSAgentUser> IMSURI::getAgentUserSync() {
    const auto uid = uidToLookUp();
    if (!uid) return agentUser();
    auto lookup = agentLookup();
    IMSAgentLookup::Answer answer;  // no manager: nothing found
    if (lookup) answer = lookup->getAgentUserByUri(*uid);
    if (answer.outcome == IMSAgentLookup::Outcome::Found && !answer.agent)
        answer.outcome = IMSAgentLookup::Outcome::NotFound;
    std::lock_guard lock(mutex_);
    if (agentUser_ || uriType_ != 0) return agentUser_;
    switch (answer.outcome) {
        case IMSAgentLookup::Outcome::Found:
            agentUser_ = answer.agent;
            uriType_ = kindOfAgent(*answer.agent);
            break;
        case IMSAgentLookup::Outcome::NotFound: uriType_ = 7; break;
        case IMSAgentLookup::Outcome::NoAnswer: break;  // stays unresolved; asked again on the next call
    }
    return agentUser_;
}

bool IMSURI::isSystemAccount(const std::string& uid) {
    IMSURI address(uid);
    address.initStaticAgentUser();
    std::int64_t kind = address.uriType();
    if (kind == 2 || kind == 3 || kind == 4 || kind == 8) return true;
    const plat::Value document = IMSettings::document();
    const plat::Value& senders =
        document.isDictionary() ? document.asDictionary().get("system_senders") : plat::Value();
    if (!senders.isArray()) return false;
    for (const plat::Value& sender : senders.asArray()) {
        if (sender.isString() && sender.asString() == uid) return true;
        if (sender.isInteger() && std::to_string(sender.asInt()) == uid) return true;
    }
    return false;
}
