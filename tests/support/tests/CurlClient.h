#pragma once

#include <string>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "support/RecordedRequest.h"

namespace plat::test {

/// What one libcurl transfer gave.
struct Fetched {
    CURLcode code = CURLE_OK;
    long status = 0;
    HeaderList headers{};  ///< header fields of the last answer
    std::string body{};    ///< bytes as received (no content decoding)

    std::string header(std::string_view name) const { return findHeader(headers, name).value_or(""); }
};

struct FetchOptions {
    std::string method = "GET";
    HeaderList headers{};
    std::string body{};
    bool followRedirects = false;
    std::string trustedCertificatePEM{};  ///< https: the only certificate trusted
};

/// A libcurl easy handle: transfers made through one client reuse its connection.
class CurlClient {
public:
    CurlClient() : easy_(curl_easy_init()) {}
    ~CurlClient() { curl_easy_cleanup(easy_); }
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    Fetched fetch(const std::string& url, const FetchOptions& options = {}) {
        Fetched result;
        curl_easy_reset(easy_);
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT, 60L);  // deadlock guard only
        if (options.method == "HEAD") {
            curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
        } else if (options.method != "GET") {
            curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, options.method.c_str());
        }
        if (!options.body.empty() || options.method == "POST" || options.method == "PUT") {
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, options.body.data());
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.body.size()));
        }
        curl_slist* headerList = nullptr;
        for (const auto& [name, value] : options.headers) {
            headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
        }
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList);
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
        if (!options.trustedCertificatePEM.empty()) {
            curl_blob blob{const_cast<char*>(options.trustedCertificatePEM.data()),
                           options.trustedCertificatePEM.size(), CURL_BLOB_COPY};
            curl_easy_setopt(easy_, CURLOPT_CAINFO_BLOB, &blob);
            curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        }
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlClient::onBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &result);
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlClient::onHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &result);
        result.code = curl_easy_perform(easy_);
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &result.status);
        curl_slist_free_all(headerList);
        return result;
    }

private:
    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        static_cast<Fetched*>(user)->body.append(data, size * count);
        return size * count;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* result = static_cast<Fetched*>(user);
        std::string line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.rfind("HTTP/", 0) == 0) {
            result->headers.clear();  // a new answer (after a redirect or 100 Continue)
        } else if (const auto colon = line.find(':'); colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            result->headers.emplace_back(line.substr(0, colon), value);
        }
        return size * count;
    }

    CURL* easy_;
};

}  // namespace plat::test
