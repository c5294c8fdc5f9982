#include "plat/MultipartFormData.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "plat/URLRequest.h"

namespace plat {

namespace {

// Quotes a name for a Content-Disposition parameter: no quote, CR or LF can
// end the parameter or the header line.
std::string quotedParameter(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "%22"; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            default: out.push_back(c);
        }
    }
    return out + "\"";
}

std::string lastPathComponent(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

class MultipartFormData::Stream final : public BodyStream {
public:
    Stream(std::vector<Part> parts, std::string tail) : parts_(std::move(parts)), tail_(std::move(tail)) {
        for (const auto& p : parts_) total_ += static_cast<std::int64_t>(p.head.size()) + p.length;
        total_ += static_cast<std::int64_t>(tail_.size());
    }

    std::optional<std::int64_t> length() const override { return total_; }

    Result<std::size_t> read(std::uint8_t* buffer, std::size_t capacity) override {
        std::size_t written = 0;
        while (written < capacity && index_ <= parts_.size()) {
            if (index_ == parts_.size()) {
                written += copyText(tail_, buffer + written, capacity - written);
                if (offset_ == tail_.size()) ++index_;
                break;
            }
            Part& part = parts_[index_];
            if (phase_ == 0) {
                written += copyText(part.head, buffer + written, capacity - written);
                if (offset_ == part.head.size()) {
                    phase_ = 1;
                    offset_ = 0;
                }
                continue;
            }
            if (part.data) {
                std::size_t n = std::min(capacity - written, part.data->size() - offset_);
                if (n) std::memcpy(buffer + written, part.data->data() + offset_, n);
                offset_ += n;
                written += n;
                if (offset_ < part.data->size()) break;
            } else {
                if (!current_) {
                    current_ = part.stream ? part.stream->clone() : nullptr;
                    if (!current_) return Error::make("plat.net.multipart", 1, "A part of the form cannot be read.");
                }
                auto r = current_->read(buffer + written, capacity - written);
                if (!r.ok()) return r.error();
                written += r.value();
                offset_ += r.value();
                if (r.value() != 0 && static_cast<std::int64_t>(offset_) < part.length) break;
                if (static_cast<std::int64_t>(offset_) != part.length) {
                    return Error::make("plat.net.multipart", 2,
                                       "A file of the form changed its length while it was sent.");
                }
                current_.reset();
            }
            ++index_;
            phase_ = 0;
            offset_ = 0;
        }
        return written;
    }

    bool rewind() override {
        index_ = 0;
        phase_ = 0;
        offset_ = 0;
        current_.reset();
        return true;
    }

    std::unique_ptr<BodyStream> clone() const override { return std::make_unique<Stream>(parts_, tail_); }

private:
    std::size_t copyText(const std::string& text, std::uint8_t* out, std::size_t capacity) {
        std::size_t n = std::min(capacity, text.size() - offset_);
        if (n) std::memcpy(out, text.data() + offset_, n);
        offset_ += n;
        return n;
    }

    std::vector<Part> parts_;
    std::string tail_;
    std::int64_t total_ = 0;
    std::size_t index_ = 0;
    int phase_ = 0;  // 0: head, 1: body
    std::size_t offset_ = 0;
    std::unique_ptr<BodyStream> current_;
};

MultipartFormData::MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) {}

std::string MultipartFormData::randomBoundary() {
    static thread_local std::mt19937 rng{std::random_device{}()};
    char buf[32];
    std::snprintf(buf, sizeof(buf), "Boundary+%08X%08X", static_cast<unsigned>(rng()), static_cast<unsigned>(rng()));
    return buf;
}

std::string MultipartFormData::mimeTypeForFileName(const std::string& fileName) {
    auto dot = fileName.find_last_of('.');
    if (dot == std::string::npos) return "application/octet-stream";
    std::string ext = fileName.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::pair<const char*, const char*> kTypes[] = {
        {"txt", "text/plain"},        {"html", "text/html"},      {"htm", "text/html"},
        {"json", "application/json"}, {"xml", "application/xml"}, {"png", "image/png"},
        {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},     {"gif", "image/gif"},
        {"webp", "image/webp"},       {"pdf", "application/pdf"}, {"zip", "application/zip"},
        {"mp3", "audio/mpeg"},        {"wav", "audio/wav"},       {"amr", "audio/amr"},
        {"mp4", "video/mp4"},         {"mov", "video/quicktime"}, {"gz", "application/gzip"},
        {"csv", "text/csv"},          {"css", "text/css"},        {"js", "application/javascript"},
    };
    for (const auto& [e, t] : kTypes)
        if (ext == e) return t;
    return "application/octet-stream";
}

void MultipartFormData::append(HTTPHeaderFields headers, std::optional<Data> data,
                               std::shared_ptr<const BodyStream> stream, std::int64_t length) {
    Part p;
    p.head = (parts_.empty() ? "--" : "\r\n--") + boundary_ + "\r\n";
    for (const auto& [k, v] : headers) {
        if (!isSafeHeaderField(k, v)) continue;
        p.head += k + ": " + v + "\r\n";
    }
    p.head += "\r\n";
    p.data = std::move(data);
    p.stream = std::move(stream);
    p.length = length;
    parts_.push_back(std::move(p));
}

bool MultipartFormData::appendPartWithFileURL(const std::string& path, const std::string& name, Error* error) {
    std::string fileName = lastPathComponent(path);
    return appendPartWithFileURL(path, name, fileName, mimeTypeForFileName(fileName), error);
}

bool MultipartFormData::appendPartWithFileURL(const std::string& path, const std::string& name,
                                              const std::string& fileName, const std::string& mimeType, Error* error) {
    auto stream = FileBodyStream::open(path);
    if (!stream.ok()) {
        if (error) *error = stream.error();
        return false;
    }
    std::int64_t length = *stream.value()->length();
    HTTPHeaderFields h;
    h["Content-Disposition"] = "form-data; name=" + quotedParameter(name) + "; filename=" + quotedParameter(fileName);
    h["Content-Type"] = mimeType;
    append(std::move(h), std::nullopt, std::shared_ptr<const BodyStream>(std::move(stream.value())), length);
    return true;
}

void MultipartFormData::appendPartWithInputStream(std::unique_ptr<BodyStream> stream, const std::string& name,
                                                  const std::string& fileName, std::int64_t length,
                                                  const std::string& mimeType) {
    HTTPHeaderFields h;
    h["Content-Disposition"] = "form-data; name=" + quotedParameter(name) + "; filename=" + quotedParameter(fileName);
    h["Content-Type"] = mimeType;
    append(std::move(h), std::nullopt, std::shared_ptr<const BodyStream>(std::move(stream)), length);
}

void MultipartFormData::appendPartWithFileData(const Data& data, const std::string& name, const std::string& fileName,
                                               const std::string& mimeType) {
    HTTPHeaderFields h;
    h["Content-Disposition"] = "form-data; name=" + quotedParameter(name) + "; filename=" + quotedParameter(fileName);
    h["Content-Type"] = mimeType;
    append(std::move(h), data, nullptr, static_cast<std::int64_t>(data.size()));
}

void MultipartFormData::appendPartWithFormData(const Data& data, const std::string& name) {
    HTTPHeaderFields h;
    h["Content-Disposition"] = "form-data; name=" + quotedParameter(name);
    append(std::move(h), data, nullptr, static_cast<std::int64_t>(data.size()));
}

void MultipartFormData::appendPartWithHeaders(const HTTPHeaderFields& headers, const Data& body) {
    append(headers, body, nullptr, static_cast<std::int64_t>(body.size()));
}

std::unique_ptr<BodyStream> MultipartFormData::makeStream() const {
    std::string tail = (parts_.empty() ? "--" : "\r\n--") + boundary_ + "--\r\n";
    return std::make_unique<Stream>(parts_, std::move(tail));
}

std::int64_t MultipartFormData::contentLength() const { return *makeStream()->length(); }

void MultipartFormData::applyToRequest(URLRequest& request) const {
    auto stream = makeStream();
    request.setValueForHTTPHeaderField("multipart/form-data; boundary=" + boundary_, "Content-Type");
    request.setValueForHTTPHeaderField(std::to_string(*stream->length()), "Content-Length");
    request.setHTTPBodyStream(std::move(stream));
}

}  // namespace plat
