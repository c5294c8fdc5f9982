#pragma once
// A host and a port. For the messaging server the host is an HTTP URL text
// without a path ("http://host"), of which the connection uses the host part.

#include <cstdint>
#include <memory>
#include <string>

#include "plat/Object.h"

class IMURL : public plat::Object {
public:
    static std::shared_ptr<IMURL> urlWithHost(std::string host, std::uint16_t port);
    /// Port 0.
    static std::shared_ptr<IMURL> urlWithHost(std::string host);

    std::string className() const override { return "IMURL"; }
    std::string description() const override;

    const std::string& host() const { return host_; }
    void setHost(std::string host) { host_ = std::move(host); }
    std::uint16_t port() const { return port_; }
    void setPort(std::uint16_t port) { port_ = port; }

private:
    std::string host_;
    std::uint16_t port_ = 0;
};
