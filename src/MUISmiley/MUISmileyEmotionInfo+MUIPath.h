#pragma once

#include <optional>
#include <string>

#include "MUISmileySDK/MUISmileyEmotionInfo.h"

// Local paths and service addresses of an emoticon's image and thumbnail
// (the same rules as the group's paths).

// Built-in: the full path of the image in the application bundle, none when
// it is not there. Downloaded: "res/<fileName>" inside the package's existing
// folder (whether or not the file is there yet), else none.
std::optional<std::string> fileLocalPath(const MUISmileyEmotionInfo& emotion);
// The same with "thumbnail_res" and the thumbnail.
std::optional<std::string> thumbnailLocalPath(const MUISmileyEmotionInfo& emotion);
// "<base>/emot?code=<code>&platform=IOS&thumb=0", the code encoded as one
// query value.
std::string fileUrl(const MUISmileyEmotionInfo& emotion);
std::string thumbnailUrl(const MUISmileyEmotionInfo& emotion);
