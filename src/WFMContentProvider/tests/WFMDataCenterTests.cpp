#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MUPFoundationUtils/tests/LogCapture.h"
#include "WFMContentProvider/WFMDataCenter.h"
#include "WFMContentProvider/WFMDefaultKvDataProvider.h"
#include "WFMContentProvider/WFMDefaultListDataProvider.h"
#include "WFMContentProvider/WFMListCursor.h"
#include "WFMContentProvider/WFMListDataObserverProtocol.h"

namespace {

std::shared_ptr<WFMDefaultKvDataProvider> kvProvider(const std::string& name, std::vector<std::string> filters,
                                                     plat::Dictionary data = {}) {
    return WFMDefaultKvDataProvider::initWithName(name, std::move(filters), std::move(data));
}

std::shared_ptr<WFMDefaultListDataProvider> listProvider(const std::string& name, std::vector<std::string> filters) {
    return WFMDefaultListDataProvider::initWithName(name, std::move(filters),
                                                    WFMListCursor::initWithData(plat::Array{}));
}

class RecordingKvObserver : public WFMKvDataObserverProtocol {
public:
    void onChange(const std::shared_ptr<WFMKvDataProviderProtocol>& provider, const std::string& key,
                  const plat::Value& value) override {
        changes.push_back(provider->getProviderName() + ":" + key + "=" + value.asString());
        if (whileNotified) whileNotified();
    }
    std::vector<std::string> changes;
    std::function<void()> whileNotified;
};

TEST(WFMDataCenterTest, RegistersProvidersByNameAndFilterWithSeparateNameSpaces) {
    LogCapture log;
    WFMDataCenter center;
    auto first = kvProvider("user", {"base", "urls"});
    EXPECT_TRUE(center.addKvDataProvider(first));
    EXPECT_FALSE(center.addKvDataProvider(kvProvider("user", {"other"})));
    EXPECT_EQ(center.getKvProvider("user"), first);
    EXPECT_TRUE(center.queryKvProviderByFilter("other").empty());
    EXPECT_TRUE(center.addListDataProvider(listProvider("user", {})));
    EXPECT_FALSE(center.addListDataProvider(listProvider("user", {})));
    EXPECT_FALSE(center.addKvDataProvider(nullptr));
    EXPECT_FALSE(center.addKvDataProvider(std::make_shared<WFMDefaultKvDataProvider>(
        WFMDefaultKvDataProvider::Token{}, "", std::vector<std::string>{}, plat::Dictionary{})));

    auto second = kvProvider("config", {"urls"});
    auto alone = kvProvider("alone", {});
    EXPECT_TRUE(center.addKvDataProvider(second));
    EXPECT_TRUE(center.addKvDataProvider(alone));
    auto urls = center.queryKvProviderByFilter("urls");
    EXPECT_EQ(urls.size(), 2u);
    EXPECT_NE(std::find(urls.begin(), urls.end(), second), urls.end());
    EXPECT_EQ(center.getKvProvider("alone"), alone);
    EXPECT_TRUE(center.queryKvProviderByFilter("nobody").empty());
    EXPECT_TRUE(center.queryListProviderByFilter("nobody").empty());
    EXPECT_EQ(center.getListProvider("missing"), nullptr);

    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{"已存在同名的 kv 型观察着，名字不允许重复",
                                        "已存在同名的 list 型观察着，名字不允许重复", "名字或观察者不能为空"}));
}

TEST(WFMKvDataProviderTest, ObserversAreToldOfTheirKeysUntilRemoved) {
    LogCapture log;
    auto provider = kvProvider("p", {}, plat::Dictionary{{"a", "1"}});
    auto observer = std::make_shared<RecordingKvObserver>();
    EXPECT_TRUE(provider->addObserverWithKeys({"a", "b"}, observer));
    EXPECT_TRUE(provider->addObserver("a", observer));  // kept once
    provider->notifyChange("a", plat::Value("2"));
    provider->notifyChange(plat::Dictionary{{"b", "3"}, {"c", "4"}});
    provider->notifyChange("a", plat::Value(""));
    EXPECT_EQ(observer->changes, (std::vector<std::string>{"p:a=2", "p:b=3"}));
    EXPECT_EQ(provider->getString("a"), plat::Value("1"));  // notifying does not change the data

    EXPECT_TRUE(provider->removeObserver(observer));
    provider->notifyChange("a", plat::Value("5"));
    provider->notifyChange("b", plat::Value("6"));
    EXPECT_EQ(observer->changes.size(), 2u);

    EXPECT_FALSE(provider->addObserver("", observer));
    EXPECT_FALSE(provider->addObserver("a", nullptr));
    EXPECT_FALSE(provider->addObserverWithKeys({}, observer));
    EXPECT_FALSE(provider->removeObserver(nullptr));
    provider->notifyChange(plat::Dictionary{});
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"key或者value不能为空", "观察key或者观察者不能为空",
                                                        "观察key或者观察者不能为空", "观察key或者观察者不能为空",
                                                        "观察者不能为空", "变化的key-value字典不能为空"}));
}

TEST(WFMKvDataProviderTest, AnObserverMayChangeTheObserversWhileBeingTold) {
    auto provider = kvProvider("p", {});
    auto first = std::make_shared<RecordingKvObserver>();
    auto second = std::make_shared<RecordingKvObserver>();
    first->whileNotified = [&] {
        provider->removeObserver(first);
        provider->addObserver("k", second);
    };
    provider->addObserver("k", first);
    provider->notifyChange("k", plat::Value("x"));
    provider->notifyChange("k", plat::Value("y"));
    EXPECT_EQ(first->changes, std::vector<std::string>{"p:k=x"});
    EXPECT_EQ(second->changes, std::vector<std::string>{"p:k=y"});
}

TEST(WFMKvDataProviderTest, ReadsValuesAsNumbers) {
    auto provider = kvProvider("p", {}, plat::Dictionary{{"f", "2.75"}, {"i", "42abc"}, {"n", 7.9}, {"big", "1e40"}});
    EXPECT_EQ(provider->getFloat("f"), 2.75);
    EXPECT_EQ(provider->getInt("i"), 42);
    EXPECT_EQ(provider->getLong("n"), 7);
    EXPECT_EQ(provider->getFloat("n"), static_cast<double>(7.9f));
    EXPECT_EQ(provider->getInt("missing"), 0);
    EXPECT_TRUE(provider->getString("missing").isNil());
    EXPECT_EQ(WFMDefaultKvDataProvider::initWithName("", {}, plat::Dictionary{}), nullptr);
    EXPECT_EQ(WFMDefaultKvDataProvider::initWithName("p", {}, std::nullopt), nullptr);
}

TEST(WFMListCursorTest, MovesOverItsRowsAndBehavesEmptyWhenClosed) {
    auto empty = WFMListCursor::initWithData(plat::Array{});
    EXPECT_FALSE(empty->hasNext());
    EXPECT_FALSE(empty->moveToNext());
    EXPECT_FALSE(empty->moveToFirst());
    EXPECT_FALSE(empty->moveToLast());
    EXPECT_FALSE(empty->moveToPrevious());
    EXPECT_EQ(empty->toMap(), std::nullopt);
    EXPECT_TRUE(empty->getString("a").isNil());
    EXPECT_EQ(empty->getInt("a"), 0);

    auto rows = WFMListCursor::initWithData(plat::Array{plat::Value::dictionary({{"a", "1"}}),
                                                        plat::Value::dictionary({{"a", "2"}}),
                                                        plat::Value::dictionary({{"a", "3"}})});
    EXPECT_EQ(rows->getCount(), 3);
    EXPECT_FALSE(rows->moveToPrevious());
    EXPECT_EQ(rows->getInt("a"), 1);
    EXPECT_TRUE(rows->moveToNext());
    EXPECT_TRUE(rows->moveToNext());
    EXPECT_FALSE(rows->moveToNext());
    EXPECT_EQ(rows->toMap(), (plat::Dictionary{{"a", "3"}}));
    EXPECT_TRUE(rows->moveToPrevious());
    EXPECT_EQ(rows->getString("a"), plat::Value("2"));
    EXPECT_TRUE(rows->moveToFirst());
    EXPECT_EQ(rows->index(), 0u);
    EXPECT_TRUE(rows->moveToLast());
    EXPECT_EQ(rows->index(), 2u);
    rows->close();
    EXPECT_EQ(rows->getCount(), 0);
    EXPECT_EQ(rows->index(), 0u);
    EXPECT_EQ(rows->toMap(), std::nullopt);

    LogCapture log;
    EXPECT_EQ(WFMListCursor::initWithData(std::nullopt), nullptr);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"数据源不能为空"});
}

class ListObserver : public plat::Object, public WFMListDataObserverProtocol {
public:
    void onChange(const std::shared_ptr<WFMListDataProviderProtocol>& provider) override {
        names.push_back(provider->getProviderName());
    }
    std::vector<std::string> names;
};

class NotAnObserver : public plat::Object {};

TEST(WFMListDataProviderTest, NotifiesObserversThatAnswerOnChange) {
    auto provider = listProvider("list", {});
    auto observer = std::make_shared<ListObserver>();
    EXPECT_TRUE(provider->addObserver(observer));
    EXPECT_TRUE(provider->addObserver(observer));
    EXPECT_TRUE(provider->addObserver(std::make_shared<NotAnObserver>()));
    provider->notifyChange();
    EXPECT_EQ(observer->names, std::vector<std::string>{"list"});
    EXPECT_TRUE(provider->removeObserver(observer));
    provider->notifyChange();
    EXPECT_EQ(observer->names.size(), 1u);
    EXPECT_FALSE(provider->addObserver(nullptr));
    EXPECT_FALSE(provider->removeObserver(nullptr));
}

TEST(WFMListDataProviderTest, AnswersTheSameCursorOffTheMainThreadAndStopsOnIt) {
    auto cursor = WFMListCursor::initWithData(plat::Array{plat::Value::dictionary({{"a", "1"}})});
    auto provider = WFMDefaultListDataProvider::initWithName("list", {}, cursor);
    std::shared_ptr<WFMCursorProtocol> first, second;
    std::thread([&] {
        first = provider->query();
        second = provider->query(plat::Dictionary{{"x", "y"}}, 3, 10);
    }).join();
    EXPECT_EQ(first, cursor);
    EXPECT_EQ(second, cursor);
    EXPECT_EQ(WFMDefaultListDataProvider::initWithName("list", {}, nullptr), nullptr);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(provider->query(), "Assertion failure: !\\[WFMCommonUtils isRunOnMainThread:YES\\] in query");
}

}  // namespace
