#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {
class Bundle;
}

// Where the configuration lies inside the framework's resource bundle:
//
//   weft_mill/app            config.json, service.json, announce.json
//   weft_mill/images         images shared by every language
//   weft_mill/h5_app         web applications shipped with the build
//   weft_mill/<language>     pages/pages.json, components/build.json, app, images
//
// The language folder is "weft_mill/" + WFMKitHelper::getLocalConfig(), else
// "weft_mill/en", else "weft_mill/zh-CN" (worked out on every call). A name
// or type argument may be empty; an absent name gives none.
//
// Thread safety: callable from any thread.

// The framework's resource bundle (the main bundle of this statically linked
// application) and a localisation sub-bundle of it.
std::shared_ptr<plat::Bundle> wfm_bundle();
std::shared_ptr<plat::Bundle> wfm_localizationBundleWithClass(std::string_view className, std::string_view bundleName);

// The folder "weft_mill" (worked out once per process).
std::optional<std::string> wfm_weftMillDirectory(const plat::Bundle& bundle);
// Existing resources inside "weft_mill", "weft_mill/app", "weft_mill/images".
std::optional<std::string> wfm_weftMillPathForResource(const plat::Bundle& bundle, std::optional<std::string_view> name,
                                                       std::string_view type);
std::optional<std::string> wfm_globalAppPathForResource(const plat::Bundle& bundle,
                                                        std::optional<std::string_view> name, std::string_view type);
std::optional<std::string> wfm_globalAppDirectory(const plat::Bundle& bundle);
std::optional<std::string> wfm_globalImagesPathForResource(const plat::Bundle& bundle,
                                                           std::optional<std::string_view> name, std::string_view type);
std::optional<std::string> wfm_globalImagesDirectory(const plat::Bundle& bundle);

// The language folder, and paths below it (joined without testing existence;
// the type is not used).
std::optional<std::string> wfm_mainDirectory(const plat::Bundle& bundle);
std::optional<std::string> wfm_pathForResource(const plat::Bundle& bundle, std::optional<std::string_view> name,
                                               std::string_view type);
std::optional<std::string> wfm_appPathForResource(const plat::Bundle& bundle, std::optional<std::string_view> name,
                                                  std::string_view type);
std::optional<std::string> wfm_appDirectory(const plat::Bundle& bundle);
std::optional<std::string> wfm_componentsPathForResource(const plat::Bundle& bundle,
                                                         std::optional<std::string_view> name, std::string_view type);
std::optional<std::string> wfm_componentsDirectory(const plat::Bundle& bundle);
std::optional<std::string> wfm_imagesPathForResource(const plat::Bundle& bundle, std::optional<std::string_view> name,
                                                     std::string_view type);
std::optional<std::string> wfm_imagesDirectory(const plat::Bundle& bundle);
std::optional<std::string> wfm_pagesPathForResource(const plat::Bundle& bundle, std::optional<std::string_view> name,
                                                    std::string_view type);
std::optional<std::string> wfm_pagesDirectory(const plat::Bundle& bundle);

// The shipped web applications: "weft_mill/h5_app" (none when missing), and
// a name joined to it.
std::optional<std::string> wfm_h5AppDirectory(const plat::Bundle& bundle);
std::optional<std::string> wfm_h5AppPathForResource(const plat::Bundle& bundle, std::optional<std::string_view> name,
                                                    std::string_view type);
