#pragma once
// Failure answers the data layer's bridges give pages.

#include <memory>
#include <string>

#include "TDWDataLayer/TDWNativeContextProtocol.h"
#include "plat/Value.h"

/// The page is not trusted with the bridge.
inline constexpr const char* TDWBridgeUntrustedMessage = "this page may not use the bridge";
inline constexpr const char* TDWBridgeUntrustedSuggestion = "open the page as an announced or local web application";
/// A parameter is missing or not of the expected form.
inline constexpr const char* TDWBridgeInvalidParamMessage = "invild param";

/// {"message", "recoverySuggestion", "result": false} through the context
/// (which also answers an asynchronous call's failure callback); the plain
/// dictionary when there is no context.
plat::Value tdw_bridgeFailure(const std::shared_ptr<TDWNativeContextProtocol>& context, const std::string& message,
                              const std::string& recoverySuggestion);
