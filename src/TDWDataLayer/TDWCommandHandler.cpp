#include "TDWDataLayer/TDWCommandHandler.h"

#include "plat/DispatchQueue.h"

void TDWCommandHandler::postTask(Task task, Success success, Failure failure) {
    if (!task) return;
    plat::DispatchQueue::global(plat::QueuePriority::Default)
        ->async([task = std::move(task), success = std::move(success), failure = std::move(failure)] {
            auto result = task();
            plat::DispatchQueue::main()->async([result = std::move(result), success, failure] {
                if (result && !result->isNil()) {
                    if (success) success(*result);
                } else if (failure) {
                    failure(result ? std::nullopt : std::optional<plat::Error>(result.error()));
                }
            });
        });
}

void TDWCommandHandler::runCommand(const std::shared_ptr<TDWRetrieveDataCommand>& command,
                                   const std::shared_ptr<TDWRetrieveListener>& listener, const plat::Value& params,
                                   bool isForced) {
    if (!command) return;
    command->setParams(params);
    command->setIsForced(isForced);
    command->setListener(listener);
    command->retrieveDataWithListener(listener, params, isForced);
}
