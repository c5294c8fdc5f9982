#include "IMSDK/src/IMEnvironment/IMURL.h"

#include "plat/Format.h"

std::shared_ptr<IMURL> IMURL::urlWithHost(std::string host, std::uint16_t port) {
    auto url = std::make_shared<IMURL>();
    url->host_ = std::move(host);
    url->port_ = port;
    return url;
}

std::shared_ptr<IMURL> IMURL::urlWithHost(std::string host) { return urlWithHost(std::move(host), 0); }

std::string IMURL::description() const { return plat::format("%@:%u", host_, static_cast<unsigned>(port_)); }
