#pragma once
// The image cache of the content-service image loader is the process's image
// cache (plat/ImageCache.h): decoded images in memory, their bytes on disk in
// files named by the SHA-256 of the key, bounded by age and size.

#include "plat/ImageCache.h"

using CSImageDiskCacheLimits = plat::ImageDiskCacheLimits;
using CSImageCache = plat::ImageCache;
