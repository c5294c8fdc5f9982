#pragma once
// The bridge between the engine's configuration hooks and the platform's
// JavaScript contexts: a heap created with a HeapHooks object as its user
// data is asked through it whether the running script is out of time.

namespace plat::js {

class HeapHooks {
public:
    virtual ~HeapHooks() = default;
    // Called by the engine on the thread that runs the script, every few
    // thousand instructions. Must keep answering true until the script has
    // unwound completely once it answered true.
    virtual bool executionTimedOut() = 0;
};

}  // namespace plat::js
