#pragma once
// The one REST request manager that every data-access object shares, made on
// first use: at most 6 requests at once, the JSON content types plus
// "text/plain" and "text/html" accepted, the data layer's response-error
// conversion as error handler, and as request serializer the bind-argument
// serializer around the DNS-rewriting serializer around the JSON request
// serializer (parameters of GET, HEAD and DELETE in the query, others as a
// JSON body; no cookies).
//
// Thread safety: both accessors may be called from any thread.

#include <memory>
#include <optional>
#include <string>

#include "MUPFoundationNetworking/MUPBindArgumentHTTPRequestSerializer.h"
#include "MUPFoundationNetworking/MUPRestRequestOperationManager.h"

class TDWRestManager {
public:
    static constexpr int kMaxConcurrentRequests = 6;

    TDWRestManager() = delete;

    static std::shared_ptr<MUPRestRequestOperationManager> sharedManager();
    static std::shared_ptr<MUPBindArgumentHTTPRequestSerializer> bindSerializer();

    /// The template bound to the arguments by the shared binder (placeholders
    /// only; nullopt for a blank template).
    static std::optional<std::string> bind(const std::string& URLTemplate, const plat::Value& arguments);
};
