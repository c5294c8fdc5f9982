#pragma once

#include <string>

#include "plat/Object.h"

// A record of the older timing recorder (nothing makes one any more).
class MUPPerformanceRecord : public plat::Object {
public:
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    double time() const { return time_; }
    void setTime(double time) { time_ = time; }
    std::string className() const override { return "MUPPerformanceRecord"; }

private:
    std::string name_;
    double time_ = 0;
};
