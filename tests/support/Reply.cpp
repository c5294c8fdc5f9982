#include "support/Reply.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include "support/Gate.h"

namespace plat::test {

Reply Reply::text(std::string body, int status, std::string contentType) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

Reply Reply::json(std::string body, int status) { return text(std::move(body), status, "application/json"); }

Reply Reply::bytes(std::string body, std::string contentType) {
    return text(std::move(body), 200, std::move(contentType));
}

Reply Reply::empty(int status) {
    Reply reply;
    reply.status = status;
    return reply;
}

Reply Reply::redirect(std::string location, int status) {
    Reply reply = empty(status);
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

Reply Reply::dropConnection() {
    Reply reply;
    reply.drop = true;
    return reply;
}

Reply& Reply::withHeader(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

Reply& Reply::heldBy(std::shared_ptr<Gate> holdingGate) {
    gate = std::move(holdingGate);
    return *this;
}

Reply& Reply::delayedBy(std::chrono::milliseconds wait) {
    delay = wait;
    return *this;
}

Reply& Reply::gzipped() {
    gzip = true;
    return *this;
}

Reply& Reply::cutAfterBytes(std::size_t count) {
    cutAfter = count;
    return *this;
}

Reply& Reply::inPieces(std::vector<std::string> bodyPieces, bool chunked, std::chrono::milliseconds between) {
    pieces = std::move(bodyPieces);
    chunkedEncoding = chunked;
    pieceDelay = between;
    return *this;
}

std::string Reply::fullBody() const {
    if (pieces.empty()) return body;
    std::string joined;
    for (const auto& piece : pieces) joined += piece;
    return joined;
}

namespace {

struct ByteRange {
    std::size_t first = 0;
    std::size_t last = 0;  // inclusive
};

enum class RangeOutcome { Whole, Partial, Unsatisfiable };

bool parseNumber(std::string_view text, std::size_t& out) {
    if (text.empty()) return false;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Reads one "bytes=" range against a resource of `size` bytes.
RangeOutcome resolveRange(std::string_view header, std::size_t size, ByteRange& range) {
    header = trimmed(header);
    constexpr std::string_view unit = "bytes=";
    if (header.substr(0, unit.size()) != unit) return RangeOutcome::Whole;
    const std::string_view spec = trimmed(header.substr(unit.size()));
    if (spec.find(',') != std::string_view::npos) return RangeOutcome::Whole;
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos) return RangeOutcome::Whole;
    const std::string_view firstText = trimmed(spec.substr(0, dash));
    const std::string_view lastText = trimmed(spec.substr(dash + 1));

    if (firstText.empty()) {  // suffix range: the last n bytes
        std::size_t count = 0;
        if (!parseNumber(lastText, count)) return RangeOutcome::Whole;
        if (count == 0 || size == 0) return RangeOutcome::Unsatisfiable;
        range.first = count >= size ? 0 : size - count;
        range.last = size - 1;
        return RangeOutcome::Partial;
    }
    std::size_t first = 0;
    if (!parseNumber(firstText, first)) return RangeOutcome::Whole;
    std::size_t last = size == 0 ? 0 : size - 1;
    if (!lastText.empty()) {
        if (!parseNumber(lastText, last) || last < first) return RangeOutcome::Whole;
    }
    if (first >= size) return RangeOutcome::Unsatisfiable;
    range.first = first;
    range.last = std::min(last, size - 1);
    return RangeOutcome::Partial;
}

}  // namespace

Reply Resource::answer(const RecordedRequest& request, std::size_t answerIndex) const {
    std::string bytes = content;
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return Reply::text("No such file\n", 404);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t size = bytes.size();

    Reply reply;
    reply.contentType = contentType;
    reply.headers = headers;
    reply.headers.emplace_back("Accept-Ranges", "bytes");

    ByteRange range;
    const auto rangeHeader = request.header("Range");
    const RangeOutcome outcome =
        honourRange && request.hasHeader("Range") ? resolveRange(rangeHeader, size, range) : RangeOutcome::Whole;
    switch (outcome) {
        case RangeOutcome::Unsatisfiable:
            reply.status = 416;
            reply.contentType.clear();
            reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            return reply;
        case RangeOutcome::Partial:
            reply.status = 206;
            reply.body = bytes.substr(range.first, range.last - range.first + 1);
            reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                            std::to_string(range.last) + "/" + std::to_string(size));
            break;
        case RangeOutcome::Whole:
            reply.status = 200;
            reply.body = std::move(bytes);
            break;
    }
    if (cutAfter && answerIndex < cutAnswers) reply.cutAfter = cutAfter;
    return reply;
}

}  // namespace plat::test
