#pragma once
// Registers the UI classes with the class registry under the phone
// platform's names ("UIView", "UILabel", "UIViewController",
// "UIAlertController", ...), with their superclasses, factories and a few
// key-value properties, so code can create them by name, test kinds by name
// and read properties by key. Idempotent; call it from the process entry and
// from test mains (static registration would be dropped by the linker).

namespace plat {

void registerUIClasses();

}  // namespace plat
