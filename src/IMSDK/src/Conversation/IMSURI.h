#pragma once
#include "IMSDK/src/Conversation/Message/IMSURI.h"
