#pragma once

#include "plat/Value.h"

// Device questions screens ask: microphone and camera permission, headphones;
// and opening telephone, SMS and mail links.

// Asks the audio session for record permission: the answer when it is known
// at once, true while the user has not answered the prompt yet.
bool mup_canRecord();

// True when an output of the audio session's current route is headphones.
bool mup_isHeadsetPluggedIn();

// False only when camera use is denied.
bool mup_canAccessCamera();

// Open "tel://<number>", "sms://<number>" and "mailto://<address>" links:
// false for nil (or a value that is not a text). A text that already starts
// with the link's prefix is used unchanged; otherwise it is percent-escaped
// and put after the prefix. A link shorter than 7 characters is not opened.
// Answers whether the application opened it; a refusal is logged (debug).
bool mup_dialPhone(const plat::Value& number);
bool mup_sendSMS(const plat::Value& number);
bool mup_sendEMail(const plat::Value& address);
