#pragma once
// The data layer's error convention: a failed HTTP status becomes an error of
// TDWErrorURLDomain whose user information carries the server's error body
// (a TDWExtraErrorInfo object) under TDWErrorResponseKey.

/// Domain of errors made from a failed HTTP status.
inline constexpr const char* TDWErrorURLDomain = "com.qj.kxp.kiv.error.url.domain";
/// User-information key of the server's error body (a TDWExtraErrorInfo).
inline constexpr const char* TDWErrorResponseKey = "com.qj.kxp.kiv.error.response";
/// Localized description of the error for a resource URI that is empty.
inline constexpr const char* TDWEmptyResourceURIMessage = "resourceURI:方法返回URI为空";
