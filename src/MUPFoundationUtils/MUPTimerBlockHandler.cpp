#include "MUPFoundationUtils/MUPTimerBlockHandler.h"

void MUPTimerBlockHandler::mup_handleBlockWithTimer(plat::Timer&) const {
    if (block_) block_();
}
