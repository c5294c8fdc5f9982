#include "CommonFileTransmission/CommonFileTransmissionManager.h"

#include <charconv>

namespace {

std::mutex& sharedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<CommonFileTransmissionManager>& sharedSlot() {
  static std::shared_ptr<CommonFileTransmissionManager> instance;
  return instance;
}

std::optional<std::uint64_t> userIdFrom(const plat::Value& value) {
  if (value.isInteger() && value.asInt() >= 0) return static_cast<std::uint64_t>(value.asInt());
  if (const auto* text = value.getString()) {
    std::uint64_t id = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, id);
    if (ec == std::errc() && ptr == end && !text->empty()) return id;
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<CommonFileTransmissionManager> CommonFileTransmissionManager::sharedInstance() {
  std::lock_guard<std::mutex> hold(sharedMutex());
  auto& slot = sharedSlot();
  if (!slot) slot = std::make_shared<CommonFileTransmissionManager>();
  return slot;
}

void CommonFileTransmissionManager::resetForTesting() {
  std::lock_guard<std::mutex> hold(sharedMutex());
  sharedSlot() = std::make_shared<CommonFileTransmissionManager>();
}

CommonFileTransmissionManager::CommonFileTransmissionManager() { setCurrentUserId(0); }

void CommonFileTransmissionManager::setCurrentUserId(std::uint64_t userId) {
  std::lock_guard<std::mutex> hold(mutex_);
  currentUserId_ = userId;
  auto& uploader = uploadManagerMapTable_[userId];
  if (!uploader) uploader = CommonUploaderManager::initWithUserId(userId);
  currentUploaderManager_ = uploader;
}

void CommonFileTransmissionManager::logInEvent(const plat::Value& param) {
  if (auto userId = userIdFrom(param[UCCLoginUserKey])) setCurrentUserId(*userId);
}

void CommonFileTransmissionManager::logOutEvent() {
  std::lock_guard<std::mutex> hold(mutex_);
  currentUserId_.reset();
  currentUploaderManager_.reset();
}

std::optional<std::uint64_t> CommonFileTransmissionManager::currentUserId() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return currentUserId_;
}

std::shared_ptr<CommonUploaderManager> CommonFileTransmissionManager::currentUploaderManager() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return currentUploaderManager_;
}

std::shared_ptr<CommonUploaderManager> CommonFileTransmissionManager::uploaderManagerForUser(
    std::uint64_t userId) const {
  std::lock_guard<std::mutex> hold(mutex_);
  auto found = uploadManagerMapTable_.find(userId);
  return found == uploadManagerMapTable_.end() ? nullptr : found->second;
}

void CommonFileTransmissionManager::setMaxUploadRetryTimes(std::int64_t times) {
  if (auto uploader = currentUploaderManager()) uploader->setMaxRetryTimes(times);
}

std::shared_ptr<CommonUploaderManager> CommonFileTransmissionManager::uploaderOrError(plat::Error* error) const {
  auto uploader = currentUploaderManager();
  if (!uploader && error) {
    *error = plat::Error::make(CommonFileTransmissionErrorDomain, 0, CommonFileTransmissionNoUserDescription);
  }
  return uploader;
}

std::shared_ptr<CSDentry> CommonFileTransmissionManager::uploadWithSession(
    const std::string& session, const std::string& parentId, const std::string& parentPath,
    const std::optional<std::string>& localPath, const plat::Data* localData, const std::string& name,
    const std::string& otherName, std::uint32_t scope, const std::shared_ptr<CSExtendUploadData>& extendUploadData,
    const CommonUploaderManager::SessionRefreshBlock& sessionRefreshBlock,
    const CommonUploaderManager::UploadProgressBlock& uploadProgressBlock, plat::Error* error) {
  auto uploader = uploaderOrError(error);
  if (!uploader) return nullptr;
  return uploader->uploadWithSession(session, parentId, parentPath, localPath, localData, name, otherName, scope,
                                     extendUploadData, sessionRefreshBlock, uploadProgressBlock, error);
}

std::shared_ptr<CSDentry> CommonFileTransmissionManager::quickUploadWithMd5(
    const std::string& md5, const std::string& session, const std::string& parentId, const std::string& parentPath,
    const std::string& name, const std::string& otherName, std::uint32_t scope, std::uint32_t expireDays,
    const CommonUploaderManager::SessionRefreshBlock& sessionRefreshBlock, plat::Error* error) {
  auto uploader = uploaderOrError(error);
  if (!uploader) return nullptr;
  return uploader->quickUploadWithMd5(md5, session, parentId, parentPath, name, otherName, scope, expireDays,
                                      sessionRefreshBlock, error);
}
