#pragma once

#include <exception>
#include <string>
#include <vector>

#include "plat/Value.h"

namespace plat {

// Names of the platform's general exceptions.
inline constexpr const char* kInvalidArgumentException = "NSInvalidArgumentException";
inline constexpr const char* kRangeException = "NSRangeException";
inline constexpr const char* kInternalInconsistencyException = "NSInternalInconsistencyException";
inline constexpr const char* kGenericException = "NSGenericException";

// The current thread's call stack, innermost first, one line per frame:
//   "<index>   <module>   0x<address> <symbol> + <offset>"
// (module is the file name of the binary; symbol demangled where known, else
// the address). `skipFrames` leaves out that many callers' frames beyond this
// function itself.
std::vector<std::string> currentCallStackSymbols(int skipFrames = 0);

// An exception with a name, a reason and user info, which records the call
// stack where it was made. Thrown only where the system raises one by name;
// errors that callers handle are plat::Error values.
class Exception : public std::exception {
public:
    Exception(std::string name, std::string reason, Dictionary userInfo = {});

    const std::string& name() const noexcept { return name_; }
    const std::string& reason() const noexcept { return reason_; }
    const Dictionary& userInfo() const noexcept { return userInfo_; }
    // The stack where the exception was constructed (the constructor's own
    // frame left out).
    const std::vector<std::string>& callStackSymbols() const noexcept { return callStack_; }

    // "<name>: <reason>"
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string name_;
    std::string reason_;
    Dictionary userInfo_;
    std::vector<std::string> callStack_;
    std::string what_;
};

}  // namespace plat
