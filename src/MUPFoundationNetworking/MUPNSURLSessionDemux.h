#pragma once
// One URL session shared by many loads: every task's session events are
// routed to the object that started the task, on the thread where it was
// started (see MUPNSURLSessionDemuxTaskInfo). The session delivers its
// events on `sessionDelegateQueue`, an operation queue named
// "MUPNSURLSessionDemux" that runs one operation at a time; the session's
// description is "MUPNSURLSessionDemux".
//
// An event is handed to the task's delegate on the task's thread without
// waiting; a task the demultiplexer does not know gets the platform's
// default answer. At completion the task info is removed from the table
// first, then the delegate's completion event is delivered, after which the
// info is invalidated on that thread.
//
// Thread safety: the table of task infos is guarded by the demultiplexer's
// lock; every member may be called from any thread. The thread that makes a
// task must keep running its run loop until the task completed.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundationNetworking/MUPNSURLSessionDemuxTaskInfo.h"
#include "plat/OperationQueue.h"
#include "plat/URLSession.h"

class MUPNSURLSessionDemux : public plat::URLSessionDelegate,
                             public std::enable_shared_from_this<MUPNSURLSessionDemux> {
public:
    static constexpr const char* kName = "MUPNSURLSessionDemux";

    /// initWithConfiguration with none.
    static std::shared_ptr<MUPNSURLSessionDemux> init();
    /// A copy of `configuration` (the default configuration when none).
    static std::shared_ptr<MUPNSURLSessionDemux> initWithConfiguration(
        std::optional<plat::URLSessionConfiguration> configuration);
    ~MUPNSURLSessionDemux() override;

    const plat::URLSessionConfiguration& configuration() const { return configuration_; }
    const std::shared_ptr<plat::URLSession>& session() const { return session_; }
    const std::shared_ptr<plat::OperationQueue>& sessionDelegateQueue() const { return sessionDelegateQueue_; }

    /// A new data task of the session (not resumed) whose events go to
    /// `delegate` on the calling thread; no modes means the default mode.
    std::shared_ptr<plat::URLSessionDataTask> dataTaskWithRequest(const plat::URLRequest& request,
                                                                  std::shared_ptr<plat::URLSessionDelegate> delegate,
                                                                  std::vector<std::string> modes);
    std::shared_ptr<MUPNSURLSessionDemuxTaskInfo> taskInfoForTask(const plat::URLSessionTask& task) const;
    /// Tasks with an info (started and not yet completed).
    std::size_t taskInfoCount() const;

    // Session events, routed to the task's delegate.
    void willPerformHTTPRedirection(plat::URLSession& session, plat::URLSessionTask& task,
                                    const std::shared_ptr<plat::HTTPURLResponse>& response,
                                    const plat::URLRequest& newRequest,
                                    std::function<void(std::optional<plat::URLRequest>)> completion) override;
    void didSendBodyData(plat::URLSession& session, plat::URLSessionTask& task, std::int64_t bytesSent,
                         std::int64_t totalBytesSent, std::int64_t totalBytesExpectedToSend) override;
    void didCompleteWithError(plat::URLSession& session, plat::URLSessionTask& task,
                              const std::optional<plat::Error>& error) override;
    void didReceiveResponse(plat::URLSession& session, plat::URLSessionDataTask& task,
                            const std::shared_ptr<plat::URLResponse>& response,
                            std::function<void(plat::URLSessionResponseDisposition)> completion) override;
    void didReceiveData(plat::URLSession& session, plat::URLSessionDataTask& task, const plat::Data& data) override;

private:
    struct Tag {};
    class Forwarder;

public:
    MUPNSURLSessionDemux(Tag, plat::URLSessionConfiguration configuration);

private:
    const plat::URLSessionConfiguration configuration_;
    const std::shared_ptr<plat::OperationQueue> sessionDelegateQueue_;
    std::shared_ptr<plat::URLSession> session_;  // set once by the factory
    mutable std::mutex lock_;                    // guards taskInfoByTaskID_
    std::map<std::uint64_t, std::shared_ptr<MUPNSURLSessionDemuxTaskInfo>> taskInfoByTaskID_;
};
