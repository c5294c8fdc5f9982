#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "MUISmileySDK/MUISmileyGroupInfo.h"

// Local paths and service addresses of an emoticon group's images.
//
// A built-in group (`isBundleEmotion`) finds its files in the application
// bundle: a preassigned group in its folder of the emoticon shop's skin
// bundle, the system set in "MUISmileyBundle.bundle". A downloaded package
// finds them in the folder named by its group id inside the environment's
// sandbox folder. Group ids and file names become path components only when
// each is one safe component, and the result never leaves the sandbox.

// The built-in file's full path, or its relative path when the bundle lacks
// it; for a downloaded package the name inside its existing folder, else none.
std::optional<std::string> pathWithFileName(const MUISmileyGroupInfo& group, std::string_view name);
std::optional<std::string> normalImgPath(const MUISmileyGroupInfo& group);
std::optional<std::string> selectedImgPath(const MUISmileyGroupInfo& group);
std::optional<std::string> bannerLocalPath(const MUISmileyGroupInfo& group);
std::optional<std::string> coverLocalPath(const MUISmileyGroupInfo& group);
// "<base>/packages/<groupId>/files/banner?platform=IOS" (the id encoded as one
// path segment).
std::string bannerUrlString(const MUISmileyGroupInfo& group);
std::string coverUrlString(const MUISmileyGroupInfo& group);

// The folder of a downloaded package inside the environment's sandbox
// folder; none when the id is no safe name or the folder does not exist.
std::optional<std::string> mui_downloadedGroupFolder(std::string_view groupId);
