#pragma once
// The general pasteboard: the text one screen copies and another pastes.
// There is one per process (this headless platform has no other process to
// share it with). Every change, clearing included, raises changeCount().
//
// Thread safe: callers may read and write it from any thread.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class Pasteboard {
public:
    static Pasteboard& general();

    /// The first text item, or nothing when the pasteboard holds no text.
    std::optional<std::string> string() const;
    /// Replaces every item with one text item.
    void setString(std::string text);
    /// Every text item, in the order they were set.
    std::vector<std::string> strings() const;
    /// Replaces every item with these text items (none clears the pasteboard).
    void setStrings(std::vector<std::string> texts);
    bool hasStrings() const;
    void clear();
    std::int64_t changeCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> strings_;
    std::int64_t changeCount_ = 0;
};

}  // namespace plat
