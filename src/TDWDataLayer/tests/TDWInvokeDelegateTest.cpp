#include <gtest/gtest.h>

#include <thread>

#include "FakeNativeContext.h"
#include "TDWDataLayer/TDWDataLayerClasses.h"
#include "TDWDataLayer/TDWInvokeDelegate.h"
#include "TDWDataLayer/TDWJSAsyncExport.h"
#include "TDWDataLayer/TDWJSSyncExport.h"
#include "plat/ClassRegistry.h"

namespace {

using tdw::test::FakeNativeContext;

struct TaggingHandler : TDWInvokeHandler {
    explicit TaggingHandler(std::string tag) : tag(std::move(tag)) {}
    void handleInvoke(const std::shared_ptr<TDWNativeContextProtocol>& context) override {
        ++calls;
        thread = std::this_thread::get_id();
        context->setContextObject(plat::Value("/data/" + tag), "data_path_" + tag);
    }
    std::string tag;
    int calls = 0;
    std::thread::id thread;
};

TEST(TDWInvokeDelegateTest, EveryLiveHandlerSeesTheCallOnTheCallingThreadAndReleasedOnesDropOut) {
    auto& dispatcher = TDWInvokeDelegate::instance();
    EXPECT_EQ(&dispatcher, &TDWInvokeDelegate::instance());
    const std::size_t before = dispatcher.handlerCount();
    auto first = std::make_shared<TaggingHandler>("a");
    auto second = std::make_shared<TaggingHandler>("b");
    dispatcher.addInbokeHandler(first);
    dispatcher.addInbokeHandler(first);  // a set: once
    dispatcher.addInbokeHandler(second);
    dispatcher.addInbokeHandler(nullptr);
    EXPECT_EQ(dispatcher.handlerCount(), before + 2);

    auto context = std::make_shared<FakeNativeContext>("com.test.cmp", true);
    std::thread caller([&] { dispatcher.handleInvoke(context); });
    const auto callerId = caller.get_id();
    caller.join();
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(first->thread, callerId);
    EXPECT_EQ(context->getContextObjectWithKey("data_path_a"), plat::Value("/data/a"));
    EXPECT_EQ(context->getContextObjectWithKey("data_path_b"), plat::Value("/data/b"));

    std::weak_ptr<TaggingHandler> gone = second;
    second.reset();
    EXPECT_TRUE(gone.expired());
    dispatcher.handleInvoke(context);
    EXPECT_EQ(first->calls, 2);
    EXPECT_EQ(dispatcher.handlerCount(), before + 1);
}

class EchoBridge : public TDWJSSyncExport, public TDWJSAsyncExport {
public:
    EchoBridge() {
        exportSynchronous("echo", [](const auto&, const plat::Value& param) { return param; });
        exportAsynchronous("later", [](const std::shared_ptr<TDWNativeContextProtocol>& context, const plat::Value& p) {
            context->handleSuccessResult(p);
            return plat::Value();
        });
    }
};

TEST(TDWJSExportTest, OperationsAreListedWithTheirKindAndRunByName) {
    EchoBridge bridge;
    const TDWJSBaseExport& base = bridge;
    EXPECT_EQ(base.exportedOperationNames(), (std::vector<std::string>{"echo", "later"}));
    EXPECT_EQ(base.callKindOfOperation("echo"), TDWJSBaseExport::CallKind::Synchronous);
    EXPECT_EQ(base.callKindOfOperation("later"), TDWJSBaseExport::CallKind::Asynchronous);
    EXPECT_EQ(base.callKindOfOperation("missing"), std::nullopt);

    auto context = std::make_shared<FakeNativeContext>("c", true, true);
    EXPECT_EQ(base.invokeExportedOperation("echo", context, plat::Value::dictionary({{"k", 1}})),
              plat::Value::dictionary({{"k", 1}}));
    EXPECT_EQ(base.invokeExportedOperation("later", context, plat::Value::dictionary({{"k", 2}})), plat::Value());
    ASSERT_EQ(context->successes().size(), 1u);
    EXPECT_EQ(context->successes()[0], plat::Value::dictionary({{"k", 2}, {"result", true}}));
    EXPECT_EQ(base.invokeExportedOperation("missing", context, plat::Value()), std::nullopt);

    EXPECT_TRUE(TDWJSBaseExport::isTrustedCall(context));
    EXPECT_FALSE(TDWJSBaseExport::isTrustedCall(std::make_shared<FakeNativeContext>("c", false)));
    EXPECT_FALSE(TDWJSBaseExport::isTrustedCall(nullptr));
}

}  // namespace

namespace {

TEST(TDWDataLayerClassesTest, TheBridgesAreMadeByNameWithTheirPlainInitialisers) {
    registerTDWDataLayerClasses();
    registerTDWDataLayerClasses();
    for (const char* name : {"TDWLocalStorageBridge", "TDWRestDaoBridge", "TDWKIVUtilsJsBridge"}) {
        auto object = plat::ClassRegistry::shared().create(name);
        ASSERT_TRUE(object) << name;
        EXPECT_EQ(object->className(), name);
        auto bridge = std::dynamic_pointer_cast<TDWJSBaseExport>(object);
        ASSERT_TRUE(bridge) << name;
        EXPECT_FALSE(bridge->exportedOperationNames().empty()) << name;
    }
    EXPECT_TRUE(plat::ClassRegistry::shared().hasClass("TDWExtraErrorInfo"));
}

}  // namespace
