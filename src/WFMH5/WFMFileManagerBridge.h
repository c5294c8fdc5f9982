#pragma once

#include <memory>
#include <optional>
#include <string>

#include "TDWDataLayer/TDWJSAsyncExport.h"
#include "plat/Object.h"
#include "plat/Value.h"

// The small file system a web page has of its own, visible to pages as
// "kxp.filemanager": reading and writing text files, creating files and
// folders, copying, listing, deleting, packing and unpacking zip archives.
// All eight operations are asynchronous and answer through the call's
// context, exactly once.
//
// Confinement: the base folder of a call is the documents folder joined with
// the context value "data_path", and must lie inside the documents folder's
// "weft_mill/data" (the component data folders); pages can therefore never
// write into the web-application folders. Every path parameter loses one
// leading "/" and is then placed below the base with the safe join: ".."
// components, absolute remainders ("//etc/x"), backslashes and links that
// leave the base are refused with "../ is not supported.". Archive entries
// are checked the same way (WFMZipArchive).
//
// Copies and writes go to a temporary name beside the target and are renamed
// over it, so a failed copy leaves an existing target as it was.
//
// Stateless; one instance serves every page. Operations block the calling
// thread (the bridge's task queue) for the file work.
class WFMFileManagerBridge : public plat::Object, public TDWJSAsyncExport {
public:
    static constexpr const char* kJsName = "kxp.filemanager";
    static constexpr const char* kDataPathKey = "data_path";
    static constexpr const char* kDataRoot = "weft_mill/data";

    static constexpr const char* kPathNullFormat = "%@ path is Null";
    static constexpr const char* kParentNotSupported = "../ is not supported.";
    static constexpr const char* kOnlyReadFile = "Only support read from file.";
    static constexpr const char* kOnlyWriteFile = "Only support write to file.";
    static constexpr const char* kFileExists = "文件已存在。";
    static constexpr const char* kInfoNotExists = "GetFileInfo Fail: file/dir not exists";
    static constexpr const char* kCompressIntoDir = "Compress Fail: cannot Compress into a dir";
    static constexpr const char* kCompressNotExists = "Compress Fail: file/dir not exists";
    static constexpr const char* kCompressFailed = "Compress fail";
    static constexpr const char* kCompressSuccess = "Compress Success, filename is generated!";
    static constexpr const char* kDecompressIntoFile = "Decompress Fail: cannot decompress into a file";
    static constexpr const char* kDecompressDir = "Decompress Fail: cannot decompress a dir";
    static constexpr const char* kDecompressFailedPrefix = "Decompress fail: ";
    static constexpr const char* kDecompressSuccess = "Decompress Success";
    static constexpr const char* kDeleteNeedsFlag =
        "Can't delete a folders (with sub files) without deleteChildFile set to true";
    static constexpr const char* kDeleteFailedPrefix = "Delete Fail: ";

    using Context = std::shared_ptr<TDWNativeContextProtocol>;

    WFMFileManagerBridge();
    std::string className() const override { return "WFMFileManagerBridge"; }

    void readFile(const Context& context, const plat::Value& param);
    void writeFile(const Context& context, const plat::Value& param);
    void create(const Context& context, const plat::Value& param);
    void copy(const Context& context, const plat::Value& param);
    void getFileInfo(const Context& context, const plat::Value& param);
    void compress(const Context& context, const plat::Value& param);
    void decompress(const Context& context, const plat::Value& param);
    void deleteItem(const Context& context, const plat::Value& param);  // the page calls it "delete"

    static std::string removeLeadingSlash(const std::string& path);
    // {"name", "path", "type": "dir" when the path ends with "/", else "file"}.
    static plat::Value fileInfoWithPath(const std::string& relativePath);
    // The call's base folder; none (after failing the call) when the page has
    // no data folder or it lies outside the component data folders.
    static std::optional<std::string> basePathWithContext(const Context& context);

private:
    // A page path resolved below the base; none after failing the call.
    struct Resolved {
        std::string base;      // the call's base folder
        std::string relative;  // the path without its leading "/"
        std::string absolute;  // below the base, "/" kept at the end for folders
        bool namesFolder;      // ends with "/" or names an existing folder
    };
    static std::optional<Resolved> checkPath(const Context& context, const plat::Value& param, const char* name,
                                             const std::string& base);
    // checkPath below the call's base folder (basePathWithContext).
    static std::optional<Resolved> checkPathInBase(const Context& context, const plat::Value& param, const char* name);
};
