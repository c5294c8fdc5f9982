#pragma once
// The REST access objects of the content service: each names one resource
// template; "%@" is the API base (or upload host 0 without session) at the
// moment of the call, "${name}" placeholders are bound by the data layer,
// which percent-encodes query values and leaves out unbound parameters.
//
// Made per call and used by one thread.

#include <string>

#include "TDWDataLayer/TDWRestDao.h"

class CSRestDao : public TDWRestDao {
public:
    enum class Host { API, UploadHost0 };
    CSRestDao(const char* name, const char* templ, Host host) : name_(name), template_(templ), host_(host) {}
    std::string className() const override { return name_; }
    /// The template with the base filled in; empty when the base is unknown.
    std::string resourceURI() const override;

private:
    const char* name_;
    const char* template_;
    Host host_;
};

#define CS_ACCESS_OBJECT(Name, Template, HostKind)                        \
    class Name : public CSRestDao {                                       \
    public:                                                               \
        Name() : CSRestDao(#Name, Template, CSRestDao::Host::HostKind) {} \
    };

CS_ACCESS_OBJECT(CSCreateDao, "%@/dentries?session=${session}", API)
CS_ACCESS_OBJECT(CSEditDao, "%@/dentries/${dentryId}?session=${session}", API)
CS_ACCESS_OBJECT(CSDeleteDao, "%@/dentries/${dentryId}?session=${session}", API)
CS_ACCESS_OBJECT(CSGetCapacityDao, "%@/dentries/${dentryId}/actions/capacity?session=${session}", API)
CS_ACCESS_OBJECT(CSMoveDao, "%@/dentries/${dentryId}/actions/move?session=${session}", API)
CS_ACCESS_OBJECT(CSAddMultiHitsDao, "%@/dentries/actions/hits", API)
CS_ACCESS_OBJECT(CSGetShareDao, "%@/share?dentryId=${dentryId}", API)
CS_ACCESS_OBJECT(CSRecycleActionDao, "%@/recycle/actions/${action}?session=${session}", API)
CS_ACCESS_OBJECT(CSUpDateDentryDao, "%@/dentries/actions/valid?session=${session}&path=${path}&dentryId=${dentryId}",
                 UploadHost0)
CS_ACCESS_OBJECT(CSGetDao, "%@/dentries/${dentryId}?session=${session}", API)
CS_ACCESS_OBJECT(CSMultiGetDao, "%@/dentries?session=${session}&$orderby=${orderby}&exception=${exception}", API)
CS_ACCESS_OBJECT(CSListDao,
                 "%@/dentries?path=${path}&dentryId=${dentryId}&$filter=${filter}&$orderby=${orderby}&$limit=${limit}"
                 "&session=${session}",
                 API)
CS_ACCESS_OBJECT(CSSearchDao,
                 "%@/dentries/actions/search?path=${path}&name=${name}&$filter=${filter}&$orderby=${orderby}"
                 "&$limit=${limit}&parentId=${parentId}&session=${session}",
                 API)
CS_ACCESS_OBJECT(CSMultiMoveDao, "%@/dentries/actions/move?session=${session}", API)
CS_ACCESS_OBJECT(CSAddHitsDao, "%@/dentries/${dentryId}/actions/hits", API)
CS_ACCESS_OBJECT(CSMultiDeleteDao, "%@/dentries/actions/delete?session=${session}", API)
CS_ACCESS_OBJECT(CSShareDao, "%@/dentries/${dentryId}/actions/${action}?session=${session}", API)
CS_ACCESS_OBJECT(CSPackDao, "%@/dentries/actions/pack?session=${session}&rename=${uuid}", API)
CS_ACCESS_OBJECT(CSRecycleListDao,
                 "%@/recycle?path=${path}&dentryId=${dentryId}&$filter=${filter}&$orderby=${orderby}&$limit=${limit}"
                 "&session=${session}",
                 API)
CS_ACCESS_OBJECT(CSQuickUploadDao, "%@/dentries/actions/quick?session=${session}", API)
CS_ACCESS_OBJECT(CSUploadStatusDao,
                 "%@/upload/actions/status?session=${session}&path=${path}&parentId=${parentId}&name=${name}"
                 "&chunks=${chunks}",
                 UploadHost0)

#undef CS_ACCESS_OBJECT
