#pragma once

namespace plat {

// The main thread is the thread that runs the main run loop
// (`RunLoop::main()`). A process adopts it once: explicitly with
// `adoptCurrentThread()` (the entry point and test mains do this first), or
// implicitly when a thread first runs the main run loop.
//
// Thread safety: every member may be called from any thread.
class MainThread {
public:
    MainThread() = delete;

    // Makes the calling thread the main thread. Answers false, changing
    // nothing, when another thread has already been adopted.
    static bool adoptCurrentThread();
    // True once some thread has been adopted.
    static bool isAdopted();
    // True on the adopted main thread; false everywhere before adoption.
    static bool isCurrent();
    // Debug builds abort with a message naming `what` when called off the
    // main thread; release builds do nothing.
    static void assertCurrent(const char* what);
};

// Shorthand for `MainThread::isCurrent()`.
inline bool isMainThread() { return MainThread::isCurrent(); }

}  // namespace plat
