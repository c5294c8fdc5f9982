#pragma once

#include "plat/View.h"

// Declared for screens that name them; they behave as plain views.
class MUPAlertView : public plat::View {
public:
    using plat::View::View;
    std::string className() const override { return "MUPAlertView"; }
};

class MUPActionSheet : public plat::View {
public:
    using plat::View::View;
    std::string className() const override { return "MUPActionSheet"; }
};
