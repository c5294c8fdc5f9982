#pragma once
// The listener of a web container, told when the user pulls the page to
// refresh (on the main thread).

class TDWWebViewContainerListenerProtocol {
public:
    virtual ~TDWWebViewContainerListenerProtocol() = default;
    virtual void onRefresh() = 0;
};
