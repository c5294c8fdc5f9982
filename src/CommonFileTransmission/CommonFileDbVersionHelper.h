#pragma once
// Schema versions of the transfer-state database, kept in "user_version".
//
// Thread safety: used inside one transaction of the database queue.

#include <cstdint>
#include <memory>
#include <vector>

#include "MUPFoundationUtils/MUPSQLiteConnection.h"
#include "plat/Error.h"

class ICommonFileDbVersion {
public:
    virtual ~ICommonFileDbVersion() = default;
    virtual std::uint64_t version() const = 0;
    virtual bool performUpgradeInDb(MUPSQLiteConnection& db, plat::Error* outError) = 0;
};

/// Creates the table "tb_imcommonfile".
class CommonFileDbVersion1 : public ICommonFileDbVersion {
public:
    static constexpr std::uint64_t kVersion = 20150914;
    std::uint64_t version() const override { return kVersion; }
    bool performUpgradeInDb(MUPSQLiteConnection& db, plat::Error* outError) override;
};

class CommonFileDbVersionHelper {
public:
    explicit CommonFileDbVersionHelper(std::vector<std::shared_ptr<ICommonFileDbVersion>> dataModels)
        : dataModels_(std::move(dataModels)) {}
    static std::unique_ptr<CommonFileDbVersionHelper> initWithDataModels(
        std::vector<std::shared_ptr<ICommonFileDbVersion>> dataModels) {
        return std::make_unique<CommonFileDbVersionHelper>(std::move(dataModels));
    }

    std::uint64_t latestVersion() const { return dataModels_.empty() ? 0 : dataModels_.back()->version(); }
    /// Runs every step newer than `version`; false at the first failure.
    bool performUpgradeFromVersion(std::uint64_t version, MUPSQLiteConnection& db);

private:
    std::vector<std::shared_ptr<ICommonFileDbVersion>> dataModels_;
};
