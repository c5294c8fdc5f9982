// Web pages: the HTML parser, then every inline script run in a script context with a bridge function
// (arguments crossing into native values and back), under small time and memory limits.
#include "FuzzSupport.h"
#include "plat/HTMLDocument.h"
#include "plat/JSContext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = plat::HTMLDocument::parse(fuzz::text(data, size));
    (void)document.bodyText();
    (void)document.title();
    if (document.scripts().empty()) return 0;
    auto context = plat::JSContext::make(plat::JSLimits{.timeLimitSeconds = 0.5, .memoryLimitBytes = 32u << 20});
    (void)context->defineFunction("bridge.call", [](plat::JSCall& call) -> plat::Result<plat::Value> {
        plat::Array arguments;
        for (std::size_t i = 0; i < call.argumentCount(); ++i) {
            auto argument = call.argument(i);
            if (!argument) return argument.error();
            arguments.push_back(*argument);
        }
        return plat::Value(std::move(arguments));
    });
    for (const auto& script : document.scripts()) {
        if (script.src.empty() && script.isJavaScript()) (void)context->evaluateScript(script.source, "page");
    }
    return 0;
}
