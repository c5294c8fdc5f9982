#pragma once
// The name to show for a user:
//   1. the nick name when it is not blank;
//   2. with organisation fields (orgExInfo): "real_name" when the preferred
//      language is Chinese (in-app language 1, or a system language
//      beginning "zh" while the in-app language follows the system), else
//      "real_name_full"; then the same key with "org."; then
//      "org_user_code" (first non-blank text wins);
//   3. otherwise the uid as decimal text, so a label is never empty.
//
// Thread safety: reads the record under its own lock.

#include <string>

class UCUser;

std::string uce_displayName(const UCUser& user);
/// True when names are shown in Chinese (see above).
bool uce_prefersChineseNames();
