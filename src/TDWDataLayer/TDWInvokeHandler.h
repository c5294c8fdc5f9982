#pragma once
// An object told of every bridge call before the bridge operation runs (the
// web page screen puts "component_id" and "data_path" into the context here).

#include <memory>

#include "TDWDataLayer/TDWNativeContextProtocol.h"

class TDWInvokeHandler {
public:
    virtual ~TDWInvokeHandler() = default;
    /// Called on the thread of the call.
    virtual void handleInvoke(const std::shared_ptr<TDWNativeContextProtocol>& context) = 0;
};
