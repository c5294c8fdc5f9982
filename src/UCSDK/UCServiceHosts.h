#pragma once
// The hosts of the application's configured services: the only places the
// user's credentials and organisation headers may go. The request signer
// adds "Authorization" (and the organisation headers) only to a request whose
// URL matches one of them; callers that ask for a MAC value directly get the
// empty text for any other URL.
//
// A URL matches a configured base when scheme, host and port are all equal
// (the port counted as the scheme's default when not written; host compared
// without case). Only "http" and "https" are accepted, and the scheme must be
// the one the base was configured with, so an https service is never signed
// for over plain http; a deployment that speaks plain http configures its
// bases with "http". Addresses are compared parsed, never as text prefixes.
//
// Sources, all merged:
//  - the selected user-centre environment's bases (UCEnvironment);
//  - every string property, at any depth, of the application's service
//    configuration ("service.json" beans) that is an absolute http(s) URL
//    (loadServiceConfiguration);
//  - bases other modules register (addServiceBaseURL), and the one base each
//    module keeps under its name (setOwnedServiceBaseURL: a switch replaces it).
//
// Thread safety: any thread; the lists are guarded by a lock.

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plat/URLRequest.h"
#include "plat/Value.h"

struct UCEnvironmentBases;

class UCServiceHosts {
public:
    static UCServiceHosts& shared();

    UCServiceHosts() = default;
    UCServiceHosts(const UCServiceHosts&) = delete;
    UCServiceHosts& operator=(const UCServiceHosts&) = delete;

    /// Adds a service base (a full URL with scheme); false when it is not an
    /// absolute http(s) URL with a host.
    bool addServiceBaseURL(std::string_view url);
    /// Sets the one base that `owner` (a module's name) keeps among the
    /// service hosts, replacing the owner's previous one; an empty (or
    /// unusable) URL removes it. False when a non-empty URL is not an absolute
    /// http(s) URL with a host.
    bool setOwnedServiceBaseURL(const std::string& owner, std::string_view url);
    /// Adds every absolute http(s) URL found among the string values of
    /// `properties` (dictionaries and arrays walked at any depth); answers how
    /// many were added.
    std::size_t addServiceBasesFromProperties(const plat::Value& properties);
    /// Reads the application's service configuration ("service.json").
    std::size_t loadServiceConfiguration();
    /// The bases of the selected user-centre environment (replacing the last).
    void setEnvironmentBases(const UCEnvironmentBases& bases);
    /// Forgets the registered, owned and configured bases (not the environment's).
    void removeAllServiceBases();

    /// Whether `url` is on a configured service host.
    bool isServiceURL(std::string_view url) const;
    bool isServiceRequest(const plat::URLRequest& request) const { return isServiceURL(request.url()); }

private:
    struct Origin {
        std::string scheme;
        std::string host;
        int port = 0;
        bool operator==(const Origin&) const = default;
    };
    static bool originOf(std::string_view url, Origin& origin);

    mutable std::mutex mutex_;
    std::vector<Origin> configured_;
    std::vector<Origin> environment_;
    std::map<std::string, Origin> owned_;
};
