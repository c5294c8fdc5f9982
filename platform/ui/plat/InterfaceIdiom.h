#pragma once
// The device's interface idiom: phone or pad. A phone unless a test sets
// another; a device that reports no idiom (Unspecified) counts as a phone
// wherever the application tells phone and pad apart (isPadIdiom).
//
// Thread safety: any thread.

namespace plat {

enum class UserInterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

UserInterfaceIdiom userInterfaceIdiom();
void setUserInterfaceIdiom(UserInterfaceIdiom idiom);
/// True only for the pad idiom.
inline bool isPadIdiom() { return userInterfaceIdiom() == UserInterfaceIdiom::Pad; }

}  // namespace plat
