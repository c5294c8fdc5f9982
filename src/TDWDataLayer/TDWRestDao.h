#pragma once
// The base of every REST data-access object. A subclass names its resource by
// answering resourceURI(): a URI template whose "${name}" placeholders are
// bound from each call's parameters ("%@/users/${user_id}/tokens" with the
// service base filled in). The parameters only fill placeholders; none is
// sent as an extra query item.
//
// URIs: the resource-sets URI is the template; the unique-resource URI is the
// template with the object id (when one is set) appended as a path component.
// GET, PUT, PATCH and DELETE use the unique-resource URI; list reads and POST
// the resource-sets URI.
//
// Answers are mapped to the model class (empty: none) by the three-way rule:
// a JSON array to a list of models, an object with "items" to a list made
// from its items, any other object to one model; without a class the parsed
// JSON as it came. Bodies of POST, PUT and PATCH go as JSON: a model of the
// model mapper as its JSON dictionary (lists of models element by element),
// anything else as it is, Nil for none.
//
// Failures: transport errors as they are; a failed HTTP status as an error of
// TDWErrorURLDomain carrying the server's error body (TDWExtraErrorInfo)
// under TDWErrorResponseKey; an empty resource URI as NSURLErrorDomain -1000
// "resourceURI:方法返回URI为空" without sending anything. A 401 answer is also
// offered to every request handler's handleNoAuthorization.
//
// Synchronous verbs block their caller (call them off the main thread);
// asynchronous verbs answer exactly one of their callbacks (either may be
// absent) on the main thread. The REST completion block sees request,
// response and error of every finished exchange: on the calling thread for
// the synchronous verbs, on the main thread before the callbacks for the
// asynchronous ones.
//
// Thread safety: a data-access object may be used from several threads; its
// state (object id, completion block) is guarded by locks.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "MUPFoundationNetworking/MUPHTTPRequestBlocks.h"
#include "MUPFoundationNetworking/MUPHTTPRequestOperation.h"
#include "TDWDataLayer/TDWHTTPBaseDao.h"
#include "plat/Error.h"
#include "plat/HTTPURLResponse.h"
#include "plat/URLRequest.h"
#include "plat/Value.h"

class TDWRestDao : public TDWHTTPBaseDao {
public:
    using Success = std::function<void(const plat::Value& result)>;
    using Failure = std::function<void(const plat::Error& error)>;
    /// (request, response or null, error or nullopt on success)
    using RestCompletion =
        std::function<void(const plat::URLRequest& request, const std::shared_ptr<plat::HTTPURLResponse>& response,
                           const std::optional<plat::Error>& error)>;

    /// Makes the shared REST manager on first use.
    TDWRestDao();
    std::string className() const override { return "TDWRestDao"; }

    /// The resource's URI template. The base raises an internal-inconsistency
    /// exception: every subclass answers its own.
    virtual std::string resourceURI() const;
    /// The unique-resource URI bound to the arguments; nullopt when the
    /// resource URI is empty.
    std::optional<std::string> uniqueResourceURI(const plat::Value& arguments) const;
    /// The resource-sets URI bound to the arguments; nullopt when empty.
    std::optional<std::string> resourceSetsURI(const plat::Value& arguments) const;

    void setRestCompletion(RestCompletion completion);

    // Synchronous verbs: the mapped answer, or Nil with the error in `error`.
    virtual plat::Value get(const plat::Value& parameters, const std::string& modelClass, plat::Error* error);
    virtual plat::Value list(const plat::Value& parameters, const std::string& modelClass, plat::Error* error);
    plat::Value post(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                     plat::Error* error);
    plat::Value put(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                    plat::Error* error);
    plat::Value patch(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                      plat::Error* error);
    plat::Value delete_(const plat::Value& parameters, const std::string& modelClass, plat::Error* error);

    // Asynchronous verbs.
    void getAsynchronous(const plat::Value& parameters, const std::string& modelClass, Success success,
                         Failure failure);
    void listAsynchronous(const plat::Value& parameters, const std::string& modelClass, Success success,
                          Failure failure);
    void deleteAsynchronous(const plat::Value& parameters, const std::string& modelClass, Success success,
                            Failure failure);
    void postAsynchronous(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                          Success success, Failure failure);
    void putAsynchronous(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                         Success success, Failure failure);
    void patchAsynchronous(const plat::Value& body, const plat::Value& parameters, const std::string& modelClass,
                           Success success, Failure failure);

    /// The error for an empty resource URI.
    static plat::Error emptyResourceURIError();
    /// A body as it goes on the wire: models as their JSON dictionaries.
    static plat::Value JSONBody(const plat::Value& body);
    /// One blocking exchange with a bound URL through the shared manager
    /// ("GET", "POST", "PUT", "PATCH" or "DELETE"; the body only for the three
    /// with one): the mapped answer, or Nil with the error in `error`; the
    /// completion (may be empty) and the 401 hook as for the verbs.
    static plat::Value synchronousRequest(const std::string& method, const std::string& url, const plat::Value& body,
                                          const std::string& modelClass, const RestCompletion& completion,
                                          plat::Error* error);

protected:
    /// Called with every request this object's verbs build, after the default
    /// headers and before the request-handler pool sees it (for example to mark
    /// the request with a request property). The base does nothing.
    virtual void prepareRequest(plat::URLRequest& request) const {}

private:
    enum class Target { UniqueResource, ResourceSet };
    struct Exchange {
        std::string method;
        Target target;
        plat::Value body;
        plat::Value parameters;
        std::string modelClass;
    };
    std::optional<std::string> boundURI(Target target, const plat::Value& arguments) const;
    plat::Value sendSynchronous(const Exchange& exchange, plat::Error* error);
    void sendAsynchronous(const Exchange& exchange, Success success, Failure failure);
    RestCompletion restCompletion() const;
    static plat::Value synchronousExchange(const std::string& method, const std::string& url, const plat::Value& json,
                                           const MUPBeforeRequestHandler& before, const std::string& modelClass,
                                           const RestCompletion& completion, plat::Error* error);

    mutable std::mutex completionMutex_;
    RestCompletion restCompletion_;
};
