#pragma once
// The base of every bridge object web pages can reach. A bridge exports its
// operations by name (the first part of the operation's name, as the page
// calls it); each takes the call's context and the page's parameter (a
// dictionary, Nil when the page passed none). The web kit lists the exported
// names, asks each one's kind and runs it:
//  - a synchronous operation (TDWJSSyncExport) answers with its return value;
//  - an asynchronous operation (TDWJSAsyncExport) answers later through the
//    context; its return value is not used.
//
// Thread safety: the export table is filled while the bridge is made and is
// read-only afterwards; operations run on the thread of the call.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TDWDataLayer/TDWNativeContextProtocol.h"
#include "plat/Value.h"

class TDWJSBaseExport {
public:
    enum class CallKind { Synchronous, Asynchronous };
    using ExportedOperation =
        std::function<plat::Value(const std::shared_ptr<TDWNativeContextProtocol>& context, const plat::Value& param)>;

    virtual ~TDWJSBaseExport() = default;

    /// The exported names, in sorted order.
    std::vector<std::string> exportedOperationNames() const;
    /// The kind of an exported operation; nullopt when there is none of that name.
    std::optional<CallKind> callKindOfOperation(const std::string& name) const;
    /// Runs an exported operation; nullopt when there is none of that name.
    std::optional<plat::Value> invokeExportedOperation(const std::string& name,
                                                       const std::shared_ptr<TDWNativeContextProtocol>& context,
                                                       const plat::Value& param) const;

    /// True when the call comes with a context whose page is trusted.
    static bool isTrustedCall(const std::shared_ptr<TDWNativeContextProtocol>& context);

protected:
    TDWJSBaseExport() = default;
    void exportOperation(std::string name, CallKind kind, ExportedOperation operation);

private:
    struct Entry {
        CallKind kind;
        ExportedOperation operation;
    };
    std::map<std::string, Entry> exports_;
};
