#pragma once

// Registers the framework's classes with the class registry
// ("WFMComponentBase", "WFMSystemEventCom", "WFMBaseNavigationController",
// the model "WFMTabItemInfo"),
// after the platform's UI classes. Idempotent; the process entry and test
// mains call it (static registration would be dropped by the linker).
void WFMKitRegisterClasses();
