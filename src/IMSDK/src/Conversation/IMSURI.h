#pragma once
// The address of a user (or another entity) as its URI text.

#include <memory>
#include <string>

#include "plat/Object.h"

class IMSURI : public plat::Object {
 public:
  explicit IMSURI(std::string uriString) : uriString_(std::move(uriString)) {}
  std::string className() const override { return "IMSURI"; }
  const std::string& uriString() const { return uriString_; }

 private:
  const std::string uriString_;
};
