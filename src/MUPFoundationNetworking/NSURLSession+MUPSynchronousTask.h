#pragma once
// Synchronous forms of a URL session's data, download and upload tasks: the
// task runs on the session and the calling thread waits, without a time
// limit, until it completed. The response and error out-arguments may be
// null.
//
// Never call these on the session's delegate queue (the completion runs
// there) or on the main thread while the session delivers on the main queue.

#include <memory>
#include <optional>
#include <string>

#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/URLRequest.h"
#include "plat/URLResponse.h"
#include "plat/URLSession.h"

/// The body bytes; nothing when the task failed.
std::optional<plat::Data> mup_sendSynchronousDataTaskWithRequest(plat::URLSession& session,
                                                                 const plat::URLRequest& request,
                                                                 std::shared_ptr<plat::URLResponse>* response,
                                                                 plat::Error* error);
std::optional<plat::Data> mup_sendSynchronousDataTaskWithURL(plat::URLSession& session, const std::string& url,
                                                             std::shared_ptr<plat::URLResponse>* response,
                                                             plat::Error* error);

/// The location the session reported for the downloaded file: a temporary
/// file of the session, which it removes as soon as its completion callback
/// returned (so callers may find it gone). Nothing when the task failed.
std::optional<std::string> mup_sendSynchronousDownloadTaskWithRequest(plat::URLSession& session,
                                                                      const plat::URLRequest& request,
                                                                      std::shared_ptr<plat::URLResponse>* response,
                                                                      plat::Error* error);
std::optional<std::string> mup_sendSynchronousDownloadTaskWithURL(plat::URLSession& session, const std::string& url,
                                                                  std::shared_ptr<plat::URLResponse>* response,
                                                                  plat::Error* error);

/// The answer's body bytes; nothing when the task failed.
std::optional<plat::Data> mup_sendSynchronousUploadTaskWithRequest(plat::URLSession& session,
                                                                   const plat::URLRequest& request,
                                                                   const plat::Data& body,
                                                                   std::shared_ptr<plat::URLResponse>* response,
                                                                   plat::Error* error);
/// Reads the whole file into memory and uploads it; nothing (and the read
/// error) when the file cannot be read.
std::optional<plat::Data> mup_sendSynchronousUploadTaskWithRequestFromFile(plat::URLSession& session,
                                                                           const plat::URLRequest& request,
                                                                           const std::string& path,
                                                                           std::shared_ptr<plat::URLResponse>* response,
                                                                           plat::Error* error);
