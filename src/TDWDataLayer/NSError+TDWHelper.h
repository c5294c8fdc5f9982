#pragma once
// Readers of the data layer's error convention, for errors of any domain:
// an error that carries the server's error body holds a TDWExtraErrorInfo
// under TDWErrorResponseKey (the data layer's conversion puts it there;
// other subsystems build such errors themselves).

#include <memory>
#include <string>

#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/Error.h"

/// The server's error body carried by the error, or null when it has none.
std::shared_ptr<TDWExtraErrorInfo> tdw_KXPErrorInfo(const plat::Error& error);
/// The body's code text when the error carries one (whatever its domain),
/// else the error's numeric code as decimal text.
std::string tdw_errorCode(const plat::Error& error);
/// True when the server answered with an error body of its own, rather than
/// the request failing on the way.
bool tdw_isKXPError(const plat::Error& error);
/// The server's message when the error carries a non-empty one, else the
/// error's localized description.
std::string tdw_localizedDescription(const plat::Error& error);

/// Whether an error out-parameter was set: a "no error" value has an empty
/// domain.
inline bool tdw_failed(const plat::Error& error) { return !error.domain().empty(); }
/// Writes `error` to an error out-parameter when the caller gave one.
inline void tdw_setError(plat::Error* out, const plat::Error& error) {
    if (out) *out = error;
}
