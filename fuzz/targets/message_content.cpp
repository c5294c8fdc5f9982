// Message content texts: the factory makes a message of its kind or nothing,
// the split answers the text after the first empty line as the body, and the
// character-reference decoder never grows a text that holds no reference.
#include <string>

#include "FuzzSupport.h"
#include "IMSDK/src/Conversation/Message/IMSMessage.h"
#include "IMSDK/src/Conversation/Message/IMSMessageFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(fuzz::text(data, size));
    auto message = IMSMessageFactory::messageWithContent(input, 1001);
    if (message && message->content().empty()) fuzz::broken("a message without content");
    const std::size_t end = input.find("\r\n\r\n");
    const std::string body = IMSMessage::bodyFromContent(input);
    if (end != std::string::npos && body != input.substr(end + 4)) fuzz::broken("the body is not the rest of the text");
    if (end == std::string::npos && (!body.empty() || !IMSMessage::headerFromContent(input).empty())) {
        fuzz::broken("a text without an empty line has a header or a body");
    }
    const std::string decoded = stringByDecodingHTMLEntities(input);
    if (decoded.size() > input.size()) fuzz::broken("decoding made the text longer");
    if (input.find('&') == std::string::npos && decoded != input) fuzz::broken("a text without references changed");
    return 0;
}
