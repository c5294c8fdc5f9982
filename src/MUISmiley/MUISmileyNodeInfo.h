#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MUISmileySDK/MUISmileyGroupInfo.h"
#include "plat/Object.h"

// The delete key in a laid-out emoticon list.
class MUISmileyEmotionDeleteInfo : public plat::Object {
public:
    std::string className() const override { return "MUISmileyEmotionDeleteInfo"; }
};

// A tab of the emoticon panel that is no emoticon group (such as the way into
// the emoticon shop): the tab shows its icon `path` when `type` is 0 or 1.
class MUISmileyGroupSettingInfo : public plat::Object {
public:
    std::string className() const override { return "MUISmileyGroupSettingInfo"; }
    std::int64_t type() const { return type_; }
    void setType(std::int64_t type) { type_ = type; }
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

private:
    std::int64_t type_ = 0;
    std::string path_;
};

// One tab of the emoticon panel: a group's emoticons laid out in pages of
// `rows` x `cols`, with a delete key closing every full page and filling the
// last row when `isAddDelBtn` is set. The grid fills each page column by
// column; `emotionWithIndexPath` maps a grid item to the laid-out list.
//
// Used on the main thread.
class MUISmileyNodeInfo : public plat::Object {
    struct Private {};

public:
    using Item = std::shared_ptr<plat::Object>;  // a MUISmileyEmotionInfo or a MUISmileyEmotionDeleteInfo

    explicit MUISmileyNodeInfo(Private) {}
    static std::shared_ptr<MUISmileyNodeInfo> initWithGroupInfo(std::shared_ptr<MUISmileyGroupInfo> groupInfo,
                                                                std::int64_t rows, std::int64_t cols,
                                                                std::optional<std::vector<Item>> emotions,
                                                                bool isAddDelBtn);

    std::string className() const override { return "MUISmileyNodeInfo"; }

    const std::shared_ptr<MUISmileyGroupInfo>& groupInfo() const { return groupInfo_; }
    void setGroupInfo(std::shared_ptr<MUISmileyGroupInfo> groupInfo) { groupInfo_ = std::move(groupInfo); }
    std::int64_t rows() const { return rows_; }
    std::int64_t cols() const { return cols_; }
    void setRows(std::int64_t rows);
    void setCols(std::int64_t cols);
    const std::optional<std::vector<Item>>& orginSmileys() const { return orginSmileys_; }
    const std::vector<Item>& smileys() const { return smileys_; }
    bool isAddDelBtn() const { return isAddDelBtn_; }

    void setEmotions(std::optional<std::vector<Item>> emotions, bool isAddDelBtn);
    void reSetSmileys();
    // The page count of the laid-out list (stored as well).
    std::int64_t pages();
    std::int64_t lastPages() const { return pages_; }
    // The emoticon of a grid item; a delete key only in the last column.
    Item emotionWithIndexPath(std::int64_t item) const;

private:
    std::shared_ptr<MUISmileyGroupInfo> groupInfo_;
    std::int64_t rows_ = 0;
    std::int64_t cols_ = 0;
    std::int64_t pages_ = 0;
    std::optional<std::vector<Item>> orginSmileys_;
    std::vector<Item> smileys_;
    bool isAddDelBtn_ = false;
};
