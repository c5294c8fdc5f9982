#include "IMSDK/src/Conversation/Message/IMSMessage.h"

#include <charconv>
#include <typeinfo>

#include "IMSDK/src/Conversation/Message/IMSURI.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kHeaderEnd = "\r\n\r\n";

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

void ensureIMSMessageClassesRegistered() {
    static std::once_flag registered;
    std::call_once(registered, registerIMSMessageClasses);
}

// The class registry knows the message classes before any comparison by class.
IMSMessage::IMSMessage() : sender_(std::make_shared<IMSURI>()) { ensureIMSMessageClassesRegistered(); }

IMSContentHeader IMSMessage::headerFromContent(const std::string& content) {
    IMSContentHeader header;
    const std::size_t end = content.find(kHeaderEnd);
    if (end == std::string::npos) return header;
    std::string_view rest(content.data(), end);
    while (true) {
        const std::size_t lineEnd = rest.find(kLineBreak);
        std::string_view line = trimBlanks(rest.substr(0, lineEnd));
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            header[std::string(trimBlanks(line.substr(0, colon)))] = std::string(trimBlanks(line.substr(colon + 1)));
        }
        if (lineEnd == std::string_view::npos) break;
        rest.remove_prefix(lineEnd + kLineBreak.size());
    }
    return header;
}

std::string IMSMessage::bodyFromContent(const std::string& content) {
    const std::size_t end = content.find(kHeaderEnd);
    return end == std::string::npos ? std::string() : content.substr(end + kHeaderEnd.size());
}

std::string IMSMessage::buildContent(const IMSContentHeader& header, const std::string& body) {
    std::string content;
    for (const auto& [name, value] : header) {
        content.append(name).append(":").append(value).append(kLineBreak);
    }
    content.append(kLineBreak).append(body);
    return content;
}

bool IMSMessage::parseHeader(const IMSContentHeader& header, const std::string&, const std::string&) {
    header_ = header;
    return true;
}

std::shared_ptr<IMSMessage> IMSMessage::cloneMessage() const {
    auto clone = newOfSameClass();
    (void)clone->parseHeader(headerFromContent(content_), bodyFromContent(content_), content_);
    return clone;
}

bool IMSMessage::isEqual(const plat::Object& other) const {
    if (this == &other) return true;
    // The other must be of this message's class or a subclass of it.
    if (!other.isKindOf(className())) return false;
    const auto* message = dynamic_cast<const IMSMessage*>(&other);
    return message && message->conversationId() == conversationId() && message->dbId() == dbId();
}

std::size_t IMSMessage::hash() const {
    const std::string conversation = conversationId();
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(conversation.data(), conversation.data() + conversation.size(), number);
    if (error != std::errc() || end != conversation.data() + conversation.size()) number = 0;
    return static_cast<std::size_t>(dbId() ^ (number << 32));
}

bool IMSMessage::isEqualToMessage(const std::shared_ptr<IMSMessage>& other) const {
    if (!other) return false;
    if (other.get() == this) return true;
    if (other->className() != className() || other->conversationId() != conversationId()) return false;
    if (dbId() != 0 && other->dbId() != 0) return dbId() == other->dbId();
    return msgId() == other->msgId();
}

std::string IMSMessage::atIds() const {
    auto found = header_.find("Content-At");
    return found == header_.end() ? std::string() : found->second;
}

void IMSMessage::setAtIds(const std::string& ids) {
    if (ids.empty()) {
        header_.erase("Content-At");
    } else {
        header_["Content-At"] = ids;
    }
}

#define IMS_LOCKED_GETTER(type, name, field) \
    type IMSMessage::name() const {          \
        std::lock_guard lock(mutex_);        \
        return field;                        \
    }
#define IMS_LOCKED_SETTER(type, name, field) \
    void IMSMessage::name(type value) {      \
        std::lock_guard lock(mutex_);        \
        field = std::move(value);            \
    }

IMS_LOCKED_GETTER(std::string, conversationId, conversationId_)
IMS_LOCKED_GETTER(std::uint64_t, dbId, dbId_)
IMS_LOCKED_GETTER(std::int64_t, messageType, messageType_)
IMS_LOCKED_GETTER(std::string, messageKey, messageKey_)
IMS_LOCKED_GETTER(std::shared_ptr<plat::Object>, messageDbIdCache, messageDbIdCache_)
IMS_LOCKED_GETTER(std::shared_ptr<IMMessageDispatcher>, dispatcher, dispatcher_.lock())
IMS_LOCKED_GETTER(std::shared_ptr<plat::Object>, authSessionDic, authSessionDic_)
IMS_LOCKED_GETTER(std::shared_ptr<plat::Object>, authGroupSessionDic, authGroupSessionDic_)
IMS_LOCKED_SETTER(std::string, setConversationId, conversationId_)
IMS_LOCKED_SETTER(std::uint64_t, setDbId, dbId_)
IMS_LOCKED_SETTER(std::int64_t, setMessageType, messageType_)
IMS_LOCKED_SETTER(std::string, setMessageKey, messageKey_)
IMS_LOCKED_SETTER(std::shared_ptr<plat::Object>, setMessageDbIdCache, messageDbIdCache_)
IMS_LOCKED_SETTER(std::shared_ptr<plat::Object>, setAuthSessionDic, authSessionDic_)
IMS_LOCKED_SETTER(std::shared_ptr<plat::Object>, setAuthGroupSessionDic, authGroupSessionDic_)

#undef IMS_LOCKED_GETTER
#undef IMS_LOCKED_SETTER

void IMSMessage::setDispatcher(const std::shared_ptr<IMMessageDispatcher>& dispatcher) {
    std::lock_guard lock(mutex_);
    dispatcher_ = dispatcher;
}

// Character references ------------------------------------------------------------

namespace {

void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string stringByDecodingHTMLEntities(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    const std::size_t size = text.size();
    while (pos < size) {
        const std::size_t amp = text.find('&', pos);
        if (amp == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, amp - pos);
        pos = amp + 1;
        if (pos < size && text[pos] == '#') {
            ++pos;
            bool hex = false;
            if (pos < size && (text[pos] == 'x' || text[pos] == 'X')) {
                hex = true;
                ++pos;
            }
            // A number that overflows, or names no Unicode scalar value, is not decoded.
            std::uint64_t value = 0;
            bool overflow = false;
            const std::size_t digitsStart = pos;
            for (int digit; pos < size && (digit = digitValue(text[pos], hex)) >= 0; ++pos) {
                if (value > 0x10FFFF) overflow = true;
                if (!overflow) value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
            }
            const bool haveNumber = pos > digitsStart;
            if (haveNumber && pos < size && text[pos] == ';') {
                ++pos;
                const bool scalar = !overflow && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
                if (scalar) {
                    appendUtf8(out, static_cast<std::uint32_t>(value));
                    continue;
                }
            } else if (!haveNumber && pos < size && text[pos] == ';') {
                ++pos;  // a ";" directly after a failed number is copied with it
            }
            out.append(text, amp, pos - amp);
            continue;
        }
        const std::size_t semicolon = text.find(';', pos);
        if (semicolon == std::string::npos) {
            out.append(text, amp, std::string::npos);
            break;
        }
        const std::string_view name(text.data() + pos, semicolon - pos);
        pos = semicolon + 1;
        if (name == "amp") {
            out.push_back('&');
        } else if (name == "quot") {
            out.push_back('"');
        } else if (name == "lt") {
            out.push_back('<');
        } else if (name == "gt") {
            out.push_back('>');
        } else {
            out.append(text, amp, pos - amp);
        }
    }
    return out;
}
