// DNS optimisation end to end: requests marked by the serializer (or whose
// host is listed) are rewritten by the interceptor to the address a local
// DNS responder gave, with the host name in the host header fields; answers
// are cached for their time-to-live; the secondary resolver answers when the
// primary is closed; what must not be rewritten is left alone.

#include <gtest/gtest.h>

#include "InterceptorFixture.h"
#include "MUPFoundationNetworking/MUPDNSRequestSerializer.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "MUPFoundationNetworking/MUPURLProtocol.h"
#include "plat/Clock.h"
#include "plat/JSONRequestSerializer.h"
#include "plat/URLProtocol.h"
#include "support/RunLoopPump.h"

namespace {

using mupnet::test::closedUdpPort;
using mupnet::test::cnameAnswer;
using mupnet::test::DnsResponder;
using mupnet::test::InterceptorTest;

void expectRewrittenFor(const plat::test::RecordedRequest& request, const std::string& host) {
    EXPECT_EQ(request.header("Host"), host);
    EXPECT_EQ(request.header("FiddlerHost"), host);
    EXPECT_EQ(request.header("KXPHost"), host);
}

class DNSOptimizationTest : public InterceptorTest {};

TEST_F(DNSOptimizationTest, MarkedManagerRequestGoesToTheResolvedAddressAndIsCachedForItsTTL) {
    plat::test::VirtualClockScope clock;
    auto& responder = useResponder(cnameAnswer());
    auto manager = MUPHttpRequestOperationManager::init();

    auto get = [&] {
        int done = 0;
        std::optional<plat::Error> failure;
        manager->GET(
            url("svc.test"), plat::Value(), [&](const auto&, const plat::Value&) { ++done; },
            [&](const auto&, const plat::Error& e) {
                failure = e;
                ++done;
            });
        EXPECT_TRUE(plat::test::runUntil([&] { return done > 0; }, 20));
        EXPECT_FALSE(failure) << (failure ? failure->description() : "");
    };

    get();
    ASSERT_EQ(server_.requestCount(), 1u);
    auto first = *server_.lastRequest();
    expectRewrittenFor(first, "svc.test");
    EXPECT_EQ(first.header("Kxp_dns_optimize"), "enable");
    EXPECT_EQ(first.remoteAddress, "127.0.0.1");
    EXPECT_EQ(responder.queries(), std::vector<std::string>{"svc.test"});

    plat::Clock::advance(1.5);  // within the TTL of 2 s: the cached answer serves
    get();
    EXPECT_EQ(server_.requestCount(), 2u);
    EXPECT_EQ(responder.queryCount(), 1u);

    plat::Clock::advance(1.0);  // past the TTL: asked again, once
    get();
    get();
    EXPECT_EQ(server_.requestCount(), 4u);
    expectRewrittenFor(*server_.lastRequest(), "svc.test");
    EXPECT_EQ(responder.queryCount(), 2u);
}

TEST_F(DNSOptimizationTest, SecondaryResolverAnswersWhenThePrimaryIsClosed) {
    DnsResponder secondary(cnameAnswer());
    MUPDNSResolverSettings::setPrimaryServer("127.0.0.1:" + std::to_string(closedUdpPort()));
    MUPDNSResolverSettings::setSecondaryServer(secondary.server());

    plat::Error error;
    ASSERT_TRUE(load(marked(url("svc.test")), &error)) << error.description();
    expectRewrittenFor(*server_.lastRequest(), "svc.test");
    EXPECT_EQ(secondary.queryCount(), 1u);
}

TEST_F(DNSOptimizationTest, RedirectOfARewrittenRequestNamesItsOwnHost) {
    // The host is listed (no marker header), so only the list decides about
    // the redirect's request.
    auto& responder = useResponder(cnameAnswer());
    MUPDNSOptimizer::addDNSOptimizeURL("svc.test");
    server_.redirect("/same", "/x");
    server_.redirect("/other", url("localhost"));

    ASSERT_TRUE(load(plat::URLRequest(url("svc.test", "/same"))));
    auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/x");
    expectRewrittenFor(requests[1], "svc.test");  // by name again, from the cache
    EXPECT_EQ(responder.queries(), std::vector<std::string>{"svc.test"});

    server_.clearRequests();
    ASSERT_TRUE(load(plat::URLRequest(url("svc.test", "/other"))));
    requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The host fields of the first host never go to the second.
    EXPECT_EQ(requests[1].header("Host"), "localhost:" + std::to_string(server_.port()));
    EXPECT_FALSE(requests[1].hasHeader("FiddlerHost"));
    EXPECT_FALSE(requests[1].hasHeader("KXPHost"));
    EXPECT_EQ(responder.queryCount(), 1u);
}

TEST_F(DNSOptimizationTest, WhatIsRewrittenAndWhatIsNot) {
    struct Case {
        const char* name;
        std::string host;    // of the URL
        bool mark;           // marker header set
        bool listed;         // host on the list of hosts to optimise
        bool switchOff;      // global switch disables optimisation
        bool privateAnswer;  // the responder answers private addresses only
        bool rewritten;
    };
    const Case cases[] = {
        {"marked", "localhost", true, false, false, false, true},
        {"unmarked", "localhost", false, false, false, false, false},
        {"listed, unmarked", "localhost", false, true, false, false, true},
        {"marked, switch off", "localhost", true, false, true, false, false},
        {"listed, switch off", "localhost", false, true, true, false, false},
        {"IPv4 host", "127.0.0.1", true, true, false, false, false},
        {"private answer only", "localhost", true, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MUPDNSOptimizer::resetForTesting();
        MUPDNSManager::sharedInstance().cache()->removeAllObjects();
        server_.clearRequests();
        std::vector<std::string> answer = {"--a", "127.0.0.1"};
        if (c.privateAnswer) answer = {"--a", "10.0.0.1", "--a", "192.168.0.1"};
        auto& responder = useResponder(answer);
        if (c.listed) MUPDNSOptimizer::addDNSOptimizeURL(c.host);
        MUPDNSOptimizer::setGlobalDisableDNSOptimize(c.switchOff);

        plat::URLRequest request = c.mark ? marked(url(c.host)) : plat::URLRequest(url(c.host));
        plat::Error error;
        ASSERT_TRUE(load(request, &error)) << error.description();
        ASSERT_EQ(server_.requestCount(), 1u);
        auto seen = *server_.lastRequest();
        if (c.rewritten) {
            expectRewrittenFor(seen, c.host);
        } else {
            EXPECT_EQ(seen.header("Host"), c.host + ":" + std::to_string(server_.port()));
            EXPECT_FALSE(seen.hasHeader("FiddlerHost"));
            EXPECT_FALSE(seen.hasHeader("KXPHost"));
        }
        bool asked = c.rewritten || c.privateAnswer;
        EXPECT_EQ(responder.queryCount(), asked ? 1u : 0u);
    }
}

TEST_F(DNSOptimizationTest, HttpsIsNeverMarkedTakenOverOrRewritten) {
    for (const char* text : {"https://svc.test/x", "HTTPS://svc.test/x"}) {
        plat::URLRequest request(text);
        EXPECT_FALSE(MUPDNSOptimizer::canOptimizeDNS(request)) << text;
        EXPECT_FALSE(MUPURLProtocol::canInitWithRequest(request)) << text;
        auto serializer = MUPDNSRequestSerializer::serializerWithSerializer(plat::JSONRequestSerializer::serializer());
        auto built = serializer->requestWithMethod("GET", text, plat::Value(), nullptr);
        EXPECT_FALSE(built.valueForHTTPHeaderField("Kxp_dns_optimize")) << text;
        plat::Error error;
        auto immediate = MUPDNSRequestSerializer::requestBySerializingRequest(request, &error);
        ASSERT_TRUE(immediate);
        EXPECT_EQ(immediate->url(), text);
    }
}

TEST_F(DNSOptimizationTest, RewriteReplacesTheHostComponentOnly) {
    // A short host also occurs in the scheme, the user, the path and the query.
    MUPDNSManager::sharedInstance().setIpAddress(MUPHostEntity::hostEntifyWithIpAddress({"203.0.113.7"}, 60), "t");
    MUPDNSManager::sharedInstance().setIpAddress(MUPHostEntity::hostEntifyWithIpAddress({"203.0.113.8"}, 60), "http");
    struct {
        std::string in;
        std::string out;
        std::string host;
    } cases[] = {
        {"http://t:pw@t:8080/t/t?t=t#t", "http://t:pw@203.0.113.7:8080/t/t?t=t#t", "t"},
        {"http://http/http", "http://203.0.113.8/http", "http"},
    };
    for (const auto& c : cases) {
        plat::URLRequest request(c.in);
        request.setValueForHTTPHeaderField(std::string("kept"), "X-Other");
        plat::Error error;
        ASSERT_TRUE(MUPDNSOptimizer::redirectHostWithRequset(request, &error)) << error.description();
        EXPECT_EQ(request.url(), c.out);
        EXPECT_EQ(request.valueForHTTPHeaderField("Host"), c.host);
        EXPECT_EQ(request.valueForHTTPHeaderField("FiddlerHost"), c.host);
        EXPECT_EQ(request.valueForHTTPHeaderField("KXPHost"), c.host);
        EXPECT_EQ(request.valueForHTTPHeaderField("X-Other"), "kept");
    }
}

TEST_F(DNSOptimizationTest, RewriteFailuresLeaveTheRequestAlone) {
    useResponder({"--a", "10.9.9.9"});
    MUPDNSResolverSettings::setSecondaryServer("127.0.0.1:" + std::to_string(closedUdpPort()));
    struct {
        std::string url;
        long code;
        const char* description;
    } cases[] = {
        {"file:///tmp/a", MUPDNSOptimizer::ErrorHostEmpty, "host内容为空"},
        {"", MUPDNSOptimizer::ErrorHostEmpty, "host内容为空"},
        {"http://svc.test/x", MUPDNSOptimizer::ErrorNoAddress, "DNS优化失败"},
    };
    for (const auto& c : cases) {
        plat::URLRequest request(c.url);
        plat::Error error;
        EXPECT_FALSE(MUPDNSOptimizer::redirectHostWithRequset(request, &error)) << c.url;
        EXPECT_EQ(error.domain(), "com.qj.MUPDNSOptimizerErrorDomain");
        EXPECT_EQ(error.code(), c.code) << c.url;
        EXPECT_EQ(error.localizedDescription(), c.description);
        EXPECT_EQ(request.url(), c.url);
        EXPECT_FALSE(request.valueForHTTPHeaderField("Host"));
    }
    // The immediate form hands back the unrewritten copy with the error.
    plat::Error error;
    auto copy = MUPDNSRequestSerializer::requestBySerializingRequest(plat::URLRequest("http://svc.test/x"), &error);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->url(), "http://svc.test/x");
    EXPECT_EQ(error.code(), MUPDNSOptimizer::ErrorNoAddress);
    EXPECT_FALSE(MUPDNSRequestSerializer::requestBySerializingRequest(std::nullopt, &error));
}

TEST_F(DNSOptimizationTest, ImmediateRewriteMarksTheCopy) {
    auto& responder = useResponder(cnameAnswer());
    plat::Error error;
    auto copy = MUPDNSRequestSerializer::requestBySerializingRequest(plat::URLRequest(url("svc.test")), &error);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->url(), url("127.0.0.1"));
    EXPECT_EQ(copy->valueForHTTPHeaderField("Kxp_dns_optimize"), "enable");
    EXPECT_EQ(copy->valueForHTTPHeaderField("Host"), "svc.test");
    EXPECT_EQ(responder.queryCount(), 1u);
    EXPECT_EQ(MUPDNSOptimizer::getIPsAddressWithDomain("svc.test"),
              (std::vector<std::string>{"127.0.0.2", "127.0.0.1"}));  // from the cache
    EXPECT_EQ(responder.queryCount(), 1u);
    EXPECT_FALSE(MUPDNSOptimizer::getIPsAddressWithDomain("  "));
}

TEST_F(DNSOptimizationTest, SerializerMarksOnlyWhatMayBeOptimised) {
    auto serializer = MUPDNSRequestSerializer::serializerWithSerializer(plat::JSONRequestSerializer::serializer());
    auto markerOf = [&](const std::string& text) {
        return serializer->requestWithMethod("GET", text, plat::Value(), nullptr)
            .valueForHTTPHeaderField("Kxp_dns_optimize");
    };
    EXPECT_EQ(markerOf("http://svc.test/a"), "enable");
    EXPECT_EQ(markerOf("HTTP://svc.test/a"), "enable");
    EXPECT_FALSE(markerOf("http://10.1.2.3/a"));
    EXPECT_FALSE(markerOf("http://[::1]/a"));

    auto copy = std::static_pointer_cast<MUPDNSRequestSerializer>(serializer->copy());
    serializer->setDisableDNSOptimize(true);
    EXPECT_FALSE(markerOf("http://svc.test/a"));
    EXPECT_FALSE(copy->disableDNSOptimize());
    serializer->setDisableDNSOptimize(false);

    MUPDNSRequestSerializer::setGlobalDisableDNSOptimize(true);
    EXPECT_TRUE(MUPDNSRequestSerializer::isGlobalDisableDNSOptimize());
    EXPECT_FALSE(markerOf("http://svc.test/a"));
    MUPDNSRequestSerializer::setGlobalDisableDNSOptimize(false);

    // Archive: the wrapped serializer travels, the switch does not.
    serializer->setDisableDNSOptimize(true);
    auto decoded = MUPDNSRequestSerializer::initWithCoder(serializer->encodeWithCoder());
    EXPECT_EQ(decoded->serializer(), serializer->serializer());
    EXPECT_FALSE(decoded->disableDNSOptimize());
}

TEST_F(DNSOptimizationTest, MarkedWhileOnIsNotRewrittenOnceSwitchedOff) {
    auto& responder = useResponder(cnameAnswer());
    auto serializer = MUPDNSRequestSerializer::serializerWithSerializer(plat::JSONRequestSerializer::serializer());
    auto request = serializer->requestWithMethod("GET", url("localhost"), plat::Value(), nullptr);
    ASSERT_EQ(request.valueForHTTPHeaderField("Kxp_dns_optimize"), "enable");
    MUPDNSOptimizer::setGlobalDisableDNSOptimize(true);
    ASSERT_TRUE(load(request));
    EXPECT_FALSE(server_.lastRequest()->hasHeader("FiddlerHost"));
    EXPECT_EQ(responder.queryCount(), 0u);
}

TEST_F(DNSOptimizationTest, HostList) {
    EXPECT_FALSE(MUPDNSOptimizer::isInWhiteList("svc.test"));
    EXPECT_FALSE(MUPDNSOptimizer::isInWhiteList(""));
    MUPDNSRequestSerializer::addDNSOptimizeURL("10.1.2.3");
    MUPDNSRequestSerializer::addDNSOptimizeURL("");
    EXPECT_TRUE(MUPDNSOptimizer::whiteList().empty());
    MUPDNSRequestSerializer::addDNSOptimizeURL("svc.test");
    EXPECT_TRUE(MUPDNSOptimizer::isInWhiteList("svc.test"));
    EXPECT_FALSE(MUPDNSOptimizer::isInWhiteList("other.test"));
    MUPDNSRequestSerializer::removeDNSOptimizeURL("svc.test");
    EXPECT_FALSE(MUPDNSOptimizer::isInWhiteList("svc.test"));
}

TEST_F(DNSOptimizationTest, SwitchRegistersTheInterceptorEitherWay) {
    auto registered = [] {
        for (const auto& c : plat::URLProtocolRegistry::classes()) {
            if (c.name == MUPURLProtocol::kClassName) return true;
        }
        return false;
    };
    MUPDNSOptimizer::unregisterURLProtocol();
    EXPECT_FALSE(registered());
    MUPDNSOptimizer::setGlobalDisableDNSOptimize(true);
    EXPECT_TRUE(registered());
    MUPDNSOptimizer::unregisterURLProtocol();
    MUPDNSOptimizer::setGlobalDisableDNSOptimize(false);
    EXPECT_TRUE(registered());
}

}  // namespace
