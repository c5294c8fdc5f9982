#pragma once
// Marks a bridge whose operations take the call context and a parameter and
// answer later through the context (the web kit runs them on the bridge's
// task queue).

#include "TDWDataLayer/TDWJSBaseExport.h"

class TDWJSAsyncExport : public virtual TDWJSBaseExport {
protected:
    void exportAsynchronous(std::string name, ExportedOperation operation) {
        exportOperation(std::move(name), CallKind::Asynchronous, std::move(operation));
    }
};
