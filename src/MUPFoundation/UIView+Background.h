#pragma once

#include <memory>

#include "plat/Image.h"
#include "plat/ImageView.h"
#include "plat/View.h"

// The stretched background image of a view: an image view behind all other
// subviews, sized with the owner (flexible width and height, mask 18) and
// filling it (scale aspect fill). Main thread.
class QJBackgroundImageView : public plat::ImageView {
public:
    using plat::ImageView::ImageView;
    std::string className() const override { return "__QJBackgroundImageView"; }
};

bool hasBackgroundImageView(const plat::View& view);
// The first direct subview that is a background image view; one is made,
// added and sent to the back when there is none.
std::shared_ptr<QJBackgroundImageView> backgroundImageView(plat::View& view);
std::shared_ptr<plat::Image> backgroundImage(plat::View& view);
// With an image: sizes the background view to the owner and shows the image;
// with none: clears it and removes the background view.
void setBackgroundImage(plat::View& view, std::shared_ptr<plat::Image> image);
