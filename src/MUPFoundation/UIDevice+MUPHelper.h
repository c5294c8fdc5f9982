#pragma once

// Device questions screens ask: microphone and camera permission, headphones.

// Asks the audio session for record permission: the answer when it is known
// at once, true while the user has not answered the prompt yet.
bool mup_canRecord();

// True when an output of the audio session's current route is headphones.
bool mup_isHeadsetPluggedIn();

// False only when camera use is denied.
bool mup_canAccessCamera();
