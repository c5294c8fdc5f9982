#include "IMSDK/src/Conversation/Message/IMSTextMessage.h"

#include <charconv>
#include <vector>

#include "IMSDK/src/IMEnvironment/IMSettings.h"
#include "IMSDK/src/Manager/IMMessageDispatcher.h"
#include "LanguageResource/LRLanguageManager.h"
#include "plat/Json.h"
#include "MUISmiley/MUISmileyManager.h"

namespace {

std::string attribute(xmlNodePtr element, const char* name) {
    xmlChar* value = xmlGetProp(element, BAD_CAST name);
    if (!value) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool hasAttribute(xmlNodePtr element, const char* name) { return xmlHasProp(element, BAD_CAST name) != nullptr; }

xmlNodePtr firstElementNamed(xmlNodePtr node, const char* name) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcmp(node->name, BAD_CAST name) == 0) return node;
        if (xmlNodePtr found = firstElementNamed(node->children, name)) return found;
    }
    return nullptr;
}

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const std::size_t start = text.find_first_not_of(blanks);
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(blanks);
    return text.substr(start, end - start + 1);
}

std::vector<std::pair<std::string, std::string>> stylePieces(xmlNodePtr element) {
    std::vector<std::pair<std::string, std::string>> pieces;
    const std::string style = IMSBoxMessage::trimString(attribute(element, "style"));
    std::size_t start = 0;
    while (start <= style.size()) {
        std::size_t end = style.find(';', start);
        if (end == std::string::npos) end = style.size();
        const std::string piece = style.substr(start, end - start);
        const std::size_t colon = piece.find(':');
        if (colon != std::string::npos && piece.find(':', colon + 1) == std::string::npos) {
            pieces.emplace_back(IMSBoxMessage::trimString(piece.substr(0, colon)),
                                IMSBoxMessage::trimString(piece.substr(colon + 1)));
        }
        start = end + 1;
    }
    return pieces;
}

// Formats `body` when the header carries "Support-Languages" and a JSON
// "Language-Resource": answers the text with the defaults, and later hands
// the text in the user's language to `update` (on the main queue, at most once).
std::optional<std::string> formatLanguage(const IMSContentHeader& header, const std::string& body,
                                          std::function<void(const std::string&)> update) {
    auto languages = header.find("Support-Languages");
    auto resources = header.find("Language-Resource");
    if (languages == header.end() || resources == header.end()) return std::nullopt;
    auto parsed = plat::Json::parse(resources->second);
    if (!parsed || !parsed->isDictionary()) return std::nullopt;
    LRResources defaults;
    for (const auto& [id, value] : parsed->asDictionary()) {
        if (value.isString()) {
            defaults[id] = value.asString();
        } else if (value.isInteger() || value.isDouble()) {
            defaults[id] = plat::Json::write(value, plat::JsonWriteOptions{.fragmentsAllowed = true}).valueOr("");
        }
    }
    return LRLanguageManager::sharedInstance()->formatContent(body, languages->second, defaults, std::move(update));
}

// The completion of a language formatting: sets the text of a message that
// is still alive and announces it as updated.
template <class Message>
std::function<void(const std::string&)> languageUpdate(std::weak_ptr<plat::Object> message, bool emoticons) {
    return [weak = std::move(message), emoticons](const std::string& text) {
        auto alive = std::dynamic_pointer_cast<Message>(weak.lock());
        if (!alive) return;
        alive->setText(emoticons ? MUISmileyManager::encodeRichText(text) : text);
        if (auto dispatcher = alive->dispatcher()) dispatcher->postMessageUpdated(alive);
    };
}

}  // namespace

MUPXMLLimits IMSMessageXMLLimits() {
    MUPXMLLimits limits;
    const plat::Value document = IMSettings::document();
    if (!document.isDictionary()) return limits;
    const plat::Value& entry = document.asDictionary().get("xml_limits");
    if (!entry.isDictionary()) return limits;
    if (std::int64_t bytes = entry.asDictionary().get("max_bytes").asInt(); bytes > 0) limits.maxBytes = bytes;
    if (std::int64_t depth = entry.asDictionary().get("max_depth").asInt(); depth > 0) limits.maxDepth = depth;
    return limits;
}

bool IMSIsUserMentioned(const std::string& atIds, std::uint64_t userId) {
    std::string_view rest(atIds);
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = trimmed(rest.substr(0, comma), " \t\r\n");
        std::uint64_t id = 0;
        auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), id);
        if (!item.empty() && error == std::errc() && end == item.data() + item.size() && id == userId) return true;
        if (comma == std::string_view::npos) return false;
        rest.remove_prefix(comma + 1);
    }
}

// Text ------------------------------------------------------------------------------

std::shared_ptr<IMSTextMessage> IMSTextMessage::messageWithText(const std::string& text, const std::string& atIds) {
    if (text.empty()) return nullptr;
    auto message = std::make_shared<IMSTextMessage>();
    message->setText(text);
    message->setAtIds(atIds);
    const std::string body = MUISmileyManager::decodeRichText(text).value_or(text);
    message->setContent(message->encodexmlText(body));
    message->setIsRead(true);
    message->setStatus(1);
    return message;
}

std::string IMSTextMessage::encodexmlText(const std::string& body) const {
    IMSContentHeader header{{"Content-Type", "text/plain"}};
    const std::string mentions = atIds();
    if (!mentions.empty()) header["Content-At"] = mentions;
    return contentWithHeader(header, body);
}

bool IMSTextMessage::parseHeader(const IMSContentHeader& header, const std::string& body, const std::string& content) {
    if (body.empty()) return false;
    text_ = MUISmileyManager::encodeRichText(body);
    setContent(content);
    setMessageType(1);
    if (auto formatted = formatLanguage(header, body, languageUpdate<IMSTextMessage>(weak_from_this(), true))) {
        text_ = MUISmileyManager::encodeRichText(*formatted);
    }
    return IMSMessage::parseHeader(header, body, content);
}

// Box -------------------------------------------------------------------------------

std::shared_ptr<IMSBoxMessage> IMSBoxMessage::messageWithText(const std::string& markup) {
    if (markup.empty()) return nullptr;
    auto message = std::make_shared<IMSBoxMessage>();
    message->setText(markup);
    message->setContent(encodexmlText(markup));
    message->setIsRead(true);
    message->setStatus(1);
    return message;
}

std::string IMSBoxMessage::trimString(const std::string& text) { return std::string(trimmed(text, " \t\r\n\v\f;")); }

bool IMSBoxMessage::searchStyleKey(const std::string& key, const std::string& value, xmlNodePtr element) {
    for (const auto& [name, given] : stylePieces(element)) {
        if (name == key && given == value) return true;
    }
    return false;
}

std::int64_t IMSBoxMessage::searchDisplayTypeInElement(xmlNodePtr element) {
    for (const auto& [name, value] : stylePieces(element)) {
        if (name != "display") continue;
        if (value == "table-cell") return 1;
        if (value == "table-block") return 2;
        return 0;
    }
    return 0;
}

bool IMSBoxMessage::parseHeader(const IMSContentHeader& header, const std::string& body, const std::string& content) {
    MUPXMLDocument doc = MUPXMLReader::read(body, IMSMessageXMLLimits());
    if (!doc) return false;
    text_ = body;
    setContent(content);
    setMessageType(11);
    if (auto formatted = formatLanguage(header, body, languageUpdate<IMSBoxMessage>(weak_from_this(), false))) {
        text_ = *formatted;
    }
    if (xmlNodePtr box = firstElementNamed(xmlDocGetRootElement(doc.get()), "box")) {
        setReplaceId(attribute(box, "data-replaceid"));
        if (hasAttribute(box, "data-replacetime") && attribute(box, "data-replacetime") == "false")
            setReplaceTime(false);
        canForward_ = attribute(box, "data-forward") == "enable";
        isAutoWidth_ = searchStyleKey("width", "auto", box);
        displayType_ = searchDisplayTypeInElement(box);
    }
    return IMSMessage::parseHeader(header, body, content);
}

// Stream ----------------------------------------------------------------------------

bool IMSStreamMessage::parseHeader(const IMSContentHeader& header, const std::string& body,
                                   const std::string& content) {
    MUPXMLDocument doc = MUPXMLReader::read(body, IMSMessageXMLLimits());
    if (!doc) return false;
    xmlNodePtr root = xmlDocGetRootElement(doc.get());
    const std::string closeReason = attribute(root, "close_reason");
    const std::string action = attribute(root, "action");
    xmlNodePtr first = nullptr;
    bool folder = false;
    for (const char* name : {"file", "folder"}) {
        for (xmlNodePtr child = root->children; child && !first; child = child->next) {
            if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST name) == 0) first = child;
        }
        if (first) break;
        folder = true;
    }
    if (!first || closeReason != "1" || action != "recver_close") return false;
    setContent(content);
    setMessageType(13);
    fileName_ = attribute(first, "name");
    isFile_ = !folder;
    return IMSMessage::parseHeader(header, body, content);
}
