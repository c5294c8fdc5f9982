#pragma once
// Marks a bridge whose operations pages call synchronously: each takes the
// call context and a parameter and returns its answer at once.

#include "TDWDataLayer/TDWJSBaseExport.h"

class TDWJSSyncExport : public virtual TDWJSBaseExport {
protected:
    void exportSynchronous(std::string name, ExportedOperation operation) {
        exportOperation(std::move(name), CallKind::Synchronous, std::move(operation));
    }
};
