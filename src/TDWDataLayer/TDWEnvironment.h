#pragma once
// What the data layer needs to know of the signed-in user and the in-app
// language, supplied by the subsystems that own them (the user centre sets
// the user provider, the language layer the language provider). Until they
// are set nobody is signed in and the system's first preferred language is
// used.
//
// The current user's id keys every cached row, every local-storage value and
// every incremental state, so the next account on the device never reads the
// previous one's data.
//
// Thread safety: providers are set and read under a lock and called outside
// it, from any thread; a provider must be safe to call from any thread.

#include <functional>
#include <optional>
#include <string>

#include "plat/Value.h"

class TDWEnvironment {
 public:
  /// Answers the signed-in user's id as decimal text, nullopt when nobody is.
  using UserIdProvider = std::function<std::optional<std::string>()>;
  /// Answers the in-app language code ("zh-Hans", "en", ...), nullopt to
  /// follow the system.
  using LanguageProvider = std::function<std::optional<std::string>()>;

  TDWEnvironment() = delete;

  static void setCurrentUserIdProvider(UserIdProvider provider);
  static void setLanguageProvider(LanguageProvider provider);

  /// The signed-in user's id; nullopt for nobody (or an empty answer).
  static std::optional<std::string> currentUserId();
  /// The key cached data of the current user is stored under: the user id,
  /// or "" for nobody signed in.
  static std::string currentMemberKey();
  /// The in-app language code, else the system's first preferred language.
  static std::string languageCode();

  /// Arguments bound into every cached read before the object's own:
  /// "uid" (the signed-in user's id, when one is), then the entries set with
  /// setCommonArgument.
  static plat::Dictionary commonArguments();
  /// Sets (or with a Nil value removes) one process-wide common argument.
  static void setCommonArgument(const std::string& name, const plat::Value& value);

  /// Back to the defaults (for tests).
  static void resetForTesting();
};
