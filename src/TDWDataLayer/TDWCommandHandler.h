#pragma once
// Runs background tasks and data commands.
//
// postTask: the task runs on the global queue of default priority; a result
// that is a value (not Nil) goes to the success block, an error or Nil to the
// failure block (with the error, or nullopt for Nil), each on the main queue.
// A missing task does nothing; either block may be missing.
//
// runCommand: sets the command's parameters, force flag and listener and runs
// its read at once on the calling thread.

#include <functional>
#include <memory>
#include <optional>

#include "TDWDataLayer/TDWRetrieveDataCommand.h"
#include "plat/Error.h"
#include "plat/Value.h"

class TDWCommandHandler {
public:
    using Task = std::function<plat::Result<plat::Value>()>;
    using Success = std::function<void(const plat::Value& result)>;
    using Failure = std::function<void(const std::optional<plat::Error>& error)>;

    TDWCommandHandler() = delete;

    static void postTask(Task task, Success success, Failure failure);
    static void runCommand(const std::shared_ptr<TDWRetrieveDataCommand>& command,
                           const std::shared_ptr<TDWRetrieveListener>& listener, const plat::Value& params,
                           bool isForced);
};
