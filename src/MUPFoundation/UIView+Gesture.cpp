#include "MUPFoundation/UIView+Gesture.h"

#include "plat/GestureRecognizer.h"

namespace {

using Block = std::function<void()>;

// Stores the callback and makes the recogniser once; it runs the stored
// callback when its state reaches `fireState`.
template <class Recognizer>
void setAction(plat::View& view, const char* recognizerKey, const char* blockKey,
               plat::GestureRecognizer::State fireState, Block block) {
    view.setAttachment(blockKey, std::make_shared<Block>(std::move(block)));
    if (view.attachment<Recognizer>(recognizerKey)) return;
    auto recognizer = std::make_shared<Recognizer>();
    std::weak_ptr<plat::View> weak = view.sharedView();
    recognizer->addAction([weak, blockKey, fireState](plat::GestureRecognizer& r) {
        auto owner = weak.lock();
        if (!owner || r.state() != fireState) return;
        if (auto stored = owner->attachment<Block>(blockKey); stored && *stored) (*stored)();
    });
    view.setAttachment(recognizerKey, recognizer);
    view.addGestureRecognizer(recognizer);
}

}  // namespace

void mup_setTapActionWithBlock(plat::View& view, std::function<void()> block) {
    setAction<plat::TapGestureRecognizer>(view, "UIView.tapGestureRecognizer", "UIView.tapActionBlock",
                                          plat::GestureRecognizer::State::Ended, std::move(block));
}

void mup_setLongPressActionWithBlock(plat::View& view, std::function<void()> block) {
    setAction<plat::LongPressGestureRecognizer>(view, "UIView.longPressGestureRecognizer",
                                                "UIView.longPressActionBlock", plat::GestureRecognizer::State::Began,
                                                std::move(block));
}
