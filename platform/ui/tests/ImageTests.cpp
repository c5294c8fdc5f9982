#include "plat/Bundle.h"
#include "plat/GraphicsContext.h"
#include "plat/Image.h"
#include "plat/ImageCodec.h"
#include "support/FuzzRegression.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace plat;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<Bitmap> checkerBitmap(int w, int h, bool alpha) {
    auto b = std::make_shared<Bitmap>(w, h, alpha);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->setPixel(x, y,
                        ((x + y) % 2) ? Bitmap::premultiply(255, 0, 0, alpha ? 128 : 255)
                                      : Bitmap::premultiply(0, 0, 255, 255));
    return b;
}

fs::path freshDir(const std::string& name) {
    fs::path p = fs::path(::testing::TempDir()) / ("plat_ui_" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void writeFile(const fs::path& p, const Data& d) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
}

std::string run(const std::string& cmd) {
    std::string out;
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return out;
    char buf[512];
    while (fgets(buf, sizeof buf, f)) out += buf;
    pclose(f);
    return out;
}

/// A two-frame 4x2 GIF written with giflib's encoder.
Data makeGif() {
    fs::path p = freshDir("gif") / "anim.gif";
    int err = 0;
    GifFileType* gif = EGifOpenFileName(p.c_str(), false, &err);
    GifColorType colors[2] = {{255, 0, 0}, {0, 255, 0}};
    ColorMapObject* map = GifMakeMapObject(2, colors);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 4, 2, 1, 0, map);
    for (int frame = 0; frame < 2; ++frame) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, frame == 0 ? 10 : 25, NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr);
        GifPixelType row[4] = {GifPixelType(frame), GifPixelType(frame), GifPixelType(frame), GifPixelType(frame)};
        for (int y = 0; y < 2; ++y) EGifPutLine(gif, row, 4);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    std::ifstream in(p, std::ios::binary);
    return Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ImageCodecTest, PngRoundTripKeepsPixelsAndAlpha) {
    for (bool alpha : {true, false}) {
        auto src = checkerBitmap(5, 3, alpha);
        auto png = ImageCodec::encodePNG(*src);
        ASSERT_TRUE(png);
        auto back = ImageCodec::decode(*png);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->format, ImageFormat::PNG);
        const Bitmap& b = *back->frames.front();
        EXPECT_EQ(b.hasAlpha(), alpha);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(b.pixel(x, y), src->pixel(x, y)) << x << "," << y;
    }
}

TEST(ImageCodecTest, PngIsReadableByAnIndependentDecoder) {
    auto png = ImageCodec::encodePNG(*checkerBitmap(7, 4, true));
    ASSERT_TRUE(png);
    fs::path p = freshDir("png") / "c.png";
    writeFile(p, *png);
    // python3's zlib inflates the IDAT stream; the first pixel is opaque blue.
    const std::string script =
        "import struct,zlib,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "w,h=struct.unpack('>II',d[16:24])\n"
        "i=8;idat=b''\n"
        "while i<len(d):\n"
        "  n=struct.unpack('>I',d[i:i+4])[0];t=d[i+4:i+8]\n"
        "  if t==b'IDAT': idat+=d[i+8:i+8+n]\n"
        "  i+=12+n\n"
        "raw=zlib.decompress(idat)\n"
        "print(w,h,d[25],list(raw[1:5]))\n";
    fs::path py = p.parent_path() / "check.py";
    writeFile(py, dataFromString(script));
    EXPECT_EQ(run("python3 " + py.string() + " " + p.string()), "7 4 6 [0, 0, 255, 255]\n");
}

TEST(ImageCodecTest, JpegQualityChangesSizeAndDecodesOpaque) {
    auto src = std::make_shared<Bitmap>(64, 64, false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            src->setPixel(x, y,
                          x < 32 ? Bitmap::premultiply(128, 64, 32, 255) : Bitmap::premultiply(x * 4, y * 4, 200, 255));
    auto low = ImageCodec::encodeJPEG(*src, 0.1);
    auto high = ImageCodec::encodeJPEG(*src, 0.95);
    ASSERT_TRUE(low && high);
    EXPECT_LT(low->size(), high->size());
    auto back = ImageCodec::decode(*high);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format, ImageFormat::JPEG);
    EXPECT_FALSE(back->frames[0]->hasAlpha());
    const Color c = back->frames[0]->colorAt(12, 16);
    EXPECT_NEAR(c.r * 255, 128, 3);
    EXPECT_NEAR(c.g * 255, 64, 3);
    EXPECT_NEAR(c.b * 255, 32, 3);
    EXPECT_EQ(c.a, 1.0);
}

TEST(ImageCodecTest, GifFramesAndDelays) {
    const Data gif = makeGif();
    auto decoded = ImageCodec::decode(gif);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->frames.size(), 2u);
    EXPECT_DOUBLE_EQ(decoded->delays[0], 0.10);
    EXPECT_DOUBLE_EQ(decoded->delays[1], 0.25);
    EXPECT_EQ(decoded->frames[0]->colorAt(0, 0), Color::red());
    EXPECT_EQ(decoded->frames[1]->colorAt(3, 1), Color::green());
    auto animated = Image::animatedImageWithData(gif);
    ASSERT_TRUE(animated);
    EXPECT_EQ(animated->images().size(), 2u);
    EXPECT_DOUBLE_EQ(animated->duration(), 0.35);
    EXPECT_EQ(animated->size(), Size(4, 2));
}

TEST(ImageCodecTest, BadDataIsAnErrorNotACrash) {
    struct Case {
        Data data;
        const char* what;
    };
    const Case cases[] = {{{}, "empty"},
                          {dataFromString("hello"), "text"},
                          {dataFromString("\x89PNG\r\n\x1a\nbroken"), "truncated PNG"},
                          {Data{0xff, 0xd8, 0xff, 0xe0, 0, 0}, "truncated JPEG"},
                          {dataFromString("GIF89a"), "truncated GIF"}};
    for (const auto& c : cases) {
        auto r = Image::decode(c.data);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_FALSE(r.error().localizedDescription().empty()) << c.what;
    }
}

// Small files whose headers ask for gigabytes are refused before anything is allocated for them.
TEST(ImageCodecTest, PicturesPastTheLimitsAreDecodingErrors) {
    struct Case {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {"png-header-asks-for-gigabytes.png", "PNG: picture too large (60000x60000)"},
        {"jpeg-header-asks-for-gigabytes.jpg", "JPEG: picture too large (65000x65000)"},
        {"gif-canvas-asks-for-gigabytes.gif", "GIF: canvas too large (15615x60676)"},
        {"gif-frame-asks-for-gigabytes.gif", "GIF: frame too large (65535x65535)"},
        {"gif-frames-pass-the-budget.gif", "GIF: animation too large (more than 256 MB)"},
    };
    for (const auto& c : cases) {
        const Data data = dataFromString(test::readFuzzRegression("image", c.file));
        ASSERT_FALSE(data.empty()) << c.file;
        std::string error;
        EXPECT_FALSE(ImageCodec::decode(data, &error)) << c.file;
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(Image::decode(data).ok()) << c.file;
    }
    // Callers may set smaller limits.
    auto small = ImageCodec::encodePNG(*checkerBitmap(5, 3, true));
    ASSERT_TRUE(small);
    std::string error;
    EXPECT_FALSE(ImageCodec::decode(*small, &error, ImageCodec::Limits{14, 1000}));
    EXPECT_EQ(error, "PNG: picture too large (5x3)");
    EXPECT_TRUE(ImageCodec::decode(*small, &error, ImageCodec::Limits{15, 1000}));
}

TEST(ImageCodecTest, GifFramesThatChangeNothingShareOneBitmap) {
    fs::path p = freshDir("gifsame") / "same.gif";
    int err = 0;
    GifFileType* gif = EGifOpenFileName(p.c_str(), false, &err);
    GifColorType colors[2] = {{255, 0, 0}, {0, 255, 0}};
    ColorMapObject* map = GifMakeMapObject(2, colors);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 1000, 1000, 1, 0, map);
    // 300 full-canvas frames would be 1.2 GB; the picture never changes, so one bitmap is kept.
    GifPixelType row[1000] = {};
    for (int frame = 0; frame < 300; ++frame) {
        EGifPutImageDesc(gif, 0, 0, 1000, frame == 0 ? 1000 : 1, false, nullptr);
        for (int y = 0; y < (frame == 0 ? 1000 : 1); ++y) EGifPutLine(gif, row, 1000);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    std::ifstream in(p, std::ios::binary);
    const Data data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto decoded = ImageCodec::decode(data, &error);
    ASSERT_TRUE(decoded) << error;
    ASSERT_EQ(decoded->frames.size(), 300u);
    EXPECT_EQ(decoded->frames[0], decoded->frames[299]);
    EXPECT_EQ(decoded->frames[299]->colorAt(999, 999), Color::red());
}

TEST(ImageTest, NamedLookupPrefersTheScreenScale) {
    const fs::path dir = freshDir("named");
    writeFile(dir / "icon.png", *ImageCodec::encodePNG(*checkerBitmap(10, 10, true)));
    writeFile(dir / "icon@2x.png", *ImageCodec::encodePNG(*checkerBitmap(20, 20, true)));
    writeFile(dir / "icon@3x.png", *ImageCodec::encodePNG(*checkerBitmap(30, 30, true)));
    writeFile(dir / "only1x.png", *ImageCodec::encodePNG(*checkerBitmap(8, 6, true)));
    writeFile(dir / "only3x@3x.png", *ImageCodec::encodePNG(*checkerBitmap(9, 9, true)));
    Image::clearNamedCache();
    Image::setPreferredScale(2);
    auto icon = Image::imageNamed("icon", dir.string());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->scale(), 2);
    EXPECT_EQ(icon->size(), Size(10, 10));
    EXPECT_EQ(Image::imageNamed("icon.png", dir.string()), Image::imageNamed("icon.png", dir.string()));  // cached
    auto one = Image::imageNamed("only1x.png", dir.string());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->scale(), 1);
    auto three = Image::imageNamed("only3x", dir.string());
    ASSERT_TRUE(three);
    EXPECT_EQ(three->scale(), 3);
    EXPECT_EQ(three->size(), Size(3, 3));
    EXPECT_EQ(Image::imageNamed("missing", dir.string()), nullptr);
    auto bundle = Bundle::bundleWithPath(dir.string());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(Image::imageNamed("icon", *bundle), icon) << "the same folder's cache";
    Image::clearNamedCache();
    Image::setPreferredScale(3);
    EXPECT_EQ(Image::imageNamed("icon", dir.string())->scale(), 3);
    Image::setPreferredScale(2);
    Image::clearNamedCache();
}

TEST(GraphicsContextTest, ImageContextDrawsAtScale) {
    auto ctx = GraphicsContext::makeImageContext(Size(22, 22), false, 2);
    ctx->setStrokeColor(Color::fromHexString("#5B6B76").value());
    ctx->setLineWidth(1);
    ctx->moveTo(0, 0);
    ctx->addLineTo(22, 22);
    ctx->moveTo(22, 0);
    ctx->addLineTo(0, 22);
    ctx->strokePath();
    auto image = ctx->makeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), Size(22, 22));
    EXPECT_EQ(image->pixelWidth(), 44);
    EXPECT_TRUE(image->hasAlpha());
    // The cross passes through the centre; corners of the middle edges stay clear.
    const Color centre = image->bitmap().colorAt(22, 22);
    EXPECT_GT(centre.a, 0.5);
    EXPECT_NEAR(centre.r, 0x5b / 255.0, 0.03);
    EXPECT_EQ(image->bitmap().colorAt(22, 1).a, 0);
}

TEST(GraphicsContextTest, StretchableImageKeepsItsCaps) {
    // 4x4 image: 1-pixel red border, blue inside; stretched to 40x20 the corners stay 1 point.
    auto b = std::make_shared<Bitmap>(4, 4, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            b->setPixel(x, y,
                        (x == 0 || y == 0 || x == 3 || y == 3) ? Bitmap::premultiply(255, 0, 0, 255)
                                                               : Bitmap::premultiply(0, 0, 255, 255));
    auto img =
        Image::imageWithBitmap(b, 1)->resizableImageWithCapInsets(EdgeInsets(1, 1, 1, 1), Image::ResizingMode::Stretch);
    auto ctx = GraphicsContext::makeImageContext(Size(40, 20), false, 1);
    ctx->drawImage(*img, Rect(0, 0, 40, 20));
    auto out = ctx->makeImage();
    EXPECT_EQ(out->bitmap().colorAt(0, 0), Color::red());
    EXPECT_EQ(out->bitmap().colorAt(20, 0), Color::red());
    EXPECT_EQ(out->bitmap().colorAt(20, 10), Color::blue());
    EXPECT_EQ(out->bitmap().colorAt(39, 19), Color::red());
    EXPECT_EQ(out->bitmap().colorAt(38, 18), Color::blue());
}

TEST(GraphicsContextTest, TemplateImagesTakeTheTint) {
    auto b = std::make_shared<Bitmap>(2, 2, true);
    b->setPixel(0, 0, Bitmap::premultiply(0, 0, 0, 255));
    auto img = Image::imageWithBitmap(b, 1)->imageWithRenderingMode(Image::RenderingMode::AlwaysTemplate);
    auto ctx = GraphicsContext::makeImageContext(Size(2, 2), false, 1);
    const Color tint = Color::green();
    ctx->drawImage(*img, Rect(0, 0, 2, 2), 1.0, &tint);
    auto out = ctx->makeImage();
    EXPECT_EQ(out->bitmap().colorAt(0, 0), Color::green());
    EXPECT_EQ(out->bitmap().colorAt(1, 1).a, 0);
}
