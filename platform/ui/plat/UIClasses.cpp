#include "plat/UIClasses.h"

#include "plat/ActivityIndicatorView.h"
#include "plat/AlertController.h"
#include "plat/Application.h"
#include "plat/Button.h"
#include "plat/ClassRegistry.h"
#include "plat/CollectionView.h"
#include "plat/GestureRecognizer.h"
#include "plat/Image.h"
#include "plat/ImageView.h"
#include "plat/Label.h"
#include "plat/NavigationBar.h"
#include "plat/NavigationController.h"
#include "plat/PageControl.h"
#include "plat/ProgressView.h"
#include "plat/Screen.h"
#include "plat/SearchBar.h"
#include "plat/SearchDisplayController.h"
#include "plat/SegmentedControl.h"
#include "plat/Slider.h"
#include "plat/Switch.h"
#include "plat/TabBar.h"
#include "plat/TabBarController.h"
#include "plat/TableView.h"
#include "plat/TextField.h"
#include "plat/TextView.h"
#include "plat/Window.h"

namespace plat {

void registerUIClasses() {
    auto& r = ClassRegistry::shared();
    r.define<Responder>("UIResponder", "NSObject", nullptr);
    r.define<View>("UIView", "UIResponder")
        .property("tag", &View::tag, &View::setTag)
        .property("hidden", &View::isHidden, [](View& v, const Value& x) { v.setHidden(x.asBool()); })
        .property("alpha", &View::alpha, &View::setAlpha)
        .property(
            "frame", [](const View& v) { return stringFromRect(v.frame()); },
            [](View& v, const Value& x) { v.setFrame(rectFromString(x.asString())); })
        .property("accessibilityIdentifier", &View::accessibilityIdentifier,
                  [](View& v, const Value& x) { v.setAccessibilityIdentifier(x.asString()); });
    r.define<Window>("UIWindow", "UIView");
    r.define<Label>("UILabel", "UIView")
        .property("text", &Label::text, [](Label& l, const Value& x) { l.setText(x.asString()); })
        .property("numberOfLines", &Label::numberOfLines, &Label::setNumberOfLines);
    r.define<ImageView>("UIImageView", "UIView");
    r.define<Control>("UIControl", "UIView")
        .property("enabled", &Control::isEnabled, [](Control& c, const Value& x) { c.setEnabled(x.asBool()); })
        .property("selected", &Control::isSelected, [](Control& c, const Value& x) { c.setSelected(x.asBool()); });
    r.define<Button>("UIButton", "UIControl").property("currentTitle", &Button::currentTitle);
    r.define<TextField>("UITextField", "UIControl")
        .property("text", &TextField::text, [](TextField& f, const Value& x) { f.setText(x.asString()); })
        .property("placeholder", &TextField::placeholder,
                  [](TextField& f, const Value& x) { f.setPlaceholder(x.asString()); });
    r.define<Switch>("UISwitch", "UIControl").property("on", &Switch::isOn, [](Switch& s, const Value& x) {
        s.setOn(x.asBool());
    });
    r.define<SegmentedControl>("UISegmentedControl", "UIControl");
    r.define<Slider>("UISlider", "UIControl");
    r.define<PageControl>("UIPageControl", "UIControl");
    r.define<ActivityIndicatorView>("UIActivityIndicatorView", "UIView");
    r.define<ProgressView>("UIProgressView", "UIView");
    r.define<ScrollView>("UIScrollView", "UIView");
    r.define<TextView>("UITextView", "UIScrollView").property("text", &TextView::text, [](TextView& t, const Value& x) {
        t.setText(x.asString());
    });
    r.define<TableView>("UITableView", "UIScrollView");
    r.define<TableViewCell>("UITableViewCell", "UIView");
    r.define<TableViewHeaderFooterView>("UITableViewHeaderFooterView", "UIView");
    r.define<CollectionView>("UICollectionView", "UIScrollView", [] {
        return std::static_pointer_cast<Object>(
            std::make_shared<CollectionView>(Rect(), std::make_shared<CollectionViewFlowLayout>()));
    });
    r.define<CollectionReusableView>("UICollectionReusableView", "UIView");
    r.define<CollectionViewCell>("UICollectionViewCell", "UICollectionReusableView");
    r.define<SearchBar>("UISearchBar", "UIView")
        .property("text", &SearchBar::text, [](SearchBar& b, const Value& x) { b.setText(x.asString()); })
        .property("placeholder", &SearchBar::placeholder,
                  [](SearchBar& b, const Value& x) { b.setPlaceholder(x.asString()); });
    r.define<SearchDisplayController>("UISearchDisplayController", "NSObject", nullptr);
    r.define<LayoutConstraint>("NSLayoutConstraint", "NSObject", nullptr)
        .property("constant", &LayoutConstraint::constant, &LayoutConstraint::setConstant)
        .property("priority", &LayoutConstraint::priority, &LayoutConstraint::setPriority)
        .property("active", &LayoutConstraint::isActive,
                  [](LayoutConstraint& c, const Value& x) { c.setActive(x.asBool()); });
    r.define<NavigationBar>("UINavigationBar", "UIView");
    r.define<TabBar>("UITabBar", "UIView");
    r.define<ViewController>("UIViewController", "UIResponder")
        .property("title", &ViewController::title,
                  [](ViewController& vc, const Value& x) { vc.setTitle(x.asString()); });
    r.define<NavigationController>("UINavigationController", "UIViewController");
    r.define<TabBarController>("UITabBarController", "UIViewController");
    r.define<AlertController>("UIAlertController", "UIViewController", [] {
        return std::static_pointer_cast<Object>(
            std::make_shared<AlertController>(std::nullopt, std::nullopt, AlertControllerStyle::Alert));
    });
    r.define<Application>("UIApplication", "UIResponder");
    r.define<ApplicationDelegate>("UIApplicationDelegate", "UIResponder", nullptr);
    r.define<Screen>("UIScreen", "NSObject", nullptr);
    r.define<Image>("UIImage", "NSObject", nullptr);
    r.define<GestureRecognizer>("UIGestureRecognizer", "NSObject");
    r.define<TapGestureRecognizer>("UITapGestureRecognizer", "UIGestureRecognizer");
    r.define<LongPressGestureRecognizer>("UILongPressGestureRecognizer", "UIGestureRecognizer");
    r.define<PanGestureRecognizer>("UIPanGestureRecognizer", "UIGestureRecognizer");
    r.define<ScreenEdgePanGestureRecognizer>("UIScreenEdgePanGestureRecognizer", "UIPanGestureRecognizer");
    r.define<SwipeGestureRecognizer>("UISwipeGestureRecognizer", "UIGestureRecognizer");
    r.define<PinchGestureRecognizer>("UIPinchGestureRecognizer", "UIGestureRecognizer");
}

}  // namespace plat
