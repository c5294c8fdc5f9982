#pragma once
// How the peers of a manager's requests are trusted. Certificate chains and
// host names are always verified; a policy may only add trust, in the form of
// a CA file (a deployment's own CA, or a test's loopback CA).

#include <memory>
#include <string>

namespace plat {

class SecurityPolicy {
public:
    static std::shared_ptr<SecurityPolicy> defaultPolicy() { return std::make_shared<SecurityPolicy>(); }

    /// PEM file of CA certificates trusted besides the system's; empty for none.
    const std::string& additionalTrustedCAFile() const { return caFile_; }
    void setAdditionalTrustedCAFile(std::string path) { caFile_ = std::move(path); }

private:
    std::string caFile_;
};

}  // namespace plat
