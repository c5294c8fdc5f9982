#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The preassigned emoticon groups shipped in the skin bundle of the emoticon
// shop component: their ids, from "emotions.xml" of the skin bundle's
// "emotions" folder, and the folder of each.
//
// The list is read under a lock on first use and kept once it was found;
// while the file is missing every access looks again and the list is empty.
// Thread safety: every member may be called from any thread.
class MUISmileyPreassignInfo {
public:
    static constexpr const char* kComponentId = "vev.ud.iverod.emotionmall";

    static MUISmileyPreassignInfo& sharedInstance();

    std::vector<std::string> groups();
    std::vector<std::string> groupIds() { return groups(); }
    bool containsGroup(std::string_view groupId);
    // "<component>_skin.bundle/emotions/<groupId>" (relative to the
    // application's resource folder); none for an id not in the list.
    std::optional<std::string> groupPath(std::string_view groupId);

    // Forgets the list, as a new process would start (for tests).
    void resetForTesting();

private:
    MUISmileyPreassignInfo() = default;

    std::mutex mutex_;
    std::optional<std::vector<std::string>> groupIds_;
};
