#include <gtest/gtest.h>

#include "account-client/VEHDataTransferObject.h"
#include "account-client/VEHTokenObject.h"
#include "account-client/tests/AccountTestSupport.h"
#include "plat/Base64.h"
#include "plat/Clock.h"

using account_test::python;

namespace {

std::shared_ptr<VEHTokenObject> sampleToken() {
    auto token = std::make_shared<VEHTokenObject>();
    token->setClientID(7);
    token->setAccessToken("access+/=");
    token->setRefreshToken("refresh");
    token->setExpireIn(7200);
    token->setCreateTimestamp(static_cast<std::int64_t>(plat::Clock::now()));
    token->setUserID(12345);
    return token;
}

}  // namespace

TEST(ArchiveTest, TokenArchiveIsReadByPlistlibAndReadsBack) {
    auto token = sampleToken();
    const auto archive = token->archivedData();
    ASSERT_TRUE(archive);
    const std::string described = python(R"(
import plistlib, sys
a = plistlib.loads(sys.stdin.buffer.read())
objs = a['$objects']
root = objs[a['$top']['root']['CF$UID']]
cls = objs[root['$class']['CF$UID']]
keys = sorted(k for k in root if k != '$class')
def value(k):
    v = root[k]
    return objs[v['CF$UID']] if isinstance(v, dict) else v
print(a['$archiver'], cls['$classname'], ','.join(keys))
print(type(root['clientID']).__name__, type(root['expireIn']).__name__, type(root['createTimestamp']).__name__)
print(value('accessToken'), value('refreshToken'), value('userID'), root['clientID'], root['expireIn'])
)",
                                         *archive);
    EXPECT_EQ(described,
              "NSKeyedArchiver VEHTokenObject accessToken,clientID,createTimestamp,expireIn,refreshToken,userID\n"
              "int int int\n"
              "access+/= refresh 12345 7 7200\n");

    auto back = VEHTokenObject::unarchive(*archive);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->clientID(), 7);
    EXPECT_EQ(back->accessToken(), "access+/=");
    EXPECT_EQ(back->refreshToken(), "refresh");
    EXPECT_EQ(back->expireIn(), 7200);
    EXPECT_EQ(back->createTimestamp(), token->createTimestamp());
    EXPECT_EQ(back->userID(), 12345);
    EXPECT_FALSE(VEHUserObject::unarchive(*archive));  // another class
    EXPECT_FALSE(VEHTokenObject::unarchive("not an archive"));
}

TEST(ArchiveTest, BinaryArchivesOfAnEarlierReleaseRead) {
    // The platform's binary layout, written by plistlib; "refreshToken" is missing.
    const std::string binary = python(R"(
import plistlib, sys
UID = plistlib.UID
archive = {'$archiver': 'NSKeyedArchiver', '$version': 100000, '$top': {'root': UID(1)},
           '$objects': ['$null',
                        {'$class': UID(4), 'clientID': 9, 'accessToken': UID(2), 'expireIn': 60,
                         'createTimestamp': 1000, 'userID': UID(3)},
                        'old-access', 77,
                        {'$classname': 'VEHTokenObject', '$classes': ['VEHTokenObject', 'NSObject']}]}
sys.stdout.buffer.write(plistlib.dumps(archive, fmt=plistlib.FMT_BINARY))
)");
    ASSERT_EQ(binary.rfind("bplist00", 0), 0u);
    auto token = VEHTokenObject::unarchive(binary);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->clientID(), 9);
    EXPECT_EQ(token->accessToken(), "old-access");
    EXPECT_FALSE(token->refreshToken());
    EXPECT_EQ(token->expireIn(), 60);
    EXPECT_EQ(token->createTimestamp(), 1000);
    EXPECT_EQ(token->userID(), 77);

    // References out of range are refused, not followed.
    const std::string broken = python(R"(
import plistlib, sys
UID = plistlib.UID
archive = {'$archiver': 'NSKeyedArchiver', '$top': {'root': UID(1)},
           '$objects': ['$null', {'$class': UID(2), 'accessToken': UID(40)},
                        {'$classname': 'VEHTokenObject', '$classes': ['VEHTokenObject', 'NSObject']}]}
sys.stdout.buffer.write(plistlib.dumps(archive, fmt=plistlib.FMT_BINARY))
)");
    auto partial = VEHTokenObject::unarchive(broken);
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->accessToken());
}

TEST(ArchiveTest, ProfileArchiveKeepsEverythingButTheModifyFlag) {
    VEHUserObject user;
    user.setUserID(42);
    user.setAvatarObjectID(9000000000LL);
    user.setAvatarURL("https://cdn.example.invalid/a.png");
    user.setHasPassword(true);
    user.setUserName("learner");
    user.setEmail("l@example.invalid");
    user.setMobile("13800000000");
    user.setIdCard("");
    user.setSecurityMobile("138");
    user.setIsVerifyLoginEmail(true);
    user.setAccountList(plat::Value::array({plat::Value::dictionary({{"Type", 1}}), plat::Value("two")}));
    user.setIsCanModifyPwd(true);
    user.setStatusCode(5);

    const auto archive = user.archivedData();
    ASSERT_TRUE(archive);
    auto back = VEHUserObject::unarchive(*archive);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userID(), 42);
    EXPECT_EQ(back->avatarObjectID(), 9000000000LL);
    EXPECT_EQ(back->avatarURL(), user.avatarURL());
    EXPECT_TRUE(back->hasPassword());
    EXPECT_EQ(back->userName(), "learner");
    EXPECT_EQ(back->email(), user.email());
    EXPECT_EQ(back->mobile(), user.mobile());
    EXPECT_EQ(back->idCard(), "");
    EXPECT_FALSE(back->securityEmail());
    EXPECT_EQ(back->securityMobile(), "138");
    EXPECT_TRUE(back->isVerifyLoginEmail());
    EXPECT_FALSE(back->securityEmailIsVerify());
    EXPECT_EQ(back->accountList(), user.accountList());
    EXPECT_FALSE(back->isCanModifyPwd());
    EXPECT_EQ(back->statusCode(), 0);

    const std::string keys = python(R"(
import plistlib, sys
a = plistlib.loads(sys.stdin.buffer.read())
root = a['$objects'][1]
print(','.join(sorted(k for k in root if k != '$class')))
)",
                                    *archive);
    EXPECT_EQ(keys,
              "accountList,avatarObjectID,avatarURL,email,hasPassword,idCard,isVerifyLoginEmail,mobile,"
              "securityEmail,securityEmailIsVerify,securityMobile,userID,userName\n");
}
