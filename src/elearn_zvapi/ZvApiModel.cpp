#include "elearn_zvapi/ZvApiModel.h"

#include "MUPFoundationUtils/MUPSandbox.h"
#include "plat/ClassRegistry.h"
#include "plat/Date.h"
#include "plat/DateFormatter.h"
#include "plat/FileManager.h"
#include "plat/PropertyList.h"
#include "plat/Sandbox.h"

namespace {

std::string sourceFileName() {
    std::string file(__FILE__);
    auto slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::optional<std::string> signedInUserId() {
    auto& registry = plat::ClassRegistry::shared();
    if (!registry.instancesRespondToSelector(ZvApiRequest::kUserCentreClassName, "currentUserId")) return std::nullopt;
    auto manager = registry.create(ZvApiRequest::kUserCentreClassName);
    if (!manager) return std::nullopt;
    auto uid = registry.invoke(*manager, "currentUserId");
    if (!uid || !uid->isNumber() || uid->asInt() == 0) return std::nullopt;
    return std::to_string(uid->asInt());
}

}  // namespace

ZvApiModel::ZvApiModel() = default;

void ZvApiModelCore::getDataFromUrl() {
    elapi_logTimed("[%@ %d]\t%@ ", sourceFileName(), __LINE__, std::string("不可直接执行这个函数，必须重写"));
}

void ZvApiModelCore::getData_FirstPage_WithRowsPerPage(std::int32_t rows) {
    pageCur_ = static_cast<std::int32_t>(pageBeginIndex_);
    pageRows_ = rows;
    getDataFromUrl();
}

void ZvApiModelCore::getData_NextPage_WithIsKeepOldData(bool keep) {
    pageCur_ += 1;
    keepOld_ = keep;
    getDataFromUrl();
}

void ZvApiModel::getWithSuccessBlock(Block success, Block failure) {
    send(Verb::Get, std::move(success), std::move(failure));
}
void ZvApiModel::postWithSuccessBlock(Block success, Block failure) {
    send(Verb::Post, std::move(success), std::move(failure));
}
void ZvApiModel::putWithSuccessBlock(Block success, Block failure) {
    send(Verb::Put, std::move(success), std::move(failure));
}
void ZvApiModel::deleteWithSuccessBlock(Block success, Block failure) {
    send(Verb::Delete, std::move(success), std::move(failure));
}

std::string ZvApiModelCore::makeTimeStamp() {
    plat::DateFormatter formatter("yyyy-MM-dd HH:mm:ss.SSS");
    return formatter.stringFromDate(plat::Date::now());
}

void ZvApiModel::send(Verb verb, Block success, Block failure) {
    if (!mpApi_) presentTip("mpApi不能为空", 0);
    renewTimeStamp();
    if (!mpApi_) return;
    mpApi_->setTimeStamp(*timeStamp());
    auto self = std::static_pointer_cast<ZvApiModel>(shared_from_this());
    // The callbacks hold the model until the answer has been handled.
    auto onSuccess = [self, success](const auto&, const plat::Value& answer) { self->handleSuccess(answer, success); };
    auto onFailure = [self, failure](const auto&, const plat::Error& error) { self->handleFailure(error, failure); };
    plat::Value params(*mpApi_->paramDict());
    switch (verb) {
        case Verb::Get: mpApi_->getPath(mpUrl(), params, onSuccess, onFailure); break;
        case Verb::Post: mpApi_->postPath(mpUrl(), params, onSuccess, onFailure); break;
        case Verb::Put: mpApi_->putPath(mpUrl(), params, onSuccess, onFailure); break;
        case Verb::Delete: mpApi_->deletePath(mpUrl(), params, onSuccess, onFailure); break;
    }
}

std::optional<plat::Dictionary> ZvApiModelCore::resultDictionaryForAnswer(const plat::Value& answer) {
    if (answer.isNil()) return std::nullopt;
    if (answer.isDictionary()) return answer.asDictionary();
    if (answer.isArray()) return plat::Dictionary{{"items", answer}};
    return plat::Dictionary{{"result", answer}};
}

void ZvApiModel::handleSuccess(const plat::Value& answer, const Block& success) {
    setResultData(answer);
    if (success) success(dictResult(), nullptr);
    callBackZvApiRequest();
}

void ZvApiModel::handleFailure(const plat::Error& error, const Block& failure) {
    if (failure) {
        plat::Error held = error;
        failure(nullptr, &held);
    }
    callBackZvApiRequest();
}

bool ZvApiModel::isSelfApi(const std::shared_ptr<::ZvApiRequest>& request) const {
    // Stamps alone are not enough: two sends in one millisecond share a stamp.
    if (!request || request != mpApi_ || !timeStamp()) return false;
    return request->timeStamp() == *timeStamp();
}

void ZvApiModel::callBackZvApiRequest() {
    ZvApiRequest(mpApi_);
    if (auto delegate = delegate1()) delegate->ZvApiRequest(mpApi_);
}

void ZvApiModelCore::resultAnaly(const plat::Dictionary& dict) {
    if (pageCur_ != pageBeginIndex_ && keepOld_) {
        for (const auto& [key, value] : dict) {
            if (!value.isArray()) continue;
            if (dictResult_) {
                const plat::Value& held = dictResult_->get(key);
                if (held.isArray()) {
                    plat::Array merged = held.asArray();
                    for (const auto& item : value.asArray()) merged.push_back(item);
                    dictResult_->set(key, plat::Value(std::move(merged)));
                } else {
                    dictResult_->set(key, value);
                }
            }
            break;
        }
    } else {
        clearCacheData();
        if (dictResult_) {
            *dictResult_ = dict;
        } else {
            dictResult_ = std::make_shared<plat::Dictionary>(dict);
        }
    }
    if (dictResult_) cleanDictionary(*dictResult_);
}

bool ZvApiModelCore::cleanDictionary(plat::Dictionary& dict) {
    bool changed = false;
    for (auto& [key, value] : dict) {
        if (value.isNull()) {
            value = plat::Value(std::string());
            changed = true;
        } else if (value.isDictionary()) {
            plat::Dictionary copy = value.asDictionary();
            if (cleanDictionary(copy)) {
                value = plat::Value(std::move(copy));
                changed = true;
            }
        } else if (value.isArray()) {
            plat::Array copy = value.asArray();
            bool replaced = false;
            for (auto& element : copy) {
                if (!element.isDictionary()) continue;
                plat::Dictionary inner = element.asDictionary();
                if (cleanDictionary(inner)) {
                    element = plat::Value(std::move(inner));
                    replaced = true;
                }
            }
            if (replaced) {
                value = plat::Value(std::move(copy));
                changed = true;
            }
        }
    }
    return changed;
}

void ZvApiModelCore::clearCacheData() {
    if (keepOld_) pageCur_ = static_cast<std::int32_t>(pageBeginIndex_);
    if (dictResult_) dictResult_->clear();
}

std::optional<plat::Array> ZvApiModelCore::resultAnaly_getArray(const plat::Dictionary* dict) {
    if (!dict) return std::nullopt;
    std::optional<plat::Array> lastArray;
    std::optional<plat::Value> lastDictionary;
    for (const auto& [key, value] : *dict) {
        if (value.isArray()) lastArray = value.asArray();
        if (value.isDictionary()) lastDictionary = value;
    }
    if (lastArray) return lastArray;
    if (lastDictionary) return plat::Array{*lastDictionary};
    return std::nullopt;
}

void ZvApiModelCore::presentTip(const std::string& text, std::int32_t timeSecond) {
    if (text.empty()) return;
    if (timeSecond != 0) {
        ::ZvApiRequest::presentTip(text, timeSecond);
    } else {
        ::ZvApiRequest::presentAlert(text);
    }
}

std::string ZvApiModelCore::cacheFolder() {
    if (auto uid = signedInUserId()) {
        auto sandbox = MUPSandbox::sandboxWithDomain("elearn_zvapi", *uid);
        std::string folder = sandbox->docPath();
        sandbox->touch(folder);
        return folder;
    }
    std::string folder = plat::Sandbox::documentsDirectory();
    (void)plat::FileManager::createDirectory(folder);
    return folder;
}

std::string ZvApiModelCore::cacheFileName(const std::string& className, const std::optional<std::string>& keyPart) {
    return plat::format("ZvApi_%@_%@.plist", className, keyPart.value_or("(null)"));
}

std::string ZvApiModelCore::cacheKeyPart() const { return cacheAdditionalKey_.value_or("(null)"); }

std::string ZvApiModelCore::cacheFile() const {
    return cacheFolder() + "/" + cacheFileName(className(), cacheKeyPart());
}

void ZvApiModelCore::setResultData(const plat::Value& answer) {
    auto dict = resultDictionaryForAnswer(answer);
    if (dict) {
        resultAnaly(*dict);
    } else {
        dictResult_.reset();
    }
    cacheSave();
}

std::optional<std::optional<plat::Dictionary>> ZvApiModelCore::readCacheFile(const std::string& path) {
    if (!plat::FileManager::exists(path)) return std::nullopt;
    auto data = plat::FileManager::readFile(path);
    if (!data) return std::optional<plat::Dictionary>();
    auto root = plat::PropertyList::read(*data);
    if (!root || !root->isDictionary()) return std::optional<plat::Dictionary>();
    const auto& stored = root->asDictionary().get("dictResult");
    if (!stored.isDictionary()) return std::optional<plat::Dictionary>();
    return std::optional<plat::Dictionary>(stored.asDictionary());
}

void ZvApiModelCore::writeCacheFile(const std::string& path, const plat::Dictionary& dict) {
    auto xml = plat::PropertyList::writeXML(plat::Value(plat::Dictionary{{"dictResult", plat::Value(dict)}}));
    if (!xml) {
        elapi_logTimed("[%@ %d]\t%@ ", sourceFileName(), __LINE__,
                       plat::format("缓存失败: %@", xml.error().localizedDescription()));
        return;
    }
    auto written = plat::FileManager::writeFile(path, *xml);
    if (!written) {
        elapi_logTimed("[%@ %d]\t%@ ", sourceFileName(), __LINE__,
                       plat::format("缓存失败: %@", written.error().localizedDescription()));
    }
}

void ZvApiModelCore::cacheLoadWithKey(const std::optional<std::string>& key) {
    cacheAdditionalKey_ = key;
    auto stored = readCacheFile(cacheFile());
    if (!stored) return;
    dictResult_ = *stored ? std::make_shared<plat::Dictionary>(**stored) : nullptr;
}

void ZvApiModelCore::cacheSave() {
    if (!dictResult_) return;
    writeCacheFile(cacheFile(), *dictResult_);
}
