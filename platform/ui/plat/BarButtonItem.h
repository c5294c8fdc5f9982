#pragma once
// An item of a navigation bar or toolbar: a title, an image, a system item or
// a custom view, with an action (bound to a target that may go away).

#include "plat/Image.h"
#include "plat/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plat {

class View;

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };
enum class BarButtonSystemItem {
    Done = 0,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo
};

class BarButtonItem : public Object {
public:
    using Action = std::function<void(BarButtonItem& item)>;

    BarButtonItem() = default;
    static std::shared_ptr<BarButtonItem> withTitle(std::string title,
                                                    BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    Action action = {});
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<Image> image,
                                                    BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    Action action = {});
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    const std::string& title() const { return title_; }
    void setTitle(std::string t);
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> i);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle s);
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> v);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }
    double width() const { return width_; }
    void setWidth(double w) { width_ = w; }
    std::optional<Color> tintColor() const { return tint_; }
    void setTintColor(std::optional<Color> c);

    /// The action runs only while `target` lives.
    void setAction(const std::shared_ptr<Object>& target, Action action);
    void setAction(Action action);
    /// Runs the action (what a tap on the item's button does).
    void perform();
    /// The text a system item shows ("Done", "Cancel", "+"...).
    std::string displayTitle() const;

    /// Told when the item changes (its bar rebuilds its buttons).
    void setChangeHandler(std::function<void()> h) { onChange_ = std::move(h); }

private:
    void changed() {
        if (onChange_) onChange_();
    }
    std::string title_;
    std::shared_ptr<Image> image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> systemItem_;
    std::shared_ptr<View> customView_;
    bool enabled_ = true;
    long tag_ = 0;
    double width_ = 0;
    std::optional<Color> tint_;
    std::weak_ptr<Object> target_;
    bool hasTarget_ = false;
    Action action_;
    std::function<void()> onChange_;
};

}  // namespace plat
