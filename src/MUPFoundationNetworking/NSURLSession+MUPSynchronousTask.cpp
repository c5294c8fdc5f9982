#include "MUPFoundationNetworking/NSURLSession+MUPSynchronousTask.h"

#include "plat/FileManager.h"
#include "plat/Semaphore.h"

namespace {

// What a completion handler stores for the waiting thread.
template <class T>
struct Outcome {
    plat::Semaphore done;
    T result{};
    std::shared_ptr<plat::URLResponse> response;
    std::optional<plat::Error> error;

    std::optional<T> deliver(std::shared_ptr<plat::URLResponse>* responseOut, plat::Error* errorOut) {
        done.wait();
        if (responseOut) *responseOut = response;
        if (errorOut && error) *errorOut = *error;
        if (error) return std::nullopt;
        return std::move(result);
    }
};

std::optional<plat::Data> waitForData(const std::shared_ptr<plat::URLSessionTask>& task,
                                      const std::shared_ptr<Outcome<plat::Data>>& outcome,
                                      std::shared_ptr<plat::URLResponse>* response, plat::Error* error) {
    task->resume();
    return outcome->deliver(response, error);
}

plat::URLSessionTask::DataCompletion storeData(const std::shared_ptr<Outcome<plat::Data>>& outcome) {
    return [outcome](const plat::Data& data, const std::shared_ptr<plat::URLResponse>& response,
                     const std::optional<plat::Error>& error) {
        outcome->result = data;
        outcome->response = response;
        outcome->error = error;
        outcome->done.signal();
    };
}

}  // namespace

std::optional<plat::Data> mup_sendSynchronousDataTaskWithRequest(plat::URLSession& session,
                                                                 const plat::URLRequest& request,
                                                                 std::shared_ptr<plat::URLResponse>* response,
                                                                 plat::Error* error) {
    auto outcome = std::make_shared<Outcome<plat::Data>>();
    return waitForData(session.dataTaskWithRequest(request, storeData(outcome)), outcome, response, error);
}

std::optional<plat::Data> mup_sendSynchronousDataTaskWithURL(plat::URLSession& session, const std::string& url,
                                                             std::shared_ptr<plat::URLResponse>* response,
                                                             plat::Error* error) {
    return mup_sendSynchronousDataTaskWithRequest(session, plat::URLRequest(url), response, error);
}

std::optional<std::string> mup_sendSynchronousDownloadTaskWithRequest(plat::URLSession& session,
                                                                      const plat::URLRequest& request,
                                                                      std::shared_ptr<plat::URLResponse>* response,
                                                                      plat::Error* error) {
    auto outcome = std::make_shared<Outcome<std::string>>();
    auto task = session.downloadTaskWithRequest(
        request, [outcome](const std::string& location, const std::shared_ptr<plat::URLResponse>& r,
                           const std::optional<plat::Error>& e) {
            outcome->result = location;
            outcome->response = r;
            outcome->error = e;
            outcome->done.signal();
        });
    task->resume();
    return outcome->deliver(response, error);
}

std::optional<std::string> mup_sendSynchronousDownloadTaskWithURL(plat::URLSession& session, const std::string& url,
                                                                  std::shared_ptr<plat::URLResponse>* response,
                                                                  plat::Error* error) {
    return mup_sendSynchronousDownloadTaskWithRequest(session, plat::URLRequest(url), response, error);
}

std::optional<plat::Data> mup_sendSynchronousUploadTaskWithRequest(plat::URLSession& session,
                                                                   const plat::URLRequest& request,
                                                                   const plat::Data& body,
                                                                   std::shared_ptr<plat::URLResponse>* response,
                                                                   plat::Error* error) {
    auto outcome = std::make_shared<Outcome<plat::Data>>();
    return waitForData(session.uploadTaskWithRequest(request, body, storeData(outcome)), outcome, response, error);
}

std::optional<plat::Data> mup_sendSynchronousUploadTaskWithRequestFromFile(plat::URLSession& session,
                                                                           const plat::URLRequest& request,
                                                                           const std::string& path,
                                                                           std::shared_ptr<plat::URLResponse>* response,
                                                                           plat::Error* error) {
    auto contents = plat::FileManager::readFile(path);
    if (!contents.ok()) {
        if (error) *error = contents.error();
        return std::nullopt;
    }
    return mup_sendSynchronousUploadTaskWithRequest(session, request, contents.value(), response, error);
}
