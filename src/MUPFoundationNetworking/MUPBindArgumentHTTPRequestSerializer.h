#pragma once
// Binds "${name}" placeholders of URI templates such as
// "%@/activities/${activityId}/users?offset=${offset}&limit=${limit}" (the
// leading "%@" filled with the service's base by the caller) to arguments,
// and otherwise hands request building to the serializer it wraps.
//
// Binding rules, which callers rely on:
//  - values replace their placeholders in the path as they are (unencoded);
//  - a query value that is exactly a placeholder takes the value, and the
//    query is rebuilt from its pairs: sorted by key, keys and values
//    percent-encoded, pairs whose value stays unbound (or blank) dropped,
//    parameters without exactly one "=" dropped, a repeated key keeping its
//    last value;
//  - call arguments win over the process-wide global arguments;
//  - whatever placeholders remain in the path are removed by one greedy
//    match, from the first "${" to the last "}";
//  - one trailing "/" is removed before and after the query is appended;
//  - a blank template binds to nothing (nullopt).
//
// Thread safety: one binding at a time per serializer (its recursive lock);
// the global arguments have a lock of their own.

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "MUPFoundationNetworking/MUPWrappingRequestSerializer.h"
#include "plat/RecursiveLock.h"

/// The global-argument side of a binding serializer.
class MUPNetworkBindGlobalArgument {
public:
    virtual ~MUPNetworkBindGlobalArgument() = default;
    virtual void unBindAllGlobalArguments() = 0;
};

class MUPBindArgumentHTTPRequestSerializer : public MUPWrappingRequestSerializer, public MUPNetworkBindGlobalArgument {
public:
    static std::shared_ptr<MUPBindArgumentHTTPRequestSerializer> serializerWithSerializer(
        std::shared_ptr<plat::HTTPRequestSerializer> serializer);
    MUPBindArgumentHTTPRequestSerializer();

    std::string className() const override { return "MUPBindArgumentHTTPRequestSerializer"; }

    /// A fresh serializer wrapping the same serializer.
    std::shared_ptr<plat::HTTPRequestSerializer> copy() const override;

    /// Request building goes to the wrapped serializer unchanged; binding is
    /// this call: the bound URL text, or nullopt for a blank template.
    using MUPWrappingRequestSerializer::serializer;
    std::optional<std::string> serializer(const std::string& URLTemplate, const plat::Value& arguments);
    std::optional<std::string> handleURLString(const std::string& URLTemplate, const plat::Value& arguments);
    /// Step one of a binding: replaces the placeholders of the arguments in the
    /// path and in the query values (which must line up with `keys`).
    std::string replaceArguments(std::string URLTemplate, const plat::Value& arguments,
                                 const std::vector<std::string>& keys, std::vector<std::string>& values) const;
    /// Step two: removes what remains unbound and appends the rebuilt query.
    std::optional<std::string> groupURIWithURL(std::string URLText, const std::vector<std::string>& keys,
                                               const std::vector<std::string>& values) const;

    static std::string stringByDeleteLastSlashChar(const std::string& text);

    // Global arguments.
    static void bindGlobalArgument(const std::string& name, const plat::Value& value);
    static void bindGlobalArguments(const plat::Value& arguments);
    static void unBindGlobalArgument(const std::string& name);
    static void unBindGlobalArguments(const std::vector<std::string>& names);
    void unBindAllGlobalArguments() override;

private:
    plat::RecursiveLock lock_{"MUPBindArgumentHTTPRequestSerializer.lock"};
    const std::regex regularExpression_;
};
