#include "MUPFoundationNetworking/MUPNSLookup.h"

#include "MUPFoundationNetworking/MUPDNSManager.h"
#include "MUPFoundationNetworking/MUPDNSResolverSettings.h"
#include "MUPFoundationNetworking/MUPResolveUtil.h"

namespace {

std::shared_ptr<MUPHostEntity> lookUp(const std::string& server, const std::string& host) {
    std::string target = server.empty() ? MUPDNSResolverSettings::primaryServer() : server;
    auto entity = MUPResolveUtil::resolveHost(host, target);
    if (!entity || entity->addresses().empty()) return nullptr;
    MUPDNSManager::sharedInstance().setIpAddress(entity, host);
    return entity;
}

}  // namespace

std::shared_ptr<MUPNSLookup> MUPNSLookup::initWithDNSServer(std::string server) {
    return std::make_shared<MUPNSLookup>(std::move(server));
}

MUPNSLookup::MUPNSLookup(std::string server) : server_(std::move(server)) {}

std::string MUPNSLookup::dnsServerAddress() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return server_;
}

void MUPNSLookup::setDnsServerAddress(std::string server) {
    std::lock_guard<std::mutex> lock(mutex_);
    server_ = std::move(server);
}

std::optional<std::string> MUPNSLookup::getIPAddressWithDomain(const std::string& host) {
    auto entity = lookUp(dnsServerAddress(), host);
    if (!entity) return std::nullopt;
    return entity->batterIP();
}

std::optional<std::vector<std::string>> MUPNSLookup::getIPsAddressWithDomain(const std::string& host) {
    auto entity = lookUp(dnsServerAddress(), host);
    if (!entity) return std::nullopt;
    return entity->addresses();
}
