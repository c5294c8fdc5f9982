#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "plat/DispatchQueue.h"
#include "plat/Object.h"
#include "plat/Operation.h"
#include "plat/OperationQueue.h"

// The process-wide serial queue "mup_global_serial_queue", made once (by
// MUPOperationManager::load() at start, or on first use).
const std::shared_ptr<plat::DispatchQueue>& mup_global_serial_queue();

// Submits `block` asynchronously to `queue`; it runs exactly once there.
void mup_dispatch_async_counted(const std::shared_ptr<plat::DispatchQueue>& queue, std::function<void()> block);

// Main-queue, global-queue and delayed dispatch for the whole system, plus
// per instance a background operation queue and one serial queue
// ("mupFoundation.thread.background_serial_queue.0").
//
// The class operations may also be called through an instance (the older
// instance forms). Delays are milliseconds on the platform clock.
//
// Thread safety: every member may be called from any thread.
class MUPOperationManager : public plat::Object {
public:
    using Task = std::function<void()>;

    static constexpr const char* kSerialQueueLabelPrefix = "mupFoundation.thread.background_serial_queue.";
    static constexpr const char* kGlobalSerialQueueLabel = "mup_global_serial_queue";

    static const std::shared_ptr<MUPOperationManager>& sharedInstance();
    // Start-up hook: makes mup_global_serial_queue.
    static void load();
    static std::shared_ptr<MUPOperationManager> init();

    // On the main thread runs the task at once; elsewhere waits until the
    // main queue has run it.
    static void dispatchSyncMainQueue(const Task& task);
    // Always later, also when called on the main thread.
    static void dispatchAsyncMainQueue(Task task);
    static void dispatchAsyncGlobalQueue(Task task);
    // Runs the task through the default global queue and waits for it.
    static void dispatchSyncGlobalQueue(const Task& task);
    static void dispatchMainQueueAfterDelay(std::uint64_t delayMilliseconds, Task task);
    static void dispatchGlobalQueueAfterDelay(std::uint64_t delayMilliseconds, Task task);

    void addOperation(const std::shared_ptr<plat::Operation>& operation);
    void addOperations(const std::vector<std::shared_ptr<plat::Operation>>& operations);
    void cancelAllOperation();
    // The serial queue at `index` (only 0 here); an index outside the queues
    // runs nothing, writes an error record and answers false.
    bool dispatchAsyncBackgroudQueue(std::int32_t index, Task task);
    bool dispatchBackGroudQueueAfterDelay(std::int32_t index, std::uint64_t delayMilliseconds, Task task);

    const std::shared_ptr<plat::OperationQueue>& backgroundQueque() const { return backgroundQueque_; }
    const std::vector<std::shared_ptr<plat::DispatchQueue>>& queue_serial() const { return queueSerial_; }

    std::string className() const override { return "MUPOperationManager"; }

protected:
    explicit MUPOperationManager(int serialQueueCount);

    std::shared_ptr<plat::DispatchQueue> serialQueue(std::int32_t index) const;

private:
    std::shared_ptr<plat::OperationQueue> backgroundQueque_;
    std::vector<std::shared_ptr<plat::DispatchQueue>> queueSerial_;
};

// The older form of the same operations, on three serial queues (indices 0
// to 2) and its own operation queue; it cannot cancel its operations.
class MUPOperation : public MUPOperationManager {
public:
    static std::shared_ptr<MUPOperation> init();
    std::string className() const override { return "MUPOperation"; }

private:
    MUPOperation();
    using MUPOperationManager::cancelAllOperation;
};
