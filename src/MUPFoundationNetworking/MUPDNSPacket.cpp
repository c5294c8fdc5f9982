#include "MUPFoundationNetworking/MUPDNSPacket.h"

#include <cctype>

namespace {

constexpr std::size_t kHeaderLength = 12;
constexpr int kMaxCompressionJumps = 32;

std::string lowered(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads big-endian numbers and names out of one message, never past its end.
class Reader {
public:
    Reader(const std::uint8_t* bytes, std::size_t length) : bytes_(bytes), length_(length) {}

    std::size_t offset() const { return offset_; }
    bool skip(std::size_t count) {
        if (length_ - offset_ < count) return false;
        offset_ += count;
        return true;
    }
    std::optional<std::uint16_t> u16() {
        if (length_ - offset_ < 2) return std::nullopt;
        auto v = static_cast<std::uint16_t>((bytes_[offset_] << 8) | bytes_[offset_ + 1]);
        offset_ += 2;
        return v;
    }
    std::optional<std::uint32_t> u32() {
        auto hi = u16();
        if (!hi) return std::nullopt;
        auto lo = u16();
        if (!lo) return std::nullopt;
        return (static_cast<std::uint32_t>(*hi) << 16) | *lo;
    }
    // A possibly compressed name starting at the current offset; the offset
    // moves past the name as it is written here (a pointer counts 2 bytes).
    std::optional<std::string> name() {
        auto result = nameAt(offset_, &offset_);
        return result;
    }
    // The same for a name starting at `at`, without moving the offset.
    std::optional<std::string> nameAt(std::size_t at, std::size_t* end) const {
        std::string out;
        std::size_t pos = at;
        bool jumped = false;
        int jumps = 0;
        while (true) {
            if (pos >= length_) return std::nullopt;
            std::uint8_t len = bytes_[pos];
            if ((len & 0xC0) == 0xC0) {
                if (pos + 1 >= length_ || ++jumps > kMaxCompressionJumps) return std::nullopt;
                std::size_t target = static_cast<std::size_t>(((len & 0x3F) << 8) | bytes_[pos + 1]);
                if (!jumped && end) *end = pos + 2;
                jumped = true;
                pos = target;
                continue;
            }
            if ((len & 0xC0) != 0) return std::nullopt;  // reserved label kinds
            if (len == 0) {
                if (!jumped && end) *end = pos + 1;
                break;
            }
            if (pos + 1 + len > length_) return std::nullopt;
            if (!out.empty()) out.push_back('.');
            out.append(reinterpret_cast<const char*>(bytes_ + pos + 1), len);
            if (out.size() > MUPDNSPacket::kMaxNameLength) return std::nullopt;
            pos += 1 + len;
        }
        return lowered(out);
    }

private:
    const std::uint8_t* bytes_;
    std::size_t length_;
    std::size_t offset_ = 0;
};

void put16(plat::Data& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

}  // namespace

std::optional<std::string> MUPDNSRecord::ipv4Address() const {
    if (type != kTypeA || recordClass != kClassIN || data.size() != 4) return std::nullopt;
    return std::to_string(data[0]) + "." + std::to_string(data[1]) + "." + std::to_string(data[2]) + "." +
           std::to_string(data[3]);
}

std::optional<std::vector<std::string>> MUPDNSPacket::labelsForHost(std::string_view host) {
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    if (host.empty() || host.size() > kMaxNameLength) return std::nullopt;
    std::vector<std::string> labels;
    std::size_t start = 0;
    while (start <= host.size()) {
        std::size_t dot = host.find('.', start);
        if (dot == std::string_view::npos) dot = host.size();
        std::string_view label = host.substr(start, dot - start);
        if (label.empty() || label.size() > kMaxLabelLength) return std::nullopt;
        for (unsigned char c : label) {
            if (c <= 0x20 || c == 0x7F) return std::nullopt;
        }
        labels.emplace_back(label);
        start = dot + 1;
    }
    return labels;
}

std::optional<plat::Data> MUPDNSPacket::queryForHost(std::string_view host, std::uint16_t id) {
    auto labels = labelsForHost(host);
    if (!labels) return std::nullopt;
    plat::Data out;
    out.reserve(kHeaderLength + host.size() + 6);
    put16(out, id);
    put16(out, 0x0100);  // standard query, recursion desired
    put16(out, 1);       // one question
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    for (const auto& label : *labels) {
        out.push_back(static_cast<std::uint8_t>(label.size()));
        out.insert(out.end(), label.begin(), label.end());
    }
    out.push_back(0);
    put16(out, MUPDNSRecord::kTypeA);
    put16(out, MUPDNSRecord::kClassIN);
    return out;
}

std::optional<MUPDNSAnswer> MUPDNSPacket::parseAnswer(const std::uint8_t* bytes, std::size_t length, std::uint16_t id,
                                                      std::string_view host) {
    if (!bytes || length < kHeaderLength) return std::nullopt;
    Reader reader(bytes, length);
    MUPDNSAnswer answer;
    answer.id = *reader.u16();
    std::uint16_t flags = *reader.u16();
    std::uint16_t questions = *reader.u16();
    std::uint16_t answers = *reader.u16();
    reader.skip(4);  // authority and additional counts: not read
    if (answer.id != id) return std::nullopt;
    if ((flags & 0x8000) == 0) return std::nullopt;        // not a response
    if (((flags >> 11) & 0x0F) != 0) return std::nullopt;  // not a standard query
    answer.truncated = (flags & 0x0200) != 0;
    answer.responseCode = static_cast<std::uint8_t>(flags & 0x000F);

    // The question must be ours.
    auto labels = labelsForHost(host);
    if (!labels || questions != 1) return std::nullopt;
    std::string asked;
    for (const auto& label : *labels) asked += (asked.empty() ? "" : ".") + label;
    auto qname = reader.name();
    auto qtype = reader.u16();
    auto qclass = reader.u16();
    if (!qname || !qtype || !qclass) return std::nullopt;
    if (*qname != lowered(asked) || *qtype != MUPDNSRecord::kTypeA || *qclass != MUPDNSRecord::kClassIN) {
        return std::nullopt;
    }

    for (std::uint16_t i = 0; i < answers; ++i) {
        MUPDNSRecord record;
        auto name = reader.name();
        auto type = reader.u16();
        auto recordClass = reader.u16();
        auto ttl = reader.u32();
        auto dataLength = reader.u16();
        if (!name || !type || !recordClass || !ttl || !dataLength) break;
        std::size_t dataStart = reader.offset();
        if (!reader.skip(*dataLength)) break;
        record.name = std::move(*name);
        record.type = *type;
        record.recordClass = *recordClass;
        record.ttl = *ttl;
        record.data.assign(bytes + dataStart, bytes + dataStart + *dataLength);
        if (record.type == MUPDNSRecord::kTypeCNAME) {
            std::size_t end = 0;
            auto target = reader.nameAt(dataStart, &end);
            if (!target || end > dataStart + *dataLength) break;
            record.target = std::move(*target);
        }
        answer.answers.push_back(std::move(record));
    }
    return answer;
}
