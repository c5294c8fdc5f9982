#include "plat/URLProtocol.h"

#include <algorithm>

#include "plat/HTTPURLProtocol.h"

namespace plat {

URLProtocol::URLProtocol(URLRequest request, std::shared_ptr<URLProtocolClient> client)
    : request_(std::move(request)), client_(client) {}

std::shared_ptr<URLProtocolClient> URLProtocol::client() const { return client_.lock(); }

Value URLProtocol::propertyForKey(const std::string& key, const URLRequest& request) {
    return request.propertyForKey(key);
}

void URLProtocol::setPropertyForKey(Value value, const std::string& key, URLRequest& request) {
    request.setPropertyForKey(std::move(value), key);
}

void URLProtocol::removePropertyForKey(const std::string& key, URLRequest& request) {
    request.removePropertyForKey(key);
}

namespace {
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::vector<URLProtocolClass>& registry() {
    static std::vector<URLProtocolClass> list;
    return list;
}
}  // namespace

bool URLProtocolRegistry::registerClass(URLProtocolClass protocolClass) {
    if (protocolClass.name.empty() || !protocolClass.canInitWithRequest || !protocolClass.make) return false;
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& list = registry();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.name == protocolClass.name; }),
               list.end());
    list.insert(list.begin(), std::move(protocolClass));
    return true;
}

void URLProtocolRegistry::unregisterClass(const std::string& name) {
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& list = registry();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.name == name; }), list.end());
}

std::vector<URLProtocolClass> URLProtocolRegistry::classes() {
    std::lock_guard<std::mutex> lock(registryMutex());
    return registry();
}

std::optional<URLProtocolClass> URLProtocolRegistry::classForRequest(const URLRequest& request,
                                                                     const std::vector<URLProtocolClass>& preferred) {
    for (const auto& c : preferred) {
        if (c.canInitWithRequest(request)) return c;
    }
    for (const auto& c : classes()) {
        if (c.canInitWithRequest(request)) return c;
    }
    auto builtin = HTTPURLProtocol::protocolClass();
    if (builtin.canInitWithRequest(request)) return builtin;
    return std::nullopt;
}

}  // namespace plat
