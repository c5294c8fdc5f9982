#pragma once

#include <memory>

class WFMPageUri;

// What the main tab container offers the factory: whether one of its tabs
// shows a page, and switching to that tab. The factory asks the calling
// screen's tab-bar controller (or its parent) through this interface before
// it opens a page.
class WFMContainInterface {
public:
    virtual ~WFMContainInterface() = default;
    // True when a current tab item shows a page whose URI text equals the
    // page URI's text exactly.
    virtual bool hasTabPage(const std::shared_ptr<WFMPageUri>& pageUri) = 0;
    // Selects the tab whose URI text equals the page URI's text ignoring
    // case; an already selected navigation tab is first popped to its root.
    virtual void goTabPage(const std::shared_ptr<WFMPageUri>& pageUri) = 0;
};
