#include "MUPFoundationNetworking/MUPDNSRequestSerializer.h"

#include "MUPFoundationNetworking/MUPDNSOptimizer.h"
#include "plat/Object.h"

namespace {

// A serializer as a value of an archive: an object reference.
class SerializerBox final : public plat::Object {
public:
    explicit SerializerBox(std::shared_ptr<plat::HTTPRequestSerializer> s) : serializer(std::move(s)) {}
    std::string className() const override { return "MUPDNSRequestSerializer.serializer"; }
    std::shared_ptr<plat::HTTPRequestSerializer> serializer;
};

bool failed(const plat::Error* error) { return error && !error->domain().empty(); }

}  // namespace

void MUPDNSRequestSerializer::setGlobalDisableDNSOptimize(bool disable) {
    MUPDNSOptimizer::setGlobalDisableDNSOptimize(disable);
}
bool MUPDNSRequestSerializer::isGlobalDisableDNSOptimize() { return MUPDNSOptimizer::isGlobalDisableDNSOptimize(); }
void MUPDNSRequestSerializer::addDNSOptimizeURL(const std::string& host) { MUPDNSOptimizer::addDNSOptimizeURL(host); }
void MUPDNSRequestSerializer::removeDNSOptimizeURL(const std::string& host) {
    MUPDNSOptimizer::removeDNSOptimizeURL(host);
}

std::shared_ptr<MUPDNSRequestSerializer> MUPDNSRequestSerializer::serializerWithSerializer(
    std::shared_ptr<plat::HTTPRequestSerializer> serializer) {
    auto s = std::make_shared<MUPDNSRequestSerializer>();
    s->setSerializer(std::move(serializer));
    return s;
}

std::optional<plat::URLRequest> MUPDNSRequestSerializer::requestBySerializingRequest(
    const std::optional<plat::URLRequest>& request, plat::Error* error) {
    if (!request) return std::nullopt;
    if (MUPDNSOptimizer::isGlobalDisableDNSOptimize() || !MUPDNSOptimizer::canOptimizeDNS(*request)) return request;
    plat::URLRequest copy(*request);
    if (MUPDNSOptimizer::redirectHostWithRequset(copy, error))
        MUPDNSOptimizer::enableDNSOptimizeRequestWithRequest(copy);
    return copy;
}

plat::URLRequest MUPDNSRequestSerializer::marked(plat::URLRequest request) const {
    if (!MUPDNSOptimizer::isGlobalDisableDNSOptimize() && !disableDNSOptimize() &&
        MUPDNSOptimizer::canOptimizeDNS(request)) {
        MUPDNSOptimizer::enableDNSOptimizeRequestWithRequest(request);
    }
    return request;
}

plat::URLRequest MUPDNSRequestSerializer::requestWithMethod(const std::string& method, const std::string& URLString,
                                                            const plat::Value& parameters, plat::Error* error) {
    plat::Error own;
    plat::Error* sink = error ? error : &own;
    plat::URLRequest request = MUPWrappingRequestSerializer::requestWithMethod(method, URLString, parameters, sink);
    if (failed(sink)) return request;
    return marked(std::move(request));
}

plat::URLRequest MUPDNSRequestSerializer::requestBySerializingRequest(const plat::URLRequest& request,
                                                                      const plat::Value& parameters,
                                                                      plat::Error* error) {
    plat::Error own;
    plat::Error* sink = error ? error : &own;
    plat::URLRequest built = MUPWrappingRequestSerializer::requestBySerializingRequest(request, parameters, sink);
    if (failed(sink)) return built;
    return marked(std::move(built));
}

std::shared_ptr<plat::HTTPRequestSerializer> MUPDNSRequestSerializer::copy() const {
    auto c = serializerWithSerializer(serializer());
    c->setDisableDNSOptimize(disableDNSOptimize());
    return c;
}

plat::Dictionary MUPDNSRequestSerializer::encodeWithCoder() const {
    plat::Dictionary coder;
    if (serializer()) coder.set(kCodingKeySerializer, plat::Value(std::make_shared<SerializerBox>(serializer())));
    return coder;
}

std::shared_ptr<MUPDNSRequestSerializer> MUPDNSRequestSerializer::initWithCoder(const plat::Dictionary& coder) {
    std::shared_ptr<plat::HTTPRequestSerializer> wrapped;
    if (auto box = coder.get(kCodingKeySerializer).asObjectOf<SerializerBox>()) wrapped = box->serializer;
    return serializerWithSerializer(std::move(wrapped));
}
