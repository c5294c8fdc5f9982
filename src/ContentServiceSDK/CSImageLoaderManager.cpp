#include "ContentServiceSDK/CSImageLoaderManager.h"

#include "ContentServiceSDK/CSErrorCode.h"

std::shared_ptr<CSImageLoaderManager> CSImageLoaderManager::sharedManager() {
    static const std::shared_ptr<CSImageLoaderManager> manager = std::make_shared<CSImageLoaderManager>();
    return manager;
}

void CSImageLoaderManager::downloadImageWithURL(const std::string& url, std::uint64_t options, Completed completed) {
    loadImageWithURL(url, options, {},
                     [completed = std::move(completed)](const CSImageDownloadResult& result, bool finished,
                                                        const std::string& imageURL) {
                         if (finished && completed) completed(result, imageURL);
                     });
}

plat::Error CSImageLoaderManager::errorForResponse(const std::shared_ptr<plat::HTTPURLResponse>& response,
                                                   const plat::Data& body) const {
    return CSErrorCode::getTDWErrorWithMUPDownloadError(WebImageManager::errorForResponse(response, body));
}
