#pragma once
// The messaging tools' authorities of the signed-in user:
// "<imToolHost>/api/authorities" (IMEnvironment::imToolHost(), read at every
// request). A GET answers a dictionary whose "PHONE_CALL" is "1" when the user
// may place phone calls.

#include <memory>
#include <string>

#include "TDWDataLayer/TDWRestDao.h"

class IMSMyAuthoritiesDao : public TDWRestDao {
public:
    std::string className() const override { return "IMSMyAuthoritiesDao"; }
    std::string resourceURI() const override;
};
