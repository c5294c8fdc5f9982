#pragma once
#include "IMSDK/src/Conversation/Message/IMSMessage.h"
#include "IMSDK/src/Conversation/Message/IMSSystemMessage.h"

class IMSFile;
