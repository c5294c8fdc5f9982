#pragma once

#include <optional>
#include <string>
#include <string_view>

// The class (by its registered name) that web pages use for alert dialogs,
// injected through the factory. The web-application layer reads it when a
// page asks for an alert.
//
// Thread safety: callable from any thread.
class WFMAlertDialogInjection {
public:
    WFMAlertDialogInjection() = delete;

    // False, keeping the earlier class, for a name the class registry does
    // not know.
    static bool setAlertDialogClass(std::string_view className);
    // The injected class name, none before an injection.
    static std::optional<std::string> alertDialogClass();
    // Tests: forgets the injection.
    static void reset();
};
