#include "elearn_zvapi/ZVELThemedViews.h"

#include <cmath>

#include "plat/TextField.h"
#include "plat/TextView.h"

#include "plat/NotificationCenter.h"

namespace {

constexpr const char* kManagerKey = "zvel.themeManager";
constexpr const char* kObserverKey = "zvel.themeObserver";

// The view's notification registration; it ends with the view.
class ThemeObserver : public plat::Object {
public:
    explicit ThemeObserver(plat::NotificationCenter::Token token) : token_(token) {}
    ~ThemeObserver() override { plat::NotificationCenter::defaultCenter().removeObserver(token_); }

private:
    plat::NotificationCenter::Token token_;
};

void remember(plat::View& view, const std::string& property, const std::optional<std::string>& key) {
    if (key) view.setAttachment("zvel." + property, plat::Value(*key));
}

std::shared_ptr<plat::Image> stretchable(const std::shared_ptr<plat::Image>& image) {
    if (!image) return nullptr;
    return image->stretchableImageWithLeftCapWidth(std::floor(image->size().width / 2),
                                                   std::floor(image->size().height / 2));
}

// Applies one remembered key or name to the view. Answers false without a manager.
using Apply = void (*)(plat::View&, ZVELThemeManager&, const std::string&);

bool init(plat::View& view, const std::string& property, const std::optional<std::string>& key, Apply apply) {
    auto manager = themeManager(view);
    if (!manager) return false;
    setThemeNotifyObserver(view);
    remember(view, property, key);
    if (auto remembered = themeKey(view, property)) apply(view, *manager, *remembered);
    return true;
}

void reapply(plat::View& view, ZVELThemeManager& manager, const std::string& property, Apply apply) {
    if (auto key = themeKey(view, property)) apply(view, manager, *key);
}

template <class V>
V& as(plat::View& view) {
    return static_cast<V&>(view);
}

// The properties of each kind in the order they are re-applied.
struct Row {
    const char* property;
    Apply apply;
};

const Row kViewRows[] = {
    {"backgroundColorName", [](plat::View& v, ZVELThemeManager& m,
                               const std::string& k) { v.setBackgroundColor(m.getThemeColorWithScheme(k)); }},
    {"borderColorName", [](plat::View& v, ZVELThemeManager& m,
                           const std::string& k) { v.layer().setBorderColor(m.getThemeColorWithScheme(k)); }},
    {"shadowColorName", [](plat::View& v, ZVELThemeManager& m,
                           const std::string& k) { v.layer().setShadowColor(m.getThemeColorWithScheme(k)); }},
};

const Row kLabelRows[] = {
    {"textColorName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         if (auto color = m.getThemeColorWithScheme(k)) as<plat::Label>(v).setTextColor(*color);
     }},
    {"highlightedTextColorName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::Label>(v).setHighlightedTextColor(m.getThemeColorWithScheme(k));
     }},
};

const Row kButtonRows[] = {
    {"normalTitleColorName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::Button>(v).setTitleColor(m.getThemeColorWithScheme(k), 0);
     }},
    {"hightlightedTitleColorName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::Button>(v).setTitleColor(m.getThemeColorWithScheme(k), 1);
     }},
    {"disabledTitleColorName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::Button>(v).setTitleColor(m.getThemeColorWithScheme(k), 2);
     }},
    {"selecetedTitleColorName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::Button>(v).setTitleColor(m.getThemeColorWithScheme(k), 4);
     }},
    {"normalImageName", [](plat::View& v, ZVELThemeManager& m,
                           const std::string& k) { as<plat::Button>(v).setImage(m.getThemeImageWithName(k), 0); }},
    {"normalBackgroundImageName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::Button>(v).setBackgroundImage(m.getThemeImageWithName(k), 0);
     }},
    {"hightlightedBackgroundImageName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::Button>(v).setBackgroundImage(m.getThemeImageWithName(k), 1);
     }},
    {"disabledBackgroundImageName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::Button>(v).setBackgroundImage(m.getThemeImageWithName(k), 2);
     }},
    {"hightlightedImageName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::Button>(v).setImage(m.getThemeImageWithName(k), 1);
     }},
    {"disabledImageName", [](plat::View& v, ZVELThemeManager& m,
                             const std::string& k) { as<plat::Button>(v).setImage(m.getThemeImageWithName(k), 2); }},
    {"normalStretchableBkImageName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::Button>(v).setBackgroundImage(stretchable(m.getThemeImageWithName(k)), 0);
     }},
    {"hightlightedStretchableBkImageName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::Button>(v).setBackgroundImage(stretchable(m.getThemeImageWithName(k)), 1);
     }},
    {"disabledStretchableBkImageName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::Button>(v).setBackgroundImage(stretchable(m.getThemeImageWithName(k)), 2);
     }},
    {"tintNormalImageColorName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         auto source = v.attachment<plat::Image>("zvel.tintNormalOriImage");
         if (source) as<plat::Button>(v).setImage(m.getThemeTineImage(source, k), 0);
     }},
};

const Row kTextFieldRows[] = {
    {"textColorName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         if (auto color = m.getThemeColorWithScheme(k)) as<plat::TextField>(v).setTextColor(*color);
     }},
    {"placeholderColorName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::TextField>(v).setPlaceholderColor(m.getThemeColorWithScheme(k));
     }},
};

const Row kTextViewRows[] = {
    {"textColorName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         if (auto color = m.getThemeColorWithScheme(k)) as<plat::TextView>(v).setTextColor(*color);
     }},
};

void applyAnimationImages(plat::ImageView& view, ZVELThemeManager& manager) {
    plat::Value names = view.attachment("zvel.animationImageNames");
    if (!names.isArray()) return;
    std::vector<std::shared_ptr<plat::Image>> images;
    for (const auto& name : names.asArray()) {
        if (auto image = manager.getThemeImageWithName(name.asString())) images.push_back(image);
    }
    if (view.isAnimating()) {
        view.stopAnimating();
        view.setAnimationImages(std::move(images));
        view.startAnimating();
    } else {
        view.setAnimationImages(std::move(images));
    }
}

void tintImage(plat::View& v, ZVELThemeManager& m, const std::string& k) {
    auto source = v.attachment<plat::Image>("zvel.tintOriImage");
    if (source) as<plat::ImageView>(v).setImage(m.getThemeTineImage(source, k));
}

const Row kImageViewRows[] = {
    {"imageName", [](plat::View& v, ZVELThemeManager& m,
                     const std::string& k) { as<plat::ImageView>(v).setImage(m.getThemeImageWithName(k)); }},
    {"highlightedImageName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::ImageView>(v).setHighlightedImage(m.getThemeImageWithName(k));
     }},
    {"stretchableImageName",
     [](plat::View& v, ZVELThemeManager& m, const std::string& k) {
         as<plat::ImageView>(v).setImage(stretchable(m.getThemeImageWithName(k)));
     }},
    {"tintImageColorName", tintImage},
};

Apply rowApply(const Row* rows, std::size_t count, const std::string& property) {
    for (std::size_t i = 0; i < count; ++i) {
        if (property == rows[i].property) return rows[i].apply;
    }
    return nullptr;
}

template <std::size_t N>
void initRow(plat::View& view, const Row (&rows)[N], const std::string& property,
             const std::optional<std::string>& key) {
    init(view, property, key, rowApply(rows, N, property));
}

}  // namespace

void setThemeManager(plat::View& view, const std::shared_ptr<ZVELThemeManager>& manager) {
    if (manager) view.setAttachment(kManagerKey, manager);
}

std::shared_ptr<ZVELThemeManager> themeManager(const plat::View& view) {
    return view.attachment<ZVELThemeManager>(kManagerKey);
}

std::optional<std::string> themeKey(const plat::View& view, const std::string& property) {
    plat::Value value = view.attachment("zvel." + property);
    if (!value.isString()) return std::nullopt;
    return value.asString();
}

void setThemeNotifyObserver(plat::View& view) {
    auto manager = themeManager(view);
    if (!manager) return;
    view.removeAttachment(kObserverKey);  // ends an earlier registration: one at a time
    std::weak_ptr<plat::Object> weakView = view.weak_from_this();
    auto token = plat::NotificationCenter::defaultCenter().addObserver(
        manager->getModuleThemeNofityName(), nullptr, [weakView](const plat::Notification&) {
            if (auto strong = std::dynamic_pointer_cast<plat::View>(weakView.lock())) onThemeWillChange(*strong);
        });
    view.setAttachment(kObserverKey, std::make_shared<ThemeObserver>(token));
}

void initBackgroundColor(plat::View& view, const std::optional<std::string>& key) {
    initRow(view, kViewRows, "backgroundColorName", key);
}
void initBorderColor(plat::View& view, const std::optional<std::string>& key) {
    initRow(view, kViewRows, "borderColorName", key);
}
void initShadowColor(plat::View& view, const std::optional<std::string>& key) {
    initRow(view, kViewRows, "shadowColorName", key);
}

void onThemeWillChange(plat::View& view) {
    auto manager = themeManager(view);
    if (!manager) return;
    for (const auto& row : kViewRows) reapply(view, *manager, row.property, row.apply);
    if (dynamic_cast<plat::Label*>(&view)) {
        for (const auto& row : kLabelRows) reapply(view, *manager, row.property, row.apply);
    }
    if (dynamic_cast<plat::Button*>(&view)) {
        for (const auto& row : kButtonRows) reapply(view, *manager, row.property, row.apply);
    }
    if (dynamic_cast<plat::TextField*>(&view)) {
        for (const auto& row : kTextFieldRows) reapply(view, *manager, row.property, row.apply);
    }
    if (dynamic_cast<plat::TextView*>(&view)) {
        for (const auto& row : kTextViewRows) reapply(view, *manager, row.property, row.apply);
    }
    if (auto* imageView = dynamic_cast<plat::ImageView*>(&view)) {
        for (const auto& row : kImageViewRows) reapply(view, *manager, row.property, row.apply);
        applyAnimationImages(*imageView, *manager);
    }
}

void initTextColor(plat::Label& label, const std::optional<std::string>& key) {
    initRow(label, kLabelRows, "textColorName", key);
}
void initHighlightedTextColor(plat::Label& label, const std::optional<std::string>& key) {
    initRow(label, kLabelRows, "highlightedTextColorName", key);
}

void initNormalTitleColor(plat::Button& b, const std::optional<std::string>& k) {
    initRow(b, kButtonRows, "normalTitleColorName", k);
}
void initHightlightedTitleColor(plat::Button& b, const std::optional<std::string>& k) {
    initRow(b, kButtonRows, "hightlightedTitleColorName", k);
}
void initDisabledTitleColor(plat::Button& b, const std::optional<std::string>& k) {
    initRow(b, kButtonRows, "disabledTitleColorName", k);
}
void initSelecetedTitleColor(plat::Button& b, const std::optional<std::string>& k) {
    initRow(b, kButtonRows, "selecetedTitleColorName", k);
}
void initNormalImage(plat::Button& b, const std::optional<std::string>& n) {
    initRow(b, kButtonRows, "normalImageName", n);
}
void initNormalBackgroundImage(plat::Button& b, const std::optional<std::string>& n) {
    initRow(b, kButtonRows, "normalBackgroundImageName", n);
}
void initHightlightedBackgroundImage(plat::Button& b, const std::optional<std::string>& n) {
    initRow(b, kButtonRows, "hightlightedBackgroundImageName", n);
}
void initDisabledBackgroundImage(plat::Button& b, const std::optional<std::string>& n) {
    initRow(b, kButtonRows, "disabledBackgroundImageName", n);
}

void initImage(plat::ImageView& v, const std::optional<std::string>& n) { initRow(v, kImageViewRows, "imageName", n); }
void initHighlightedImage(plat::ImageView& v, const std::optional<std::string>& n) {
    initRow(v, kImageViewRows, "highlightedImageName", n);
}
void initStretchableImage(plat::ImageView& v, const std::optional<std::string>& n) {
    initRow(v, kImageViewRows, "stretchableImageName", n);
}
void initImageTintColor(plat::ImageView& v, const std::shared_ptr<plat::Image>& image,
                        const std::optional<std::string>& key) {
    if (!image || !themeManager(v)) return;
    v.setAttachment("zvel.tintOriImage", image);
    initRow(v, kImageViewRows, "tintImageColorName", key);
}

void initHightlightedImage(plat::Button& b, const std::optional<std::string>& n) {
    initRow(b, kButtonRows, "hightlightedImageName", n);
}
void initDisabledImage(plat::Button& b, const std::optional<std::string>& n) {
    initRow(b, kButtonRows, "disabledImageName", n);
}
void initNormalStretchableBkImage(plat::Button& b, const std::optional<std::string>& n) {
    initRow(b, kButtonRows, "normalStretchableBkImageName", n);
}
void initHightlightedStretchableBkImage(plat::Button& b, const std::optional<std::string>& n) {
    initRow(b, kButtonRows, "hightlightedStretchableBkImageName", n);
}
void initDisabledStretchableBkImage(plat::Button& b, const std::optional<std::string>& n) {
    initRow(b, kButtonRows, "disabledStretchableBkImageName", n);
}
void initNormalImageTintColor(plat::Button& b, const std::shared_ptr<plat::Image>& image,
                              const std::optional<std::string>& key) {
    if (!image || !themeManager(b)) return;
    b.setAttachment("zvel.tintNormalOriImage", image);
    initRow(b, kButtonRows, "tintNormalImageColorName", key);
}
void initTextColor(plat::TextField& field, const std::optional<std::string>& key) {
    initRow(field, kTextFieldRows, "textColorName", key);
}
void initPlaceholderColor(plat::TextField& field, const std::optional<std::string>& key) {
    initRow(field, kTextFieldRows, "placeholderColorName", key);
}
void initTextColor(plat::TextView& view, const std::optional<std::string>& key) {
    initRow(view, kTextViewRows, "textColorName", key);
}
void initAnimationImages(plat::ImageView& view, const plat::Array& names) {
    auto manager = themeManager(view);
    if (!manager || names.empty()) return;
    setThemeNotifyObserver(view);
    view.setAttachment("zvel.animationImageNames", plat::Value(names));
    applyAnimationImages(view, *manager);
}
