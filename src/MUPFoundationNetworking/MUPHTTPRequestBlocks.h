#pragma once
// The callback types of the foundation's HTTP managers.

#include <functional>
#include <memory>

#include "MUPFoundationNetworking/MUPHTTPRequestOperation.h"
#include "plat/HTTPHeaderFields.h"
#include "plat/MultipartFormData.h"
#include "plat/URLRequest.h"
#include "plat/Value.h"

class MUPHTTPRequestOperation;

using MUPSuccessBlock = std::function<void(const std::shared_ptr<MUPHTTPRequestOperation>&, const plat::Value&)>;
using MUPFailureBlock = std::function<void(const std::shared_ptr<MUPHTTPRequestOperation>&, const plat::Error&)>;
/// HEAD answers carry no object: the success callback gets the operation only.
using MUPHeadSuccessBlock = std::function<void(const std::shared_ptr<MUPHTTPRequestOperation>&)>;
/// Receives the built request's header fields and answers the complete set it is to carry.
using MUPHeaderBlock = std::function<plat::HTTPHeaderFields(const plat::HTTPHeaderFields&)>;
/// Appends the parts of a multipart body.
using MUPConstructingBodyBlock = std::function<void(plat::MultipartFormData&)>;
/// (bytes of this step, total so far, total expected or -1).
using MUPProgressBlock = plat::HTTPRequestOperation::Progress;
/// May change a REST request before it is sent.
using MUPBeforeRequestHandler = std::function<void(plat::URLRequest&)>;
