#pragma once
// The paged model of the first REST family: it owns the request object, the
// request path and the page counter, turns every answer into one result
// dictionary (an array under "items", another value under "result"), merges
// further pages when asked, keeps the last result in a cache file per model
// class and key, and reports each finished request with ZvApiRequest() to
// itself and to its weak delegate.
//
// The cache file "ZvApi_<Class>_<key>.plist" lies in the signed-in user's
// sandbox documents folder (domain "elearn_zvapi", the uid as user), or in the
// plain documents folder when nobody is signed in.
//
// Thread safety: verbs may be started on any thread; answers, the cache and
// the callbacks are handled on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "elearn_zvapi/ZvApiRequest.h"
#include "plat/Object.h"
#include "plat/Value.h"

/// Receives the finished request of a model.
class ZvApiDelegate {
public:
    virtual ~ZvApiDelegate() = default;
    virtual void ZvApiRequest(const std::shared_ptr<::ZvApiRequest>& request) { (void)request; }
};

/// What the paged models of both REST families share: the page state, the
/// result dictionary with its merging and cleaning, and the result cache.
class ZvApiModelCore : public plat::Object {
public:
    /// The success callback gets dictResult and a null error pointer; the
    /// failure callback nil and a pointer to a variable holding the error.
    using Block = std::function<void(const std::shared_ptr<plat::Dictionary>& dict, plat::Error* error)>;

    ZvApiModelCore() = default;

    const std::string& mpUrl() const { return mpUrl_; }
    void setMpUrl(std::string url) { mpUrl_ = std::move(url); }
    /// The held result: one shared mutable dictionary, emptied in place by
    /// clearCacheData(); null for none.
    const std::shared_ptr<plat::Dictionary>& dictResult() const { return dictResult_; }
    void setDictResult(std::shared_ptr<plat::Dictionary> dict) { dictResult_ = std::move(dict); }
    std::int64_t pageBeginIndex() const { return pageBeginIndex_; }
    void setPageBeginIndex(std::int64_t index) { pageBeginIndex_ = index; }
    const std::optional<std::string>& timeStamp() const { return timeStamp_; }
    const std::optional<std::string>& cacheAdditionalKey() const { return cacheAdditionalKey_; }
    void setCacheAdditionalKey(std::optional<std::string> key) { cacheAdditionalKey_ = std::move(key); }

    // Paging -----------------------------------------------------------------------------
    /// Overridden by every model to send its request.
    virtual void getDataFromUrl();
    void getData_FirstPage_WithRowsPerPage(std::int32_t rows);
    void getData_NextPage_WithIsKeepOldData(bool keep);
    std::int32_t getPageCur() const { return pageCur_; }
    std::int32_t getPageRows() const { return pageRows_; }

    // Results ----------------------------------------------------------------------------
    void resultAnaly(const plat::Dictionary& dict);
    /// Replaces null values by "" (see the rules in the source); true when changed.
    static bool cleanDictionary(plat::Dictionary& dict);
    void clearCacheData();
    static std::optional<plat::Array> resultAnaly_getArray(const plat::Dictionary* dict);
    /// The result dictionary of a parsed answer: nullopt for nothing.
    static std::optional<plat::Dictionary> resultDictionaryForAnswer(const plat::Value& answer);
    /// Takes a parsed answer in as the result (nil for nothing) and saves the cache.
    void setResultData(const plat::Value& answer);
    static void presentTip(const std::string& text, std::int32_t timeSecond);

    // Cache ------------------------------------------------------------------------------
    std::string cacheFile() const;
    virtual void cacheLoadWithKey(const std::optional<std::string>& key);
    virtual void cacheSave();
    /// The folder of the result caches for the signed-in user (see above).
    static std::string cacheFolder();
    /// "ZvApi_<class>_<key part>.plist".
    static std::string cacheFileName(const std::string& className, const std::optional<std::string>& keyPart);
    /// The result of the cache file's "dictResult", nullopt when the file is missing.
    static std::optional<std::optional<plat::Dictionary>> readCacheFile(const std::string& path);
    static void writeCacheFile(const std::string& path, const plat::Dictionary& dict);

    /// "yyyy-MM-dd HH:mm:ss.SSS" of now, the identity stamp of a send.
    static std::string makeTimeStamp();

protected:
    /// The second part of the cache file name: the key, "(null)" for none.
    virtual std::string cacheKeyPart() const;
    bool keepOld() const { return keepOld_; }
    void setPageCur(std::int32_t page) { pageCur_ = page; }
    void renewTimeStamp() { timeStamp_ = makeTimeStamp(); }

private:
    std::string mpUrl_;
    std::shared_ptr<plat::Dictionary> dictResult_;
    std::int64_t pageBeginIndex_ = 0;
    std::optional<std::string> timeStamp_;
    std::optional<std::string> cacheAdditionalKey_;
    std::int32_t pageCur_ = 0;
    std::int32_t pageRows_ = 0;
    bool keepOld_ = false;
};

class ZvApiModel : public ZvApiModelCore, public ZvApiDelegate {
public:
    ZvApiModel();
    ~ZvApiModel() override = default;

    /// A new model of type T with the delegate set.
    template <class T>
    static std::shared_ptr<T> modelWith(const std::shared_ptr<ZvApiDelegate>& delegate) {
        auto model = std::make_shared<T>();
        model->setDelegate1(delegate);
        return model;
    }

    const std::shared_ptr<::ZvApiRequest>& mpApi() const { return mpApi_; }
    void setMpApi(std::shared_ptr<::ZvApiRequest> api) { mpApi_ = std::move(api); }
    std::shared_ptr<ZvApiDelegate> delegate1() const { return delegate1_.lock(); }
    void setDelegate1(const std::shared_ptr<ZvApiDelegate>& delegate) { delegate1_ = delegate; }

    // Sending ----------------------------------------------------------------------------
    void get() { getWithSuccessBlock(nullptr, nullptr); }
    void getWithSuccessBlock(Block success) { getWithSuccessBlock(std::move(success), nullptr); }
    void getWithSuccessBlock(Block success, Block failure);
    void post() { postWithSuccessBlock(nullptr, nullptr); }
    void postWithSuccessBlock(Block success) { postWithSuccessBlock(std::move(success), nullptr); }
    void postWithSuccessBlock(Block success, Block failure);
    void put() { putWithSuccessBlock(nullptr, nullptr); }
    void putWithSuccessBlock(Block success) { putWithSuccessBlock(std::move(success), nullptr); }
    void putWithSuccessBlock(Block success, Block failure);
    void deleteFunc() { deleteWithSuccessBlock(nullptr, nullptr); }
    void deleteWithSuccessBlock(Block success) { deleteWithSuccessBlock(std::move(success), nullptr); }
    void deleteWithSuccessBlock(Block success, Block failure);

    /// True only for this model's own request object carrying the model's stamp.
    bool isSelfApi(const std::shared_ptr<::ZvApiRequest>& request) const;
    void callBackZvApiRequest();

protected:
    /// Takes a success answer in: result, cache, callback, ZvApiRequest().
    void handleSuccess(const plat::Value& answer, const Block& success);
    void handleFailure(const plat::Error& error, const Block& failure);

private:
    enum class Verb { Get, Post, Put, Delete };
    void send(Verb verb, Block success, Block failure);

    std::shared_ptr<::ZvApiRequest> mpApi_;
    std::weak_ptr<ZvApiDelegate> delegate1_;
};
