#include "UCSDK/UCMacSigner.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "UCSDK/UCMacToken.h"
#include "plat/Base64.h"
#include "plat/Hmac.h"
#include "plat/Json.h"
#include "plat/SecureRandom.h"
#include "plat/URLComponents.h"

namespace {

constexpr std::string_view kNonceAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool safeInHeader(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '"' || c == '\\' || u < 0x20 || u == 0x7f;
    });
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool algorithmIsSha256(const std::string& algorithm) {
    std::string lower = algorithm;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.empty() || lower == UCMacToken::kDefaultMacAlgorithm || lower == "hmac-sha256" ||
           lower == "hmacsha256";
}

}  // namespace

std::optional<std::string> UCMacSigner::randomNonceSuffix() {
    // Rejection sampling keeps the 62 characters equally likely: bytes of 248
    // and above (248 = 4 * 62) are drawn again.
    std::string suffix;
    while (suffix.size() < kNonceRandomLength) {
        std::array<std::uint8_t, 16> bytes{};
        if (!plat::secureRandomFill(bytes)) return std::nullopt;
        for (std::uint8_t byte : bytes) {
            if (byte >= 248) continue;
            suffix += kNonceAlphabet[byte % kNonceAlphabet.size()];
            if (suffix.size() == kNonceRandomLength) break;
        }
    }
    return suffix;
}

std::optional<std::string> UCMacSigner::makeNonce(std::int64_t milliseconds) {
    auto suffix = randomNonceSuffix();
    if (!suffix) return std::nullopt;
    return std::to_string(milliseconds) + ":" + *suffix;
}

std::string UCMacSigner::requestURI(const plat::URLRequest& request) {
    auto parts = plat::URLComponents::componentsWithString(request.url());
    if (!parts) return "/";
    std::string uri = parts->percentEncodedPath().empty() ? "/" : parts->percentEncodedPath();
    if (const auto& query = parts->percentEncodedQuery()) uri += "?" + *query;
    return uri;
}

std::string UCMacSigner::requestHost(const plat::URLRequest& request) {
    if (auto header = request.valueForHTTPHeaderField("Host"); header && !header->empty()) return *header;
    auto parts = plat::URLComponents::componentsWithString(request.url());
    if (!parts || !parts->percentEncodedHost()) return {};
    std::string host = *parts->percentEncodedHost();
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    if (auto port = parts->port()) host += ":" + std::to_string(*port);
    return host;
}

std::optional<std::string> UCMacSigner::mac(const UCMacToken& token, std::string_view nonce, std::string_view method,
                                            std::string_view requestURI, std::string_view host) {
    if (!algorithmIsSha256(token.macAlgorithm())) return std::nullopt;
    plat::Hmac hmac(plat::DigestAlgorithm::SHA256, plat::ByteView(token.macKey()));
    const std::string methodText = upper(method);
    for (std::string_view field : {nonce, std::string_view(methodText), requestURI, host}) {
        hmac.update(plat::ByteView(field)).update(plat::ByteView(std::string_view("\n")));
    }
    return plat::base64Encode(hmac.finish());
}

std::optional<UCMacSigner::Signature> UCMacSigner::sign(const UCMacToken& token, const plat::URLRequest& request,
                                                        std::int64_t milliseconds) {
    if (!token.isUsable() || request.url().empty() || !safeInHeader(token.accessToken())) return std::nullopt;
    const std::string host = requestHost(request);
    if (host.empty() || !safeInHeader(host)) return std::nullopt;
    auto nonce = makeNonce(milliseconds);
    if (!nonce) return std::nullopt;
    Signature signature{token.accessToken(), std::move(*nonce), {}};
    const std::string method = request.HTTPMethod().empty() ? "GET" : request.HTTPMethod();
    auto value = mac(token, signature.nonce, method, requestURI(request), host);
    if (!value) return std::nullopt;
    signature.mac = std::move(*value);
    return signature;
}

std::string UCMacSigner::format(const Signature& signature, UCMacOutputStyle style) {
    if (style == UCMacOutputStyle::JSON) {
        plat::Dictionary object{{"id", signature.id}, {"nonce", signature.nonce}, {"mac", signature.mac}};
        return plat::Json::write(plat::Value(std::move(object))).valueOr(std::string());
    }
    return "MAC id=\"" + signature.id + "\",nonce=\"" + signature.nonce + "\",mac=\"" + signature.mac + "\"";
}
