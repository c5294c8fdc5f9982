#pragma once
// The request operation of the foundation's HTTP managers: the platform's
// request operation plus an error handler that every read of error() goes
// through, so a manager can turn a response into a failure or a failure into
// a success.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/HTTPRequestOperation.h"

class MUPHTTPRequestOperation : public plat::HTTPRequestOperation {
public:
    /// (operation, the base error or nullopt) -> the error the operation reports.
    using ErrorHandler = std::function<std::optional<plat::Error>(const std::shared_ptr<MUPHTTPRequestOperation>&,
                                                                  const std::optional<plat::Error>&)>;

    static std::shared_ptr<MUPHTTPRequestOperation> initWithRequest(plat::URLRequest request);
    explicit MUPHTTPRequestOperation(plat::URLRequest request);

    std::string className() const override { return "MUPHTTPRequestOperation"; }

    /// The base error passed through errorHandler when one is set (it is
    /// called on every read, also when the base error is empty).
    std::optional<plat::Error> error() override;

    ErrorHandler errorHandler() const;
    void setErrorHandler(ErrorHandler handler);

    /// A user-facing text for a URL-loading error code (the string table's
    /// entry under the code's key, the key itself without one), or the HTTP
    /// status text for any other code.
    static std::string localizedStringForCode(long code);

private:
    mutable std::mutex handlerMutex_;
    ErrorHandler errorHandler_;
};
