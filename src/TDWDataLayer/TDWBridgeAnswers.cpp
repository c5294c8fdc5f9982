#include "TDWDataLayer/TDWBridgeAnswers.h"

plat::Value tdw_bridgeFailure(const std::shared_ptr<TDWNativeContextProtocol>& context, const std::string& message,
                              const std::string& recoverySuggestion) {
    if (context) return context->handleFailWithMessage(message, recoverySuggestion);
    return plat::Value::dictionary(
        {{"message", message}, {"recoverySuggestion", recoverySuggestion}, {"result", false}});
}
