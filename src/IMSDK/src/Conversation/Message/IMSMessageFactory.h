#pragma once
// Turns a content text into a message of its kind, or nothing when the text
// is not for this user or platform, or its body is not of its kind's form.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/src/Conversation/Message/IMSMessage.h"

class IMSMessageFactory {
public:
    IMSMessageFactory() = delete;

    // For the current user of the engine's current configuration.
    static std::shared_ptr<IMSMessage> messageWithContent(const std::string& content);
    // For the given user id (0 when nobody is signed in).
    static std::shared_ptr<IMSMessage> messageWithContent(const std::string& content, std::uint64_t userId);

    // Content type to the registered name of its class; made once, then only read.
    static const std::map<std::string, std::string>& messageClassMap();

    // Whether `userId` written in decimal occurs in a "Content-Receivers" value
    // as a whole number (not preceded or followed by another digit).
    static bool receiversInclude(const std::string& receivers, std::uint64_t userId);
};
