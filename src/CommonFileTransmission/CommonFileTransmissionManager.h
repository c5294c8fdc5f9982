#pragma once
// The one entry point through which features move files between the device
// and the content service for the signed-in user. It keeps one upload
// manager per user id for the life of the process (switching back to a user
// finds the same manager with its settings) and forwards every call to the
// current user's. It does no transfer work of its own.
//
// The sign-in event switches it to the user under "UCCLoginUserKey"; the
// sign-out event switches it to no user, so nothing a signed-out session
// starts is done or stored under the previous user: calls then fail with
// `CommonFileTransmissionNoUserError`. Before the first sign-in user 0 is
// current.
//
// Thread safety: the table and the current user are guarded by one mutex;
// forwarded calls run on the caller's thread without holding it (uploads
// block for the whole transfer: call them off the main thread).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CommonFileTransmission/CommonUploaderManager.h"
#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

/// Key of the user id in the sign-in event's parameter.
inline constexpr const char* UCCLoginUserKey = "UCCLoginUserKey";
/// Domain and description of a call made while no user is signed in.
inline constexpr const char* CommonFileTransmissionErrorDomain = "CommonFileTransmissionErrorDomain";
inline constexpr const char* CommonFileTransmissionNoUserDescription = "No user is signed in.";

class CommonFileTransmissionManager : public plat::Object {
 public:
  std::string className() const override { return "CommonFileTransmissionManager"; }

  static std::shared_ptr<CommonFileTransmissionManager> sharedInstance();
  /// Replaces the shared instance with a fresh one (user 0 current).
  static void resetForTesting();

  // User switch -------------------------------------------------------------------
  /// Makes `userId` current, making its managers on first use.
  void setCurrentUserId(std::uint64_t userId);
  /// The sign-in event: switches to the user under "UCCLoginUserKey"
  /// (a number or a decimal text); a parameter without a readable id is ignored.
  void logInEvent(const plat::Value& param);
  /// The sign-out event: no user is current until the next sign-in.
  void logOutEvent();
  /// The current user, or nullopt after a sign-out.
  std::optional<std::uint64_t> currentUserId() const;

  std::shared_ptr<CommonUploaderManager> currentUploaderManager() const;
  /// The upload manager made for `userId`, or null (for inspection).
  std::shared_ptr<CommonUploaderManager> uploaderManagerForUser(std::uint64_t userId) const;

  // Settings of the current user's managers --------------------------------------
  void setMaxUploadRetryTimes(std::int64_t times);

  // Uploads (forwarded to the current user's upload manager) ----------------------
  std::shared_ptr<CSDentry> uploadWithSession(const std::string& session, const std::string& parentId,
                                              const std::string& parentPath,
                                              const std::optional<std::string>& localPath,
                                              const plat::Data* localData, const std::string& name,
                                              const std::string& otherName, std::uint32_t scope,
                                              const std::shared_ptr<CSExtendUploadData>& extendUploadData,
                                              const CommonUploaderManager::SessionRefreshBlock& sessionRefreshBlock,
                                              const CommonUploaderManager::UploadProgressBlock& uploadProgressBlock,
                                              plat::Error* error);
  std::shared_ptr<CSDentry> quickUploadWithMd5(const std::string& md5, const std::string& session,
                                               const std::string& parentId, const std::string& parentPath,
                                               const std::string& name, const std::string& otherName,
                                               std::uint32_t scope, std::uint32_t expireDays,
                                               const CommonUploaderManager::SessionRefreshBlock& sessionRefreshBlock,
                                               plat::Error* error);

  CommonFileTransmissionManager();

 private:
  /// The current upload manager, or null with the no-user error.
  std::shared_ptr<CommonUploaderManager> uploaderOrError(plat::Error* error) const;

  mutable std::mutex mutex_;
  std::map<std::uint64_t, std::shared_ptr<CommonUploaderManager>> uploadManagerMapTable_;
  std::optional<std::uint64_t> currentUserId_;
  std::shared_ptr<CommonUploaderManager> currentUploaderManager_;
};
