#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "../../../platform/core/tests/PythonPeer.h"
#include "MUPFoundationUtils/NSArray+MUPHelper.h"
#include "MUPFoundationUtils/NSBundle+MUPHelper.h"
#include "MUPFoundationUtils/NSFileManager+MUPHelper.h"
#include "MUPFoundationUtils/UIImage+MUPHelper.h"
#include "plat/Bundle.h"
#include "plat/GraphicsContext.h"
#include "plat/PropertyList.h"
#include "plat/Random.h"
#include "plat/Screen.h"

namespace {

using plat::test::readFile;
using plat::test::runPython;
using plat::test::writeFile;

// A picture of w × h pixels at scale 1 with some structure, as a decoded JPEG.
MUPImage photo(int w, int h) {
    auto context = plat::GraphicsContext::makeImageContext({double(w), double(h)}, true, 1.0);
    context->setFillColor(plat::Color(0.2, 0.5, 0.8));
    context->fillRect({0, 0, double(w), double(h)});
    context->setFillColor(plat::Color(0.9, 0.3, 0.1));
    context->fillEllipseInRect({w * 0.1, h * 0.1, w * 0.5, h * 0.6});
    auto data = context->makeImage()->jpegData(0.9);
    return plat::Image::imageWithData(*data);
}

// A red square whose top-left quarter is transparent, at scale 1.
MUPImage redWithHole(int side) {
    auto context = plat::GraphicsContext::makeImageContext({double(side), double(side)}, false, 1.0);
    context->setFillColor(plat::Color(1, 0, 0));
    context->fillRect({0, 0, double(side), double(side)});
    context->clearRect({0, 0, side / 2.0, side / 2.0});
    return context->makeImage();
}

class ImageFixture : public ::testing::Test {
protected:
    ImageFixture() { plat::Screen::resetMainScreen(); }
    ~ImageFixture() override {
        plat::Screen::resetMainScreen();
        plat::Bundle::setMainBundlePath("");
    }
    plat::test::TempFolder folder_;
};

using MUPImageSceneTests = ImageFixture;

TEST_F(MUPImageSceneTests, ScenesResizeAndChooseTheirQuality) {
    struct Case {
        int scene;
        int w, h;
        int outW, outH;
        float quality;
        // The image the scene encodes, built from the helpers the rule names.
        std::function<MUPImage(const MUPImage&)> prepared;
    };
    const auto same = [](const MUPImage& i) { return i; };
    const auto exactly = [](double w, double h) {
        return [w, h](const MUPImage& i) { return mup_imageScaleToSize(i, {w, h}); };
    };
    const auto fit = [](double w, double h) {
        return [w, h](const MUPImage& i) { return mup_imageScaleWithSameProportion(i, {w, h}); };
    };
    const std::vector<Case> cases = {
        {0, 1280, 960, 640, 640, 0.51f, exactly(640, 640)},
        {0, 320, 320, 640, 640, 0.255f, exactly(640, 640)},
        {1, 280, 280, 140, 140, 0.51f, exactly(140, 140)},
        {1, 70, 70, 140, 140, 0.255f, exactly(140, 140)},
        {2, 4000, 800, 4000, 800, 0.1152f, same},
        {2, 1000, 250, 1000, 250, 0.4f, same},
        {2, 600, 400, 600, 400, 0.31875f, same},
        {2, 1920, 1080, 960, 540, 0.51f, fit(960, 960)},
        {3, 100, 500, 66, 198, 0.51f,
         [](const MUPImage& i) {
             return mup_imageScaleWithSameProportion(mup_imageScaleCut(i, {100, 300}), {198, 198});
         }},
        {3, 150, 100, 150, 100, 0.3825f, same},
        {3, 400, 300, 200, 150, 0.51f, fit(200, 200)},
        {4, 4096, 1024, 2048, 512, 0.51f, fit(2048, 2048)},
        {4, 1000, 500, 1000, 500, 0.51f, same},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + " on " + std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto source = photo(c.w, c.h);
        const auto data = mup_dataWithScaledImageForScenes(source, c.scene);
        ASSERT_TRUE(data);
        const auto decoded = plat::Image::imageWithData(*data);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixelWidth(), c.outW);
        EXPECT_EQ(decoded->pixelHeight(), c.outH);
        const auto expected = c.prepared(source)->jpegData(c.quality);
        EXPECT_TRUE(*data == *expected) << "not the JPEG of the prepared image at quality " << c.quality;
        const auto image = mup_scaleImageForScenes(source, c.scene);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.outW);
        EXPECT_EQ(image->pixelHeight(), c.outH);
    }
    EXPECT_FLOAT_EQ(mup_imageQualityForRatio(0.25f), 0.255f);
    EXPECT_FLOAT_EQ(mup_imageQualityForRatio(3.0f), 0.51f);
}

TEST_F(MUPImageSceneTests, UnknownSceneAndNamedForms) {
    const auto source = photo(300, 200);
    EXPECT_EQ(mup_scaleImageForScenes(source, 7), source);
    EXPECT_FALSE(mup_dataWithScaledImageForScenes(source, 7));
    EXPECT_FALSE(mup_dataWithScaledImageForScenes(source, -1));
    EXPECT_TRUE(*dataWithMUPImageCompressTypeAvatarOrigin(source) == *mup_dataWithScaledImageForScenes(source, 0));
    EXPECT_TRUE(*dataWithMUPImageCompressTypeAvatarThumbnail(source) == *mup_dataWithScaledImageForScenes(source, 1));
    EXPECT_TRUE(*dataWithMUPImageCompressTypeWeiboAndIMOrigin(source) == *mup_dataWithScaledImageForScenes(source, 2));
    EXPECT_TRUE(*dataWithMUPImageCompressTypeWeiboAndIMThumbnail(source) ==
                *mup_dataWithScaledImageForScenes(source, 3));
    EXPECT_TRUE(*mup_dataWithImageCompressForPanorama(source) == *mup_dataWithScaledImageForScenes(source, 4));
    EXPECT_EQ(mup_MUPImageCompressTypeAvatarThumbnail(source)->pixelWidth(), 140);
}

TEST_F(MUPImageSceneTests, BlogLongAndMiddleForms) {
    struct Case {
        int w, h, outW, outH;
    };
    for (const Case& c :
         std::vector<Case>{{100, 1000, 70, 240}, {200, 200, 200, 200}, {600, 400, 240, 160}, {720, 240, 240, 80}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const auto blog = mup_imageScaleForBlog(photo(c.w, c.h));
        EXPECT_EQ(blog->pixelWidth(), c.outW);
        EXPECT_EQ(blog->pixelHeight(), c.outH);
    }
    const auto source = photo(100, 1000);
    EXPECT_EQ(plat::Image::imageWithData(*dataWithImageScaleForBlog(source))->pixelHeight(), 240);
    const auto longImage = mup_imageCompressForLongImageWithEdge66x198(photo(300, 900));
    EXPECT_EQ(longImage->pixelWidth(), 66);
    EXPECT_EQ(longImage->pixelHeight(), 198);
    EXPECT_EQ(mup_imageCompressForLongImageWithEdgeSame(source)->pixelHeight(), 1000);

    const auto small = photo(40, 30);
    EXPECT_EQ(mup_imageMiddlePresent(small, {100, 100}), small);
    EXPECT_EQ(mup_imageMiddlePresent(photo(60, 30), {100, 100})->pixelWidth(), 100);
}

using MUPImageDrawingTests = ImageFixture;

TEST_F(MUPImageDrawingTests, ResizingForms) {
    const auto source = photo(100, 50);
    EXPECT_EQ(mup_scaleImage(source, 0.5f)->size().width, 50);
    EXPECT_EQ(mup_scaleImage(source, 0.5f)->pixelWidth(), 100) << "drawn at the screen scale 2";
    EXPECT_EQ(mup_reSizeImage(source, {30, 30})->pixelWidth(), 60);
    EXPECT_EQ(mup_imageScaleWithSameProportion(source, {100, 50}), source);
    EXPECT_EQ(mup_imageScaleWithSameProportion(source, {400, 400})->pixelWidth(), 400) << "may enlarge";
    EXPECT_EQ(mup_imageScaleCut(source, {200, 10}), source) << "larger than the image";
    const auto cut = mup_imageScaleCut(source, {30, 20});
    EXPECT_EQ(cut->pixelWidth(), 30);
    EXPECT_EQ(cut->bitmap().pixel(5, 5), source->bitmap().pixel(5, 5));

    const auto rotated = mup_rotateImage(source, M_PI / 2);
    EXPECT_NEAR(rotated->pixelWidth(), 50, 1);
    EXPECT_NEAR(rotated->pixelHeight(), 100, 1);

    const auto big = photo(400, 400);
    const auto compressed = mup_imageCompress(big, 4000);
    EXPECT_NE(compressed, big);
    EXPECT_LE(compressed->jpegData(0)->size(), 4000u);
    EXPECT_EQ(mup_imageCompress(big, 10), big) << "no quality gets below 10 bytes";
}

TEST_F(MUPImageDrawingTests, TintingKeepsTransparency) {
    const auto source = redWithHole(20);
    const auto blue = mup_imageWithTintColor(source, plat::Color(0, 0, 1));
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->pixelWidth(), 40) << "at the screen scale";
    const auto inside = blue->bitmap().colorAt(30, 30);
    EXPECT_NEAR(inside.b, 1, 0.02);
    EXPECT_NEAR(inside.r, 0, 0.02);
    EXPECT_NEAR(blue->bitmap().colorAt(5, 5).a, 0, 0.01) << "the hole stays transparent";
    EXPECT_EQ(mup_imageWithTintColor(source, std::nullopt), source);

    const auto overlay = mup_imageWithGradientTintColor(source, plat::Color(0, 0, 1));
    EXPECT_NEAR(overlay->bitmap().colorAt(5, 5).a, 0, 0.01);
    EXPECT_GT(overlay->bitmap().colorAt(30, 30).a, 0.99);

    const auto level = mup_imageWithColor(source, plat::Color(0, 1, 0), plat::Rect{0, 0, 20, 20}, 1.0);
    EXPECT_NEAR(level->bitmap().colorAt(15, 15).g, 1, 0.02);
    EXPECT_NEAR(level->bitmap().colorAt(5, 5).a, 0, 0.01) << "painted only where the image is not transparent";

    const auto filled = mup_imageWithColor(plat::Color(0, 1, 0), {10, 10});
    EXPECT_EQ(filled->pixelWidth(), 20);
    EXPECT_NEAR(filled->bitmap().colorAt(3, 3).g, 1, 0.01);

    const auto stretch = mup_stretchableImageWithCapInsets(photo(30, 40), {10, 10, 0, 0});
    const auto caps = stretch->capInsets();
    EXPECT_EQ(caps.top, 10);
    EXPECT_EQ(caps.left, 10);
    EXPECT_EQ(caps.bottom, 29);
    EXPECT_EQ(caps.right, 19);
}

TEST_F(MUPImageDrawingTests, LoadingWithHighResolutionVariants) {
    const std::string resources = folder_.file("App.bundle");
    std::filesystem::create_directories(resources);
    plat::Bundle::setMainBundlePath(resources);
    const auto writePng = [](const std::string& path, const MUPImage& image) {
        const auto png = image->pngData();
        writeFile(path, std::string(png->begin(), png->end()));
    };
    writePng(resources + "/only@2x.png", photo(40, 40));
    writePng(resources + "/plain.png", photo(16, 16));
    EXPECT_TRUE(mup_isRetinaImageFileOnly("only.png"));
    EXPECT_FALSE(mup_isRetinaImageFileOnly("plain.png"));
    const auto only = mup_imageFileNamed("only.png");
    ASSERT_TRUE(only);
    EXPECT_EQ(only->size().width, 10) << "the @2x file (20 points) halved";
    const auto plain = mup_imageFileNamed("plain.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pixelWidth(), 16);
    EXPECT_FALSE(mup_imageFileNamed("absent.png"));
    EXPECT_EQ(mup_imageWithFile("plain.png")->pixelWidth(), 16);
    EXPECT_FALSE(mup_imageWithFile("absent.png"));
    // On a 320 × 480 screen the "@2x" variant is preferred; a name with the suffix is a path as it stands.
    plat::Screen::mainScreen()->setBounds({0, 0, 320, 480});
    writePng(resources + "/plain@2x.png", photo(32, 32));
    EXPECT_EQ(mup_imageWithFile("plain.png")->pixelWidth(), 32);
    EXPECT_EQ(mup_imageWithFile(resources + "/only@2x.png")->pixelWidth(), 40);
    EXPECT_FALSE(mup_imageWithFile("only@2x.png")) << "not a path from here";
}

// ---------------------------------------------------------------------------

using MUPFileHelperTests = ImageFixture;

TEST_F(MUPFileHelperTests, BackupFlagsAreExtendedAttributes) {
    const std::string file = folder_.file("voice.amr");
    writeFile(file, "#!AMR\n");
    mup_addDoNotBackupAttribute(file);
    const auto run = runPython(folder_,
                               "import subprocess\n"
                               "print(subprocess.run(['getfattr', '--only-values', '-n',\n"
                               "  'user.com.apple.metadata:com_apple_backup_excludeItem', 'voice.amr'],\n"
                               "  capture_output=True, text=True).stdout)\n");
    EXPECT_EQ(run.output, "com.apple.backupd\n");

    EXPECT_EQ(mup_getSkipBackupAttributeToItemAtURL(file), -1);
    EXPECT_FALSE(mup_isItemSkipBackup(file));
    EXPECT_TRUE(mup_addSkipBackupAttributeToItemAtURL(file));
    EXPECT_EQ(mup_getSkipBackupAttributeToItemAtURL(file), 1);
    EXPECT_TRUE(mup_isItemSkipBackup(file));
    const auto dump = runPython(folder_, "import os; print(os.getxattr('voice.amr', 'user.com.apple.MobileBackup'))");
    EXPECT_EQ(dump.output, "b'\\x01'\n");
    runPython(folder_, "import os; os.setxattr('voice.amr', 'user.com.apple.MobileBackup', b'12')");
    EXPECT_EQ(mup_getSkipBackupAttributeToItemAtURL(file), -1) << "longer than one byte";

    EXPECT_FALSE(mup_addSkipBackupAttributeToItemAtURL(folder_.file("absent")));
    EXPECT_EQ(mup_getSkipBackupAttributeToItemAtURL(folder_.file("absent")), 0);
}

TEST_F(MUPFileHelperTests, FilesAndImagePaths) {
    writeFile(folder_.file("ten"), "0123456789");
    writeFile(folder_.file("eleven"), "0123456789a");
    EXPECT_FALSE(mup_isFileExistInPath(folder_.file("ten")));
    EXPECT_TRUE(mup_isFileExistInPath(folder_.file("eleven")));
    EXPECT_FALSE(mup_isFileExistInPath(folder_.file("none")));

    EXPECT_TRUE(mup_isRetinaFilePath("/res/icon@2X.png"));
    EXPECT_FALSE(mup_isRetinaFilePath("/res@2x/icon.png"));

    plat::Bundle::setMainBundlePath(folder_.path().string());
    const std::string res = plat::Bundle::mainBundle()->resourcePath();
    EXPECT_EQ(mup_imageFilePathByFileName("icon@2X", "png", false), res + "/icon.png");
    EXPECT_EQ(mup_imageFilePathByFileName("icon", "png", true), res + "/icon@2x.png");
    EXPECT_FALSE(mup_imageFilePathByFileName("", "png", true));
    EXPECT_FALSE(mup_imageFilePathByFileName("icon", "", true));
    EXPECT_EQ(mup_imageFilePathByName("bg.jpg", true), res + "/bg@2x.jpg");
    EXPECT_FALSE(mup_imageFilePathByName("", true));
    EXPECT_FALSE(mup_imageFilePathByName("bg.jpg", 3));
    EXPECT_FALSE(mup_isImageFileOnly("bg.jpg", 2));
}

TEST_F(MUPFileHelperTests, VersionIntegers) {
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"2.3", 2030000}, {"2.3.1", 2030100},    {"1.0.0", 1000000}, {"10.2.3", 10020300},
        {"3", 3000000},   {"12.0.10", 12001000}, {"0", 0},           {"0.0.1", 1000000},
    };
    for (const auto& [version, expected] : cases) EXPECT_EQ(mup_versionIntFromString(version), expected) << version;
}

TEST_F(MUPFileHelperTests, BundleInformation) {
    const std::string path = folder_.file("Info.bundle");
    std::filesystem::create_directories(path + "/en.lproj");
    writeFile(path + "/Info.plist",
              *plat::PropertyList::writeXML(plat::Value(plat::Dictionary{{"CFBundleShortVersionString", "2.3.1"},
                                                                         {"CFBundleVersion", "231"},
                                                                         {"CFBundleName", "Weft"},
                                                                         {"CFBundleDisplayName", ""}})));
    plat::Bundle::setMainBundlePath(path);
    const auto bundle = plat::Bundle::mainBundle();
    EXPECT_EQ(mup_shortVersionString(*bundle), "2.3.1");
    EXPECT_EQ(mup_versionString(*bundle), "231");
    EXPECT_EQ(mup_applicationVersionInt(*bundle), 2030100);
    EXPECT_EQ(mup_displayNameString(*bundle), "Weft") << "empty display name passed over";

    const std::string localized = folder_.file("Localized.bundle");
    std::filesystem::create_directories(localized + "/en.lproj");
    writeFile(localized + "/Info.plist",
              *plat::PropertyList::writeXML(plat::Value(plat::Dictionary{{"CFBundleDisplayName", "Plain"}})));
    writeFile(localized + "/en.lproj/InfoPlist.strings", "\"CFBundleDisplayName\" = \"Localized\";\n");
    plat::Bundle::setMainBundlePath(localized);
    plat::Bundle::setPreferredLanguages({"en"});
    EXPECT_EQ(mup_displayNameString(*plat::Bundle::mainBundle()), "Localized");
    EXPECT_EQ(mup_applicationVersionInt(*plat::Bundle::mainBundle()), 0);
    plat::Bundle::setPreferredLanguages({});
}

TEST_F(MUPFileHelperTests, ArrayOrderings) {
    const plat::Array numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    plat::Random::seed(42);
    const auto shuffled = mup_shuffleArray(numbers);
    plat::Random::seed(42);
    EXPECT_EQ(mup_shuffleArray(numbers), shuffled) << "seedable";
    plat::Random::unseed();
    auto sorted = shuffled;
    std::sort(sorted.begin(), sorted.end(),
              [](const plat::Value& a, const plat::Value& b) { return a.asInt() < b.asInt(); });
    EXPECT_EQ(sorted, numbers);
    EXPECT_EQ(mup_reverseArray(numbers), (plat::Array{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(mup_reverseArray(plat::Array{9}), plat::Array{9});
    EXPECT_TRUE(mup_shuffleArray({}).empty());
}

}  // namespace
