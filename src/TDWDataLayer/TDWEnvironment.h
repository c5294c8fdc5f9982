#pragma once
// What the data layer needs to know of the signed-in user and the in-app
// language. The user centre sets the user provider; until it does, nobody is
// signed in. The language is the in-app language of MUPI18nManager (or of a
// provider set here), else the system's first preferred language.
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

    /// Answers the signed-in user's cached nickname, nullopt when none.
    using NicknameProvider = std::function<std::optional<std::string>()>;
    /// Answers the request signer's authorisation value for a request (method,
    /// URL), nullopt when it signs none (nobody signed in, or a host it does
    /// not sign for: the signer applies the service-host rule).
    using AuthorizationProvider =
        std::function<std::optional<std::string>(const std::string& method, const std::string& url)>;

    /// Answers whether a URL is on one of the application's configured
    /// service hosts (the hosts the request signer signs for).
    using ServiceURLProvider = std::function<bool(const std::string& url)>;

    static void setCurrentUserIdProvider(UserIdProvider provider);
    static void setLanguageProvider(LanguageProvider provider);
    static void setNicknameProvider(NicknameProvider provider);
    static void setAuthorizationProvider(AuthorizationProvider provider);
    static void setServiceURLProvider(ServiceURLProvider provider);

    /// The signed-in user's id; nullopt for nobody (or an empty answer).
    static std::optional<std::string> currentUserId();
    /// The key cached data of the current user is stored under: the user id,
    /// or "" for nobody signed in.
    static std::string currentMemberKey();
    /// The signed-in user's nickname; nullopt for none (or an empty answer).
    static std::optional<std::string> currentNickname();
    /// The signer's authorisation value; nullopt when there is none.
    static std::optional<std::string> authorization(const std::string& method, const std::string& url);
    /// Whether the URL is on a configured service host; false without a
    /// provider (no host is configured then).
    static bool isServiceURL(const std::string& url);
    /// The provider's code, else the in-app language's code, else the
    /// system's first preferred language.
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
