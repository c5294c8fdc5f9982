#pragma once
// Extra data of an upload: the target path on the service, the info and meta
// dictionaries, and the chunk fields of a chunked upload (0 means not set).
//
// Thread safety: a value object used by one thread at a time.

#include <cstdint>
#include <string>

#include "plat/Object.h"
#include "plat/Value.h"

class CSExtendUploadData : public plat::Object {
 public:
  std::string className() const override { return "CSExtendUploadData"; }

  std::string filePath;   ///< target path of the stored file on the service
  plat::Value infoJson;   ///< dictionary or Nil
  plat::Value metaJson;   ///< dictionary or Nil
  std::uint32_t chunks = 0;
  std::uint32_t chunk = 0;
  std::uint32_t chunkSize = 0;
  std::uint32_t pos = 0;
  std::uint32_t expireDays = 0;
};
