#pragma once
// The user centre's password hash: the form in which a password leaves the
// device (sign-in, registration, password change and reset). Built as the
// user centre's server expects it and used for nothing else:
//
//   hash = lowercase hex of MD5( UTF-8 bytes of the password
//                                followed by the UTF-8 bytes of the salt )
//
// The salt is a setting: "password_salt" of the user centre's settings file
// (UCSettings), replaceable at run time with uc_setPasswordSalt. Neither the
// password nor the hash is ever logged.
//
// Thread safety: any thread.

#include <optional>
#include <string>
#include <string_view>

/// The salted MD5 hash of `password` (32 lowercase hexadecimal digits).
std::string stringByEncryptSaltMD5WithPasswordContent(std::string_view password);

/// Replaces the salt of the settings file; nullopt goes back to it.
void uc_setPasswordSalt(std::optional<std::string> salt);
/// The salt in force.
std::string uc_passwordSalt();
