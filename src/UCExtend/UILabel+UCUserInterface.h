#pragma once
// User-bound labels: a label shows a user's text by id.
//
// Style 0 (default): the display name, through the installed display
// strategy (UCEUserDisplayInfoContext), placeholder the id's digits.
// Style 1: the signature (key "qj.signature" of the realm "uc.kxp"),
// placeholder the empty text. Any other style: the empty text.
//
// A call cancels the label's earlier load; an answer is shown only while the
// label still holds its id; a failed look-up keeps the placeholder.
//
// Main thread only; completions run on the main queue (or at once when the
// user is in memory).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plat/Error.h"
#include "plat/Label.h"

class UCUser;

void setTextWithUid(plat::Label& label, std::uint64_t uid);
void setTextWithUid(plat::Label& label, std::uint64_t uid, const std::string& placeholder);
/// `completed` gets the user or none.
void setTextWithUid(plat::Label& label, std::uint64_t uid, const std::string& placeholder,
                    std::function<void(const std::shared_ptr<UCUser>& user)> completed);
/// `completed` gets (user, error) unless the load was cancelled.
void setTextWithUid(
    plat::Label& label, std::uint64_t uid,
    std::function<void(const std::shared_ptr<UCUser>& user, const std::optional<plat::Error>& error)> completed);
void cancelCurrentTextLoad(plat::Label& label);
void setTextStyle(plat::Label& label, std::int64_t style);
std::int64_t textStyle(const plat::Label& label);
