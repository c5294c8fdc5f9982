#pragma once
// A REST data-access object of the user centre: a path under the user
// centre's API base (UCEnvironment::currentAPIURL()), with "${name}"
// placeholders bound from each call's parameters. Without a selected
// environment the resource URI is empty and calls fail without sending.
//
// Thread safety: as TDWRestDao; the path is fixed at construction.

#include <memory>
#include <string>

#include "TDWDataLayer/TDWRestDao.h"

class UCRestDao : public TDWRestDao {
public:
    /// `path` starts with "/" ("/users/${user_id}").
    static std::shared_ptr<UCRestDao> withPath(std::string path);

    explicit UCRestDao(std::string path) : path_(std::move(path)) {}
    std::string className() const override { return "UCRestDao"; }
    std::string resourceURI() const override;

private:
    std::string path_;
};
