#include "plat/FileURLProtocol.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "plat/StringUtils.h"
#include "plat/URL.h"
#include "plat/URLError.h"

namespace plat {

namespace {

// Codes of the platform's URL error domain for local files.
constexpr long kFileDoesNotExist = -1100;
constexpr long kFileIsDirectory = -1101;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

URLProtocolClass FileURLProtocol::protocolClass() {
    URLProtocolClass c;
    c.name = "plat.file";
    c.canInitWithRequest = [](const URLRequest& request) { return request.scheme() == "file"; };
    c.make = [](URLRequest request, std::shared_ptr<URLProtocolClient> client) -> std::shared_ptr<URLProtocol> {
        return std::make_shared<FileURLProtocol>(std::move(request), std::move(client));
    };
    return c;
}

std::string FileURLProtocol::mimeTypeForPath(std::string_view path) {
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return "application/octet-stream";
    }
    std::string extension = lowercase(path.substr(dot + 1));
    static const std::pair<const char*, const char*> kTypes[] = {
        {"html", "text/html"},
        {"htm", "text/html"},
        {"xhtml", "application/xhtml+xml"},
        {"js", "application/javascript"},
        {"mjs", "application/javascript"},
        {"css", "text/css"},
        {"json", "application/json"},
        {"txt", "text/plain"},
        {"xml", "text/xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"svg", "image/svg+xml"},
        {"webp", "image/webp"},
    };
    for (const auto& [ext, type] : kTypes) {
        if (extension == ext) return type;
    }
    return "application/octet-stream";
}

void FileURLProtocol::startLoading() {
    auto client = this->client();
    if (!client) return;
    const std::string& address = request().url();
    auto url = URL::URLWithString(address);
    auto host = url ? url->host() : std::nullopt;
    if (!url || !url->isFileURL() || (host && !equalsIgnoringCase(*host, "localhost"))) {
        client->protocolDidFailWithError(*this, makeURLError(URLErrorBadURL, address, "bad URL"));
        return;
    }
    std::string path = url->path();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        long code = errno == ENOENT || errno == ENOTDIR ? kFileDoesNotExist : URLErrorCannotOpenFile;
        client->protocolDidFailWithError(*this, makeURLError(code, address, "The file does not exist."));
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        client->protocolDidFailWithError(*this, makeURLError(kFileIsDirectory, address, "The file is a folder."));
        return;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        client->protocolDidFailWithError(*this,
                                         makeURLError(URLErrorCannotOpenFile, address, "The file cannot be read."));
        return;
    }
    std::string mime = mimeTypeForPath(path);
    client->protocolDidReceiveResponse(
        *this, std::make_shared<URLResponse>(address, mime, static_cast<std::int64_t>(info.st_size), ""),
        URLCacheStoragePolicy::NotAllowed);
    std::uint8_t buffer[64 * 1024];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get())) {
        client->protocolDidLoadData(*this, buffer, n);
    }
    if (std::ferror(file.get())) {
        client->protocolDidFailWithError(*this,
                                         makeURLError(URLErrorCannotOpenFile, address, "The file cannot be read."));
        return;
    }
    client->protocolDidFinishLoading(*this);
}

void FileURLProtocol::stopLoading() {}

}  // namespace plat
