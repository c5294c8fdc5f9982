#pragma once
// Messages without attachments: text (kind 1), box markup (kind 11) and
// receiver-closed transfer streams (kind 13).

#include "IMSDK/src/Conversation/Message/IMSMessage.h"

#include "MUPFoundationUtils/MUPXMLReader.h"

// The reader limits for message bodies, from "xml_limits" in the engine
// settings ("max_bytes", "max_depth"), 64 KiB and 32 when missing.
MUPXMLLimits IMSMessageXMLLimits();

// Whether `userId` is one of the whole items of a "Content-At" value (split
// at ",", blanks trimmed, compared as decimal ids).
bool IMSIsUserMentioned(const std::string& atIds, std::uint64_t userId);

class IMSTextMessage : public IMSMessage {
public:
    IMSTextMessage() { setMessageType(1); }
    std::string className() const override { return "IMSTextMessage"; }
    std::shared_ptr<IMSMessage> newOfSameClass() const override { return std::make_shared<IMSTextMessage>(); }

    static std::shared_ptr<IMSTextMessage> messageWithText(const std::string& text) {
        return messageWithText(text, "");
    }
    // Nothing for an empty text. Emoticon tips become codes in the body; `text`
    // keeps the typed form.
    static std::shared_ptr<IMSTextMessage> messageWithText(const std::string& text, const std::string& atIds);
    std::string encodexmlText(const std::string& body) const;
    static std::string contentWithHeader(const IMSContentHeader& header, const std::string& body) {
        return buildContent(header, body);
    }
    bool parseHeader(const IMSContentHeader& header, const std::string& body, const std::string& content) override;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

class IMSBoxMessage : public IMSMessage {
public:
    IMSBoxMessage() { setMessageType(11); }
    std::string className() const override { return "IMSBoxMessage"; }
    std::shared_ptr<IMSMessage> newOfSameClass() const override { return std::make_shared<IMSBoxMessage>(); }

    static std::shared_ptr<IMSBoxMessage> messageWithText(const std::string& markup);
    static std::string encodexmlText(const std::string& markup) { return "Content-Type:box/xml\r\n\r\n" + markup; }
    static bool searchStyleKey(const std::string& key, const std::string& value, xmlNodePtr element);
    static std::int64_t searchDisplayTypeInElement(xmlNodePtr element);
    // Trims white space, line breaks and ";" at both ends.
    static std::string trimString(const std::string& text);
    bool parseHeader(const IMSContentHeader& header, const std::string& body, const std::string& content) override;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    bool canForward() const { return canForward_; }
    bool isAutoWidth() const { return isAutoWidth_; }
    std::int64_t displayType() const { return displayType_; }

private:
    std::string text_;
    bool canForward_ = false;
    bool isAutoWidth_ = false;
    std::int64_t displayType_ = 0;
};

class IMSStreamMessage : public IMSMessage {
public:
    IMSStreamMessage() { setMessageType(13); }
    std::string className() const override { return "IMSStreamMessage"; }
    std::shared_ptr<IMSMessage> newOfSameClass() const override { return std::make_shared<IMSStreamMessage>(); }
    bool parseHeader(const IMSContentHeader& header, const std::string& body, const std::string& content) override;

    const std::string& fileName() const { return fileName_; }
    bool isFile() const { return isFile_; }

private:
    std::string fileName_;
    bool isFile_ = true;
};
