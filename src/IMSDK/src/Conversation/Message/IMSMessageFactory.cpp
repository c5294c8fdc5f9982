#include "IMSDK/src/Conversation/Message/IMSMessageFactory.h"

#include <algorithm>
#include <cctype>

#include "IMSDK/src/Conversation/Message/IMSEventMessage.h"
#include "IMSDK/src/Conversation/Message/IMSSystemMessage.h"
#include "IMSDK/src/Conversation/Message/IMSTextMessage.h"
#include "IMSDK/src/Manager/IMConfiguration.h"
#include "IMSDK/src/Manager/IMSManager.h"
#include "plat/ClassRegistry.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void registerIMSMessageClasses() {
    auto& registry = plat::ClassRegistry::shared();
    registry.define<IMSMessage>("IMSMessage");
    registry.define<IMSTextMessage>("IMSTextMessage", "IMSMessage");
    registry.define<IMSBoxMessage>("IMSBoxMessage", "IMSMessage");
    registry.define<IMSStreamMessage>("IMSStreamMessage", "IMSMessage");
    registry.define<IMSUnknownMessage>("IMSUnknownMessage", "IMSMessage");
    registry.define<IMSSystemMessage>("IMSSystemMessage", "IMSMessage");
    registry.define<IMSCustomMessage>("IMSCustomMessage", "IMSMessage");
    registry.define<IMSEventMessage>("IMSEventMessage", "IMSMessage");
}

const std::map<std::string, std::string>& IMSMessageFactory::messageClassMap() {
    static const std::map<std::string, std::string> table{
        {"text/plain", "IMSTextMessage"},     {"text/xml", "IMSTextMessage"},     {"image/xml", "IMSPictureMessage"},
        {"img/xml", "IMSPictureMessage"},     {"audio/xml", "IMSAudioMessage"},   {"file/xml", "IMSFileMessage"},
        {"article/xml", "IMSArticleMessage"}, {"box/xml", "IMSBoxMessage"},       {"ntf/json", "IMSSystemMessage"},
        {"event/json", "IMSSystemMessage"},   {"ctl/json", "IMSCustomMessage"},   {"docsync/json", "IMSCustomMessage"},
        {"tel/json", "IMSCustomMessage"},     {"folder/xml", "IMSFolderMessage"}, {"stream/xml", "IMSStreamMessage"},
        {"rich/xml", "IMSRichMessage"},       {"link/xml", "IMSLinkMessage"},     {"video/xml", "IMSVideoMessage"},
    };
    return table;
}

bool IMSMessageFactory::receiversInclude(const std::string& receivers, std::uint64_t userId) {
    const std::string id = std::to_string(userId);
    for (std::size_t at = receivers.find(id); at != std::string::npos; at = receivers.find(id, at + 1)) {
        const bool before = at > 0 && isDigit(receivers[at - 1]);
        const bool after = at + id.size() < receivers.size() && isDigit(receivers[at + id.size()]);
        if (!before && !after) return true;
    }
    return false;
}

std::shared_ptr<IMSMessage> IMSMessageFactory::messageWithContent(const std::string& content) {
    std::uint64_t userId = 0;
    if (auto manager = IMSManager::currentManager()) {
        if (auto configuration = manager->currentConfiguration()) userId = configuration->uid();
    }
    return messageWithContent(content, userId);
}

std::shared_ptr<IMSMessage> IMSMessageFactory::messageWithContent(const std::string& content, std::uint64_t userId) {
    if (content.empty()) return nullptr;
    const IMSContentHeader header = IMSMessage::headerFromContent(content);
    auto value = [&header](const char* name) {
        auto found = header.find(name);
        return found == header.end() ? std::string() : found->second;
    };
    const std::string receivers = value("Content-Receivers");
    if (!receivers.empty() && !receiversInclude(receivers, userId)) return nullptr;
    const std::string contentType = value("Content-Type");
    if (contentType == "remote/xml") return nullptr;

    std::string className;
    const auto& table = messageClassMap();
    if (auto entry = table.find(contentType); entry != table.end()) {
        className = entry->second;
    } else {
        std::string platforms = value("Support-Platform");
        std::transform(platforms.begin(), platforms.end(), platforms.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!platforms.empty() && platforms.find("ios") == std::string::npos) return nullptr;
        if (contentType.empty()) {
            auto message = std::make_shared<IMSSystemMessage>();
            (void)message->parseHeader(header, content, content);
            return message;
        }
        className = "IMSUnknownMessage";
    }
    // A kind whose class is not registered yet yields nothing.
    ensureIMSMessageClassesRegistered();
    auto message = plat::ClassRegistry::shared().createAs<IMSMessage>(className);
    if (!message) return nullptr;
    if (!message->parseHeader(header, IMSMessage::bodyFromContent(content), content)) return nullptr;
    return message;
}
