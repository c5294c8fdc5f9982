#pragma once
// The paged model of the second REST family: the vocabulary of ZvApiModel
// over the data access layer. Before each send the model joins the
// request-handler pool; when the data layer has built a request carrying its
// request object's mark, the model puts back its query (GET), the MAC
// "Authorization", its headers and its body, and leaves the pool. It also
// leaves the pool when its verb ends or fails before a request was built.
//
// The cache file name holds the MD5 of the cache key, so any text serves.
//
// Thread safety: as ZvApiModel; HandleBeforeRequest runs on the thread where
// the data layer builds the request.

#include <memory>
#include <optional>
#include <string>

#include "MUPFoundationNetworking/MUPHTTPRequestHandleDelegate.h"
#include "elearn_zvapi/ZvApiModel.h"
#include "zideredir_kxp_base/ZvTDWRestDao.h"

/// Receives the finished request of a model of this family.
class ZvTDWApiDelegate {
public:
    virtual ~ZvTDWApiDelegate() = default;
    virtual void ZvApiRequest(const std::shared_ptr<ZvTDWRestDao>& request) { (void)request; }
};

class ZvTDWApiModel : public ZvApiModelCore, public MUPHTTPRequestHandleDelegate, public ZvTDWApiDelegate {
public:
    ZvTDWApiModel() = default;

    template <class T>
    static std::shared_ptr<T> modelWith(const std::shared_ptr<ZvTDWApiDelegate>& delegate) {
        auto model = std::make_shared<T>();
        model->setDelegate1(delegate);
        return model;
    }

    const std::shared_ptr<ZvTDWRestDao>& mpApi() const { return mpApi_; }
    void setMpApi(std::shared_ptr<ZvTDWRestDao> api) { mpApi_ = std::move(api); }
    std::shared_ptr<ZvTDWApiDelegate> delegate1() const { return delegate1_.lock(); }
    void setDelegate1(const std::shared_ptr<ZvTDWApiDelegate>& delegate) { delegate1_ = delegate; }

    // Verbs ------------------------------------------------------------------------------
    void get() { getWithSuccessBlock(nullptr, nullptr); }
    void getWithSuccessBlock(Block success) { getWithSuccessBlock(std::move(success), nullptr); }
    void getWithSuccessBlock(Block success, Block failure);
    void post() { postWithSuccessBlock(nullptr, nullptr); }
    void postWithSuccessBlock(Block success) { postWithSuccessBlock(std::move(success), nullptr); }
    void postWithSuccessBlock(Block success, Block failure);
    void put() { putWithSuccessBlock(nullptr, nullptr); }
    void putWithSuccessBlock(Block success) { putWithSuccessBlock(std::move(success), nullptr); }
    void putWithSuccessBlock(Block success, Block failure);
    void patch() { patchWithSuccessBlock(nullptr, nullptr); }
    void patchWithSuccessBlock(Block success) { patchWithSuccessBlock(std::move(success), nullptr); }
    void patchWithSuccessBlock(Block success, Block failure);
    void deleteRequest() { deleteWithSuccessBlock(nullptr, nullptr); }
    void deleteWithSuccessBlock(Block success) { deleteWithSuccessBlock(std::move(success), nullptr); }
    void deleteWithSuccessBlock(Block success, Block failure);
    /// A blocking GET (call it off the main thread): the result is taken in,
    /// no callbacks; after a failure the page counter steps back by one.
    void getSynchronous();

    virtual std::string getCacheKey() const { return std::string(); }
    /// True when a parameter name of `url` repeats after its first "&" piece.
    static bool isListRequest(const std::string& url);

    bool isSelfApi(const std::shared_ptr<ZvTDWRestDao>& request) const;
    void callBackZvApiRequest();
    void requestSuccess(const plat::Value& answer, const Block& success);
    void requestFailed(const plat::Error& error, const Block& failure);
    void setZVELDefaultHeaderAuthorization(const plat::URLRequest& request);
    void HandleBeforeRequest(plat::URLRequest& request) override;
    void handleInvalidTimeStampError(const plat::Error& error);
    void cacheLoadWithKey(const std::optional<std::string>& key) override;

    static plat::Value responseJSON(const std::optional<std::string>& text);
    static std::optional<plat::Date> DateFromString(const std::string& text, const std::string& format);

protected:
    std::string cacheKeyPart() const override;

private:
    enum class Verb { Get, Post, Put, Patch, Delete };
    void send(Verb verb, Block success, Block failure);
    bool enterPool();
    void leavePool();

    std::shared_ptr<ZvTDWRestDao> mpApi_;
    std::weak_ptr<ZvTDWApiDelegate> delegate1_;
};

/// The library's own strings.
class ELKXPCommon {
public:
    static std::string localStringByKey(const std::string& key);
};
