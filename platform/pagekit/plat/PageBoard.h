#pragma once

// Page boards: view controllers driven by named signals.
//
// A board turns the view controller callbacks into one overridable handler,
// `handleSignal`, which subclasses extend (calling the base first):
//   viewDidLoad            -> CreateViews, LoadData
//   every layout pass      -> LayoutViews
//   viewWillAppear, ...    -> WillAppear, DidAppear, WillDisappear, DidDisappear (with the animated flag)
//   release / unload       -> FreeData, DeleteViews
// CreateViews comes again only after DeleteViews, on the next access to the view.
//
// Boards are made with `makeBoard<T>(...)`, whose deleter sends FreeData and
// DeleteViews while the board is still whole (no virtual call runs from a
// destructor). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plat/NotificationCenter.h"
#include "plat/ViewController.h"

namespace plat {

enum class PageSignal {
    CreateViews,
    LoadData,
    LayoutViews,
    WillAppear,
    DidAppear,
    WillDisappear,
    DidDisappear,
    FreeData,
    DeleteViews
};

// "CreateViews", "LoadData", ...
std::string_view pageSignalName(PageSignal signal);

// The signals a board received, in order (shared so that a test may keep it
// after the board is gone).
class PageSignalLog {
public:
    struct Entry {
        PageSignal signal;
        bool animated = false;
    };
    void append(Entry entry) { entries_.push_back(entry); }
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> names() const;
    void clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

class PageBoard : public ViewController {
public:
    PageBoard();
    ~PageBoard() override;

    // The one handler of every signal; overrides call the base first.
    virtual void handleSignal(PageSignal signal, bool animated);

    const std::shared_ptr<PageSignalLog>& signalLog() const { return log_; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Pushes `board` onto the navigation controller the framework finds for
    // this board; false when there is none.
    bool pushBoard(const std::shared_ptr<ViewController>& board, bool animated);

    // Frees the data and the views of a board whose view is not in a window
    // (FreeData, DeleteViews); false, and nothing done, otherwise.
    bool unloadViewsIfNotInWindow();

    // Observers of the default notification centre owned by the board; all
    // are removed by `unobserveAllNotifications` and at release.
    NotificationCenter::Token observeNotification(std::string name, NotificationCenter::Callback callback);
    void unobserveAllNotifications();
    std::size_t observedNotificationCount() const { return observations_.size(); }

    // Run by the deleter of makeBoard: FreeData and DeleteViews when the views
    // were made, and the notification observers removed.
    void releaseBoard();

private:
    void freeViews();

    std::shared_ptr<PageSignalLog> log_ = std::make_shared<PageSignalLog>();
    bool viewsCreated_ = false;
    bool released_ = false;
    std::vector<NotificationCenter::Token> observations_;
};

template <class T, class... A>
std::shared_ptr<T> makeBoard(A&&... args) {
    static_assert(std::is_base_of_v<PageBoard, T>, "makeBoard makes page boards");
    return std::shared_ptr<T>(new T(std::forward<A>(args)...), [](T* board) {
        board->releaseBoard();
        delete board;
    });
}

// The navigation controller "as the framework finds it": the controller's own,
// else that of the nearest controller up the chain of parent controllers and
// view owners (at most kNavigationSearchDepth levels), else none.
inline constexpr int kNavigationSearchDepth = 20;
NavigationController* frameworkNavigationController(const ViewController& controller);

// Showing and hiding the navigation bar of any view controller: animated only
// when asked and the controller's view is in a window. Showing remembers the
// bar as "shown by the framework" (hiding forgets it). False when no
// navigation controller is found.
bool showNavigationBar(const ViewController& controller, bool animated);
bool hideNavigationBar(const ViewController& controller, bool animated);
bool isNavigationBarShownByFramework(const ViewController& controller);

}  // namespace plat
