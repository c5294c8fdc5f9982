#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WFMWebKit/WFMRegisteActionActivity.h"
#include "plat/AlertController.h"

// The menu sheet of a web page: the activities the navigation-bar decorator
// chose for it, each offered when it says so for the sheet's items (the page
// title, then the page address); share entries first, then action entries,
// then "Cancel". Choosing an entry prepares it with the same items and
// performs it.
//
// Portrait only. Main thread only.
class WFMWebComponentActivityViewController : public plat::AlertController {
public:
    static constexpr const char* kCancelTitle = "Cancel";
    using Activities = std::vector<std::shared_ptr<WFMRegisteActionActivity>>;

    static std::shared_ptr<WFMWebComponentActivityViewController> initWithActivityItems(plat::Array items,
                                                                                        Activities activities);
    WFMWebComponentActivityViewController(plat::Array items, Activities activities);
    std::string className() const override { return "WFMWebComponentActivityViewController"; }

    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return plat::InterfaceOrientationMask::Portrait; }

    // The entries shown, in sheet order.
    const Activities& shownActivities() const { return shown_; }

    // The sheet's subject (the page title).
    const std::optional<std::string>& subject() const { return subject_; }
    void setSubject(std::optional<std::string> subject) { subject_ = std::move(subject); }

private:
    plat::Array items_;
    std::optional<std::string> subject_;
    Activities shown_;
};
