#include "MUISmiley/MUISmileyNodeInfo.h"

std::shared_ptr<MUISmileyNodeInfo> MUISmileyNodeInfo::initWithGroupInfo(std::shared_ptr<MUISmileyGroupInfo> groupInfo,
                                                                        std::int64_t rows, std::int64_t cols,
                                                                        std::optional<std::vector<Item>> emotions,
                                                                        bool isAddDelBtn) {
    auto node = std::make_shared<MUISmileyNodeInfo>(Private{});
    node->groupInfo_ = std::move(groupInfo);
    node->rows_ = rows;
    node->cols_ = cols;
    node->setEmotions(std::move(emotions), isAddDelBtn);
    return node;
}

void MUISmileyNodeInfo::setRows(std::int64_t rows) {
    rows_ = rows;
    reSetSmileys();
}

void MUISmileyNodeInfo::setCols(std::int64_t cols) {
    cols_ = cols;
    reSetSmileys();
}

void MUISmileyNodeInfo::setEmotions(std::optional<std::vector<Item>> emotions, bool isAddDelBtn) {
    isAddDelBtn_ = isAddDelBtn;
    orginSmileys_ = std::move(emotions);
    reSetSmileys();
}

void MUISmileyNodeInfo::reSetSmileys() {
    if (!orginSmileys_ || orginSmileys_->empty() || cols_ < 1 || rows_ < 1) return;
    smileys_ = *orginSmileys_;
    if (!isAddDelBtn_) return;
    const auto n = static_cast<std::size_t>(rows_ * cols_);
    for (std::size_t index = n - 1; index < smileys_.size(); index += n) {
        smileys_.insert(smileys_.begin() + static_cast<std::ptrdiff_t>(index),
                        std::make_shared<MUISmileyEmotionDeleteInfo>());
    }
    while (smileys_.size() % static_cast<std::size_t>(cols_) != 0) {
        smileys_.push_back(std::make_shared<MUISmileyEmotionDeleteInfo>());
    }
}

std::int64_t MUISmileyNodeInfo::pages() {
    const auto count = static_cast<std::int64_t>(smileys_.size());
    const std::int64_t n = rows_ * cols_;
    if (count == 0) {
        pages_ = 0;
    } else if (n <= 0) {
        pages_ = 1;
    } else {
        pages_ = (count + n - 1) / n;
    }
    return pages_;
}

MUISmileyNodeInfo::Item MUISmileyNodeInfo::emotionWithIndexPath(std::int64_t item) const {
    const std::int64_t n = rows_ * cols_;
    if (n <= 0 || item < 0) return nullptr;
    const std::int64_t page = item / n;
    const std::int64_t k = item % n;
    const std::int64_t column = k / rows_;
    const std::int64_t row = k % rows_;
    const std::int64_t index = page * n + row * cols_ + column;
    if (index < 0 || index >= static_cast<std::int64_t>(smileys_.size())) return nullptr;
    const auto& found = smileys_[static_cast<std::size_t>(index)];
    if (std::dynamic_pointer_cast<MUISmileyEmotionDeleteInfo>(found)) {
        return column == cols_ - 1 ? found : nullptr;
    }
    return found;
}
