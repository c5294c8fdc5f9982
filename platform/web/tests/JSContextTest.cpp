#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plat/Date.h"
#include "plat/JSContext.h"

namespace plat {
namespace {

std::shared_ptr<JSContext> makeContext(double timeLimit = 5.0) {
    JSLimits limits;
    limits.timeLimitSeconds = timeLimit;
    return JSContext::make(limits);
}

Value eval(JSContext& js, std::string_view source) {
    auto r = js.evaluateScript(source);
    EXPECT_TRUE(r) << source << ": " << r.error().description();
    return r ? *r : Value();
}

TEST(JSContextTest, ScriptResultsConvertToValues) {
    struct Case {
        const char* script;
        Value expected;
    };
    const Case cases[] = {
        {"1 + 1", Value(2)},
        {"0.5", Value(0.5)},
        {"-0", Value(-0.0)},
        {"9007199254740992", Value(std::int64_t(9007199254740992))},
        {"9007199254740994", Value(9007199254740994.0)},
        {"1e300", Value(1e300)},
        {"'text'", Value("text")},
        {"'\\u00e9\\u4e2d\\ud83d\\ude00'", Value("\u00e9\u4e2d\U0001F600")},
        {"'\\ud800x'", Value("\uFFFDx")},
        {"true", Value(true)},
        {"null", Value::null()},
        {"undefined", Value()},
        {"(function () {})", Value()},
        {"[1, 'a', null, undefined, [2]]", Value::array({1, "a", Value::null(), Value::null(), Value::array({2})})},
        {"[function () {}]", Value::array({Value::null()})},
        {"({a: 1, b: {c: 'd'}, skipped: undefined, f: function () {}})",
         Value::dictionary({{"a", 1}, {"b", Value::dictionary({{"c", "d"}})}})},
        {"new Date(1500000000250)", Value(Date(1500000000.25))},
        {"new Uint8Array([1, 2, 255])", Value(Data{1, 2, 255})},
    };
    auto js = makeContext();
    for (const auto& c : cases) {
        EXPECT_EQ(eval(*js, c.script), c.expected) << c.script;
    }
    Value nan = eval(*js, "NaN");
    ASSERT_TRUE(nan.isDouble());
    EXPECT_TRUE(std::isnan(nan.asDouble()));
    EXPECT_EQ(eval(*js, "-Infinity"), Value(-std::numeric_limits<double>::infinity()));
}

TEST(JSContextTest, ValuesRoundTripThroughTheEngineUnchanged) {
    auto js = makeContext();
    ASSERT_TRUE(js->evaluateScript("function identity(x) { return x; }"));
    const Value values[] = {
        Value(),
        Value::null(),
        Value(false),
        Value(-42),
        Value(std::int64_t(1) << 53),
        Value(3.25),
        Value(""),
        Value("quote \" apostrophe ' </script> back\\slash \n new line \u2028 \U0001F600"),
        Value(std::string("nul\0inside", 10)),
        Value(Data{0, 1, 2, 0xFF}),
        Value(Date(1234567890.5)),
        Value::array({1, "two", Value::array({}), Value::dictionary({})}),
        Value::dictionary(
            {{"__proto__", "plain key"}, {"constructor", 1}, {"nested", Value::dictionary({{"k", true}})}}),
    };
    for (const Value& v : values) {
        auto r = js->callFunction("identity", {v});
        ASSERT_TRUE(r) << v.description() << ": " << r.error().description();
        EXPECT_EQ(*r, v) << v.description();
    }
}

TEST(JSContextTest, DictionaryKeysStayOwnPropertiesEvenForProtoAndPageSetters) {
    auto js = makeContext();
    ASSERT_TRUE(
        js->evaluateScript("var hits = 0;"
                           "Object.defineProperty(Object.prototype, 'planted', {set: function () { hits++; }});"
                           "function inspect(o) { return [Object.getPrototypeOf(o) === Object.prototype,"
                           " o.__proto__, Object.keys(o).length, hits]; }"));
    auto r = js->callFunction("inspect", {Value::dictionary({{"__proto__", "x"}, {"planted", 1}})});
    ASSERT_TRUE(r) << r.error().description();
    EXPECT_EQ(*r, Value::array({true, "x", 2, 0}));
}

TEST(JSContextTest, InvalidUtf8NeverBecomesAHiddenSymbol) {
    auto js = makeContext();
    ASSERT_TRUE(js->evaluateScript("function kind(x) { return [typeof x, x.length]; }"));
    auto r = js->callFunction("kind", {Value(std::string("\xFF\x80hidden"))});
    ASSERT_TRUE(r) << r.error().description();
    EXPECT_EQ(*r, Value::array({"string", 8}));
}

TEST(JSContextTest, ScriptErrorsComeBackAsErrors) {
    auto js = makeContext();
    struct Case {
        const char* script;
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {"throw new TypeError('bad thing')", "TypeError", "TypeError: bad thing"},
        {"undefinedFunction()", "ReferenceError", nullptr},
        {"var = 3", "SyntaxError", nullptr},
        {"throw 'plain text'", nullptr, "Uncaught plain text"},
    };
    for (const auto& c : cases) {
        auto r = js->evaluateScript(c.script, "case.js");
        ASSERT_FALSE(r) << c.script;
        EXPECT_EQ(r.error().domain(), kJSErrorDomain);
        EXPECT_EQ(r.error().code(), JSErrorException);
        if (c.name) {
            EXPECT_EQ(r.error().userInfo()[kJSErrorNameKey], Value(c.name)) << c.script;
        }
        if (c.description) {
            EXPECT_EQ(r.error().localizedDescription(), c.description);
        }
    }
    // The context stays usable after errors.
    EXPECT_EQ(eval(*js, "2 * 21"), Value(42));
}

TEST(JSContextTest, RunawayScriptsAreStoppedAndTheContextStaysUsable) {
    auto js = makeContext(0.05);
    const char* loops[] = {
        "while (true) {}",
        // A script cannot catch the time-out for good.
        "for (;;) { try { while (true) {} } catch (e) {} }",
        "function f() { try { for (;;) {} } finally { for (;;) {} } } f()",
    };
    for (const char* loop : loops) {
        auto r = js->evaluateScript(loop);
        ASSERT_FALSE(r) << loop;
        EXPECT_EQ(r.error().code(), JSErrorTimedOut) << loop << ": " << r.error().description();
    }
    EXPECT_EQ(eval(*js, "'still alive'"), Value("still alive"));
}

TEST(JSContextTest, ScriptsBusyInsideBuiltInsAreStoppedByTheirAllocations) {
    // Each turn is a few instructions around one long join, so the
    // instruction count alone would let tens of thousands of joins run past
    // the limit; the joins' own allocations stop it after a few hundred.
    auto js = makeContext(0.2);
    // The two long strings are made first, on their own, so that a slow build
    // (the sanitizers) cannot spend the whole limit making them.
    ASSERT_TRUE(js->evaluateScript("var turns = 0; var parts = ['x'.repeat(1 << 20), 'y'.repeat(1 << 20)];"));
    auto r = js->evaluateScript("for (;;) { parts.join(''); turns++; }");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code(), JSErrorTimedOut) << r.error().description();
    const auto turns = js->evaluateScript("turns");
    ASSERT_TRUE(turns);
    EXPECT_LT(turns->asInt(), 5000);
    EXPECT_EQ(eval(*js, "parts.join('').length"), Value(2 << 20));
}

TEST(JSContextTest, MemoryLimitStopsAllocatingScripts) {
    JSLimits limits;
    limits.memoryLimitBytes = 8 << 20;
    limits.timeLimitSeconds = 120;  // only the memory limit may stop it, however slow the build
    auto js = JSContext::make(limits);
    auto r = js->evaluateScript("var a = []; for (;;) { a.push('x'.repeat(1000) + a.length); }");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code(), JSErrorException);
    EXPECT_LE(js->memoryInUse(), limits.memoryLimitBytes);
    ASSERT_TRUE(js->evaluateScript("a = null;"));
    EXPECT_EQ(eval(*js, "'recovered'"), Value("recovered"));
}

TEST(JSContextTest, DeeplyNestedAndCyclicValuesFailToConvert) {
    auto js = makeContext();
    auto cyclic = js->evaluateScript("var o = {}; o.self = o; o");
    ASSERT_FALSE(cyclic);
    EXPECT_EQ(cyclic.error().code(), JSErrorUnconvertible);

    Value deep = Value::array({});
    for (int i = 0; i < 100; ++i) deep = Value::array({deep});
    ASSERT_TRUE(js->evaluateScript("function identity(x) { return x; }"));
    auto pushed = js->callFunction("identity", {deep});
    ASSERT_FALSE(pushed);
    EXPECT_EQ(pushed.error().code(), JSErrorUnconvertible);
}

TEST(JSContextTest, NativeFunctionsTakeAndAnswerValues) {
    auto js = makeContext();
    Value received;
    ASSERT_TRUE(js->defineFunction("native.echo", [&](JSCall& call) -> Result<Value> {
        auto first = call.argument(0);
        if (!first) return first.error();
        received = *first;
        return Value::dictionary({{"got", *first}, {"count", static_cast<std::int64_t>(call.argumentCount())}});
    }));
    ASSERT_TRUE(js->defineFunction(
        "native.fail", [](JSCall&) -> Result<Value> { return Error::make("test", 7, "refused \"politely\""); }));
    ASSERT_TRUE(js->defineFunction("native.raise", [](JSCall&) -> Result<Value> { throw std::runtime_error("boom"); }));

    EXPECT_EQ(eval(*js, "native.echo({a: [1, 2]}, 'x').got.a[1]"), Value(2));
    EXPECT_EQ(received, Value::dictionary({{"a", Value::array({1, 2})}}));
    EXPECT_EQ(eval(*js, "try { native.fail(); 'no' } catch (e) { e instanceof Error && e.message }"),
              Value("refused \"politely\""));
    EXPECT_EQ(eval(*js, "try { native.raise(); 'no' } catch (e) { e.message }"), Value("boom"));
    auto escaped = js->evaluateScript("native.fail()");
    ASSERT_FALSE(escaped);
    EXPECT_EQ(escaped.error().userInfo()[kJSErrorMessageKey], Value("refused \"politely\""));
}

TEST(JSContextTest, AccessorsAndPaths) {
    auto js = makeContext();
    std::string title = "first";
    ASSERT_TRUE(js->defineAccessor(
        "document.title", [&](JSCall&) -> Result<Value> { return Value(title); },
        [&](JSCall& call) -> Result<Value> {
            title = call.argumentText(0);
            return Value();
        }));
    EXPECT_EQ(eval(*js, "document.title"), Value("first"));
    ASSERT_TRUE(js->evaluateScript("document.title = 12"));
    EXPECT_EQ(title, "12");

    ASSERT_TRUE(js->setValue("a.b.c", Value::dictionary({{"d", 1}})));
    EXPECT_EQ(*js->value("a.b.c.d"), Value(1));
    EXPECT_EQ(*js->value("a.missing.d"), Value());
    auto bad = js->setValue("a..b", Value(1));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code(), JSErrorBadPath);
    auto notCallable = js->callFunction("a.b", {});
    ASSERT_FALSE(notCallable);
    EXPECT_EQ(notCallable.error().code(), JSErrorNotCallable);
}

TEST(JSContextTest, RetainedFunctionsAreCalledLaterAndReleased) {
    auto js = makeContext();
    std::optional<JSFunctionId> kept;
    ASSERT_TRUE(js->defineFunction("keep", [&](JSCall& call) -> Result<Value> {
        kept = call.retainFunction(0);
        return Value();
    }));
    ASSERT_TRUE(js->evaluateScript("var seen = []; keep(function (v) { seen.push(v); return seen.length; });"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(js->retainedFunctionCount(), 1u);
    EXPECT_EQ(*js->callRetainedFunction(*kept, {Value("a")}), Value(1));
    EXPECT_EQ(*js->callRetainedFunction(*kept, {Value::dictionary({{"k", "v"}})}), Value(2));
    EXPECT_EQ(eval(*js, "seen"), Value::array({"a", Value::dictionary({{"k", "v"}})}));
    js->releaseFunction(*kept);
    EXPECT_EQ(js->retainedFunctionCount(), 0u);
    auto gone = js->callRetainedFunction(*kept, {});
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().code(), JSErrorNotCallable);
}

TEST(JSContextTest, ClosingDuringANativeCallTakesEffectAfterwards) {
    auto js = makeContext();
    ASSERT_TRUE(js->defineFunction("closeMe", [&](JSCall& call) -> Result<Value> {
        call.context().close();
        return Value("answered");
    }));
    EXPECT_EQ(eval(*js, "closeMe() + ' after'"), Value("answered after"));
    EXPECT_TRUE(js->isClosed());
    auto r = js->evaluateScript("1");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code(), JSErrorClosed);
}

TEST(JSContextTest, DateFollowsThePlatformClock) {
    auto js = makeContext();
    Value now = eval(*js, "Date.now()");
    ASSERT_TRUE(now.isNumber());
    EXPECT_NEAR(now.asDouble() / 1000.0, Date::now().timeIntervalSince1970(), 5.0);
}

}  // namespace
}  // namespace plat
