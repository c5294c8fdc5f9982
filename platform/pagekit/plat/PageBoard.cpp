#include "plat/PageBoard.h"

#include "plat/NavigationController.h"
#include "plat/View.h"
#include "plat/Window.h"

namespace plat {

namespace {
constexpr const char* kShownByFrameworkKey = "plat.pagekit.navigationBarShownByFramework";

// The next controller up: the parent controller, else the owner of the
// nearest superview that has one.
ViewController* nextUp(const ViewController& controller) {
    if (auto* parent = controller.parentViewController()) return parent;
    auto* view = controller.viewIfLoaded();
    if (!view) return nullptr;
    for (auto superview = view->superview(); superview; superview = superview->superview())
        if (auto* owner = superview->owningViewController()) return owner;
    return nullptr;
}

bool setBarHidden(const ViewController& controller, bool hidden, bool animated) {
    auto* nav = frameworkNavigationController(controller);
    if (!nav) return false;
    nav->setNavigationBarHidden(hidden, animated && controller.viewWindow() != nullptr);
    nav->setAttachment(kShownByFrameworkKey, Value(!hidden));
    return true;
}
}  // namespace

std::string_view pageSignalName(PageSignal signal) {
    switch (signal) {
        case PageSignal::CreateViews: return "CreateViews";
        case PageSignal::LoadData: return "LoadData";
        case PageSignal::LayoutViews: return "LayoutViews";
        case PageSignal::WillAppear: return "WillAppear";
        case PageSignal::DidAppear: return "DidAppear";
        case PageSignal::WillDisappear: return "WillDisappear";
        case PageSignal::DidDisappear: return "DidDisappear";
        case PageSignal::FreeData: return "FreeData";
        case PageSignal::DeleteViews: return "DeleteViews";
    }
    return "";
}

std::vector<std::string> PageSignalLog::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.emplace_back(pageSignalName(e.signal));
    return out;
}

PageBoard::PageBoard() = default;

PageBoard::~PageBoard() {
    // makeBoard's deleter has run releaseBoard; a board made otherwise still
    // loses its observers.
    for (const auto& token : observations_) NotificationCenter::defaultCenter().removeObserver(token);
}

void PageBoard::handleSignal(PageSignal signal, bool animated) { log_->append({signal, animated}); }

void PageBoard::viewDidLoad() {
    viewsCreated_ = true;
    handleSignal(PageSignal::CreateViews, false);
    handleSignal(PageSignal::LoadData, false);
}

void PageBoard::viewDidLayoutSubviews() { handleSignal(PageSignal::LayoutViews, false); }
void PageBoard::viewWillAppear(bool animated) { handleSignal(PageSignal::WillAppear, animated); }
void PageBoard::viewDidAppear(bool animated) { handleSignal(PageSignal::DidAppear, animated); }
void PageBoard::viewWillDisappear(bool animated) { handleSignal(PageSignal::WillDisappear, animated); }
void PageBoard::viewDidDisappear(bool animated) { handleSignal(PageSignal::DidDisappear, animated); }

bool PageBoard::pushBoard(const std::shared_ptr<ViewController>& board, bool animated) {
    auto* nav = frameworkNavigationController(*this);
    if (!nav || !board) return false;
    nav->pushViewController(board, animated);
    return true;
}

void PageBoard::freeViews() {
    if (!viewsCreated_) return;
    viewsCreated_ = false;
    handleSignal(PageSignal::FreeData, false);
    handleSignal(PageSignal::DeleteViews, false);
}

bool PageBoard::unloadViewsIfNotInWindow() {
    if (!isViewLoaded() || viewWindow() != nullptr) return false;
    freeViews();
    if (auto* view = viewIfLoaded()) view->removeFromSuperview();
    setView(nullptr);
    return true;
}

NotificationCenter::Token PageBoard::observeNotification(std::string name, NotificationCenter::Callback callback) {
    auto token = NotificationCenter::defaultCenter().addObserver(std::move(name), nullptr, std::move(callback));
    observations_.push_back(token);
    return token;
}

void PageBoard::unobserveAllNotifications() {
    for (const auto& token : observations_) NotificationCenter::defaultCenter().removeObserver(token);
    observations_.clear();
}

void PageBoard::releaseBoard() {
    if (released_) return;
    released_ = true;
    unobserveAllNotifications();
    freeViews();
}

NavigationController* frameworkNavigationController(const ViewController& controller) {
    if (auto* nav = controller.navigationController()) return nav;
    const ViewController* current = &controller;
    for (int level = 0; level < kNavigationSearchDepth; ++level) {
        current = nextUp(*current);
        if (!current) return nullptr;
        if (auto* nav = dynamic_cast<NavigationController*>(const_cast<ViewController*>(current))) return nav;
        if (auto* nav = current->navigationController()) return nav;
    }
    return nullptr;
}

bool showNavigationBar(const ViewController& controller, bool animated) {
    return setBarHidden(controller, false, animated);
}

bool hideNavigationBar(const ViewController& controller, bool animated) {
    return setBarHidden(controller, true, animated);
}

bool isNavigationBarShownByFramework(const ViewController& controller) {
    auto* nav = frameworkNavigationController(controller);
    return nav && nav->attachment(kShownByFrameworkKey).asBool();
}

}  // namespace plat
