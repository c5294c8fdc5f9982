// DNS look-ups against a python responder on 127.0.0.1: message reading,
// CNAME answers, TTLs, private-address filtering, id checks, retransmission,
// and the address cache with its time-to-live on the virtual clock.

#include <gtest/gtest.h>

#include "DnsResponder.h"
#include "MUPFoundationNetworking/MUPDNSManager.h"
#include "MUPFoundationNetworking/MUPDNSPacket.h"
#include "MUPFoundationNetworking/MUPDNSResolverSettings.h"
#include "MUPFoundationNetworking/MUPHostEntity.h"
#include "MUPFoundationNetworking/MUPNSLookup.h"
#include "MUPFoundationNetworking/MUPResolveUtil.h"
#include "plat/Clock.h"
#include "plat/Exception.h"
#include "support/RunLoopPump.h"

namespace {

using mupnet::test::closedUdpPort;
using mupnet::test::DnsResponder;
using Addresses = std::vector<std::string>;

class DNSResolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        MUPDNSResolverSettings::reset();
        MUPDNSManager::sharedInstance().cache()->removeAllObjects();
    }
    void TearDown() override { MUPDNSResolverSettings::reset(); }
};

TEST(DNSPacketTest, HostNamesThatCanBeAskedFor) {
    struct Case {
        std::string host;
        bool ok;
    } cases[] = {
        {"svc.test", true},
        {"svc.test.", true},
        {"a", true},
        {"", false},
        {".", false},
        {"a..b", false},
        {".a", false},
        {"with space.test", false},
        {std::string(63, 'x') + ".test", true},
        {std::string(64, 'x') + ".test", false},
        {std::string(60, 'a') + "." + std::string(60, 'b') + "." + std::string(60, 'c') + "." + std::string(70, 'd'),
         false},
    };
    for (const auto& c : cases) EXPECT_EQ(MUPDNSPacket::labelsForHost(c.host).has_value(), c.ok) << c.host;
}

TEST(DNSPacketTest, QueryLayout) {
    auto query = MUPDNSPacket::queryForHost("Svc.test", 0xBEEF);
    ASSERT_TRUE(query);
    const plat::Data expected = {0xBE, 0xEF, 0x01, 0x00, 0,   1,   0,   0,   0, 0, 0, 0, 3,
                                 'S',  'v',  'c',  4,    't', 'e', 's', 't', 0, 0, 1, 0, 1};
    EXPECT_EQ(*query, expected);
}

TEST(DNSPacketTest, RefusesAnswersToOtherQueriesAndSurvivesLoops) {
    auto query = *MUPDNSPacket::queryForHost("svc.test", 7);
    plat::Data answer = query;
    answer[2] = 0x81;  // response, recursion desired
    answer[3] = 0x80;
    answer[7] = 1;  // one answer record ...
    // ... whose owner name points at itself.
    std::size_t self = answer.size();
    plat::Data loop = {static_cast<std::uint8_t>(0xC0 | (self >> 8)),
                       static_cast<std::uint8_t>(self & 0xFF),
                       0,
                       1,
                       0,
                       1,
                       0,
                       0,
                       0,
                       60,
                       0,
                       4,
                       1,
                       2,
                       3,
                       4};
    answer.insert(answer.end(), loop.begin(), loop.end());

    auto parsed = MUPDNSPacket::parseAnswer(answer.data(), answer.size(), 7, "svc.test");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->answers.empty());
    EXPECT_FALSE(MUPDNSPacket::parseAnswer(answer.data(), answer.size(), 8, "svc.test"));
    EXPECT_FALSE(MUPDNSPacket::parseAnswer(answer.data(), answer.size(), 7, "other.test"));
    EXPECT_FALSE(MUPDNSPacket::parseAnswer(query.data(), query.size(), 7, "svc.test"));  // not a response
    EXPECT_FALSE(MUPDNSPacket::parseAnswer(answer.data(), 11, 7, "svc.test"));
}

struct ResolveCase {
    const char* name;
    std::vector<std::string> responder;
    Addresses expected;  // empty: no entity
    double expire;
};

class ResolveTableTest : public DNSResolveTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ResolveTableTest, AnswersOfTheResponder) {
    const auto& c = GetParam();
    DnsResponder responder(c.responder);
    auto entity = MUPResolveUtil::resolveHost("svc.test", responder.server());
    if (c.expected.empty()) {
        EXPECT_FALSE(entity);
    } else {
        ASSERT_TRUE(entity);
        EXPECT_EQ(entity->addresses(), c.expected);
        EXPECT_EQ(entity->expire(), c.expire);
        EXPECT_EQ(entity->batterIP(), c.expected.back());
    }
    EXPECT_EQ(responder.queries(), Addresses{"svc.test"});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ResolveTableTest,
    ::testing::Values(
        ResolveCase{"CnameThenTwoA",
                    {"--cname", "alias.test", "--a", "127.0.0.2", "--a", "127.0.0.1", "--ttl", "2"},
                    {"127.0.0.2", "127.0.0.1"},
                    2},
        ResolveCase{"OneA", {"--a", "127.0.0.7", "--ttl", "300"}, {"127.0.0.7"}, 300},
        ResolveCase{"PrivateOnly",
                    {"--a", "10.1.2.3", "--a", "172.16.0.1", "--a", "172.31.255.254", "--a", "192.168.1.1"},
                    {},
                    0},
        ResolveCase{"PrivateLeftOut",
                    {"--a", "10.0.0.1", "--a", "127.0.0.5", "--a", "172.32.0.1"},
                    {"127.0.0.5", "172.32.0.1"},
                    60},
        ResolveCase{"TtlZero", {"--a", "127.0.0.1", "--ttl", "0"}, {}, 0},
        ResolveCase{"NoSuchName", {"--a", "127.0.0.1", "--mode", "nxdomain"}, {}, 0},
        ResolveCase{"NoRecords", {}, {}, 0},
        ResolveCase{"ForgedIdIgnored", {"--a", "127.0.0.1", "--mode", "wrong-id-first"}, {"127.0.0.1"}, 60},
        ResolveCase{"GarbageIgnored", {"--a", "127.0.0.1", "--mode", "garbage"}, {"127.0.0.1"}, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DNSResolveTest, AsksAgainAfterTheRetransmissionInterval) {
    MUPDNSResolverSettings::setRetransmissionInterval(0.2);
    DnsResponder responder({"--a", "127.0.0.1", "--mode", "drop-first"});
    auto entity = MUPResolveUtil::resolveHost("svc.test", responder.server());
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->addresses(), Addresses{"127.0.0.1"});
    EXPECT_EQ(responder.queryCount(), 2u);
}

TEST_F(DNSResolveTest, ClosedPortAndBadServerTextsGiveNothing) {
    EXPECT_FALSE(MUPResolveUtil::resolveHost("svc.test", "127.0.0.1:" + std::to_string(closedUdpPort())));
    for (const char* server : {"", "not-an-address", "127.0.0.1:0", "127.0.0.1:70000", "::1"}) {
        EXPECT_FALSE(MUPDNSResolverSettings::endpointForServer(server)) << server;
    }
    auto endpoint = MUPDNSResolverSettings::endpointForServer("8.8.4.4");
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(endpoint->port, 53);
}

TEST_F(DNSResolveTest, LookupFillsTheSharedCache) {
    DnsResponder responder({"--a", "127.0.0.3", "--a", "127.0.0.4", "--ttl", "30"});
    auto lookup = MUPNSLookup::initWithDNSServer(responder.server());
    EXPECT_EQ(lookup->getIPAddressWithDomain("svc.test"), "127.0.0.4");
    auto cached = MUPDNSManager::sharedInstance().ipAddressWithHost("svc.test");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->addresses(), (Addresses{"127.0.0.3", "127.0.0.4"}));
    EXPECT_EQ(lookup->getIPsAddressWithDomain("svc.test"), (Addresses{"127.0.0.3", "127.0.0.4"}));
    EXPECT_FALSE(lookup->getIPAddressWithDomain("missing..test"));
}

TEST_F(DNSResolveTest, LookupWithoutServerAsksThePrimary) {
    DnsResponder responder({"--a", "127.0.0.6"});
    MUPDNSResolverSettings::setPrimaryServer(responder.server());
    EXPECT_EQ(MUPNSLookup().getIPAddressWithDomain("svc.test"), "127.0.0.6");
}

TEST_F(DNSResolveTest, EntityLivesForItsTimeToLive) {
    plat::test::VirtualClockScope clock;
    auto entity = MUPHostEntity::hostEntifyWithIpAddress({"127.0.0.1"}, 60);
    MUPDNSManager::sharedInstance().setIpAddress(entity, "svc.test");
    MUPDNSManager::sharedInstance().setIpAddress(entity, "");
    MUPDNSManager::sharedInstance().setIpAddress(nullptr, "other.test");
    plat::Clock::advance(60);
    EXPECT_TRUE(entity->isValid());  // equal still counts
    EXPECT_EQ(MUPDNSManager::sharedInstance().ipAddressWithHost("svc.test"), entity);
    plat::Clock::advance(0.001);
    EXPECT_FALSE(entity->isValid());
    EXPECT_FALSE(MUPDNSManager::sharedInstance().ipAddressWithHost("svc.test"));
    EXPECT_EQ(MUPDNSManager::sharedInstance().cache()->count(), 0u);  // dropped, not only hidden
}

TEST_F(DNSResolveTest, EntityFacts) {
    EXPECT_THROW(MUPHostEntity::init(), plat::Exception);
    EXPECT_FALSE(MUPHostEntity::hostEntifyWithIpAddress({}, 10)->batterIP());
    auto keeper = MUPPrivateTimeKeeper::init();
    keeper->stopKeeper();
    EXPECT_EQ(keeper->timeElapsed(), 0);
}

TEST_F(DNSResolveTest, TimeKeeperFormats) {
    plat::test::VirtualClockScope clock;
    auto keeper = MUPPrivateTimeKeeper::init();
    plat::Clock::advance(1.5);
    struct {
        std::uint16_t format;
        double expected;
    } cases[] = {{0, 1.5}, {1, 1500}, {2, 1.5e6}, {3, 1.5e9}, {9, 1.5}};
    for (const auto& c : cases) {
        keeper->setConvertFormat(c.format);
        EXPECT_EQ(keeper->convertFormat(), c.format);
        EXPECT_NEAR(keeper->timeElapsed(), c.expected, c.expected * 1e-9) << c.format;
    }
}

}  // namespace
