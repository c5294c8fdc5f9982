#pragma once
// The file transmission's place in the component framework: a component
// announced in the application bundle ("com.qj.kxp.file_transmission",
// entry class "CommonFileTransmissionComponent") that hears the framework's
// sign-in and sign-out broadcasts and switches the shared
// CommonFileTransmissionManager to the signed-in user (the id under
// "UCCLoginUserKey") or to no user. It has no pages and no state of its own.
//
// Thread safety: the broadcasts run on the thread of the trigger (the
// sign-in screens trigger on the main thread, where a new user's download
// manager schedules its retry timer); the manager guards itself.

#include <string>

#include "WFMKit/WFMComponentBase.h"

class CommonFileTransmissionComponent : public WFMComponentBase {
public:
    static constexpr const char* kClassName = "CommonFileTransmissionComponent";
    static constexpr const char* kComponentId = "com.qj.kxp.file_transmission";

    std::string className() const override { return kClassName; }

    void logInEvent(const plat::Dictionary& param) override;
    void logOutEvent(const plat::Dictionary& param) override;
};

/// Registers the file transmission's classes with the class registry (the
/// component above under kClassName, superclass "WFMComponentBase").
/// Idempotent; the process entry and test mains call it after the
/// framework's own registration.
void CommonFileTransmissionRegisterClasses();
