#pragma once
// The storage behind a named service, as the service describes it.

#include <memory>
#include <string>

#include "plat/Object.h"
#include "plat/Value.h"

class CSServiceConfig : public plat::Object {
 public:
  std::string className() const override { return "CSServiceConfig"; }
  static std::shared_ptr<CSServiceConfig> modelFromJSON(const plat::Value& json);
  plat::Dictionary JSONDictionary() const;

  std::string name;        ///< "name"
  std::string host;        ///< "host"
  std::string platform;    ///< "platform"; "s3" selects the S3-compatible adapter
  std::string bucketName;  ///< "bucket_name"
  std::string router;      ///< never read from or written to JSON
};
