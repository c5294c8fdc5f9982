#include "MUPFoundationNetworking/MUPDNSResolverSettings.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <mutex>

namespace {

struct Settings {
    std::string primary = MUPDNSResolverSettings::kDefaultPrimaryServer;
    std::string secondary = MUPDNSResolverSettings::kDefaultSecondaryServer;
    std::uint16_t port = MUPDNSResolverSettings::kDefaultPort;
    double interval = MUPDNSResolverSettings::kDefaultRetransmissionInterval;
    int attempts = MUPDNSResolverSettings::kDefaultAttempts;
};

std::mutex& settingsMutex() {
    static std::mutex m;
    return m;
}

Settings& settings() {
    static Settings s;
    return s;
}

template <class T>
T read(T Settings::*field) {
    std::lock_guard<std::mutex> lock(settingsMutex());
    return settings().*field;
}

template <class T>
void write(T Settings::*field, T value) {
    std::lock_guard<std::mutex> lock(settingsMutex());
    settings().*field = std::move(value);
}

}  // namespace

std::string MUPDNSResolverSettings::primaryServer() { return read(&Settings::primary); }
void MUPDNSResolverSettings::setPrimaryServer(std::string server) { write(&Settings::primary, std::move(server)); }
std::string MUPDNSResolverSettings::secondaryServer() { return read(&Settings::secondary); }
void MUPDNSResolverSettings::setSecondaryServer(std::string server) { write(&Settings::secondary, std::move(server)); }
std::uint16_t MUPDNSResolverSettings::port() { return read(&Settings::port); }
void MUPDNSResolverSettings::setPort(std::uint16_t port) { write(&Settings::port, port); }
double MUPDNSResolverSettings::retransmissionInterval() { return read(&Settings::interval); }
void MUPDNSResolverSettings::setRetransmissionInterval(double seconds) {
    write(&Settings::interval, std::max(seconds, 0.01));
}
int MUPDNSResolverSettings::attempts() { return read(&Settings::attempts); }
void MUPDNSResolverSettings::setAttempts(int attempts) { write(&Settings::attempts, std::clamp(attempts, 1, 5)); }

void MUPDNSResolverSettings::reset() {
    std::lock_guard<std::mutex> lock(settingsMutex());
    settings() = Settings{};
}

std::optional<MUPDNSServerEndpoint> MUPDNSResolverSettings::endpointForServer(std::string_view server) {
    MUPDNSServerEndpoint endpoint;
    endpoint.port = port();
    std::string_view address = server;
    if (auto colon = server.rfind(':'); colon != std::string_view::npos) {
        address = server.substr(0, colon);
        std::string_view portText = server.substr(colon + 1);
        unsigned value = 0;
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        if (ec != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535) {
            return std::nullopt;
        }
        endpoint.port = static_cast<std::uint16_t>(value);
    }
    in_addr parsed{};
    std::string text(address);
    if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return std::nullopt;
    endpoint.address = std::move(text);
    return endpoint;
}
