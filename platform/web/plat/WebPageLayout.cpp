#include "plat/WebPageLayout.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>

#include "plat/Font.h"
#include "plat/GraphicsContext.h"
#include "plat/Image.h"
#include "plat/PangoSupport.h"
#include "plat/Screen.h"
#include "plat/StringUtils.h"
#include "plat/TextEngine.h"
#include "plat/WebAddress.h"
#include "plat/WebView.h"

namespace plat {

namespace {

// The look every page starts from, before its own styles.
constexpr const char* kDefaultStyles = R"CSS(
html, body, div, p, address, blockquote, center, dl, dt, dd, figure, figcaption, form, fieldset, pre,
h1, h2, h3, h4, h5, h6, header, footer, section, article, nav, aside, main, hr, ul, ol, menu, legend,
details, summary { display: block; }
head, script, style, title, meta, link, base, template, noscript, datalist, param, [hidden] { display: none; }
body { margin: 8px; color: black; line-height: 1.2; }
p, dl, blockquote, figure, pre, ul, ol, menu { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; font-weight: bold; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; font-weight: bold; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; font-weight: bold; }
h4 { font-size: 1em; margin-top: 1.33em; margin-bottom: 1.33em; font-weight: bold; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; font-weight: bold; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; font-weight: bold; }
b, strong, th, dt, legend { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
pre, code, kbd, samp, tt { white-space: pre; }
pre { white-space: pre; }
center { text-align: center; }
a:link, a[href] { color: #0645ad; text-decoration: underline; cursor: pointer; }
ul, ol, menu { padding-left: 40px; }
ul, menu { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
li { display: list-item; }
hr { border-style: inset; border-width: 1px; border-color: #888; margin-top: 0.5em; margin-bottom: 0.5em; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
table[border] { border: 1px solid #888; }
table[border] td, table[border] th { border: 1px solid #888; }
br { display: block; }
th { text-align: center; }
colgroup { display: table-column-group; }
col { display: table-column; }
input, button, select, textarea { display: inline-block; border: 1px solid #888; padding: 1px 4px; }
)CSS";

using Clock = std::chrono::steady_clock;

// Width and height a PNG, GIF or JPEG header declares; none for anything else.
std::optional<std::pair<int, int>> declaredPixelSize(const Data& data) {
    const std::uint8_t* b = data.data();
    const std::size_t n = data.size();
    auto be16 = [&](std::size_t i) { return (b[i] << 8) | b[i + 1]; };
    auto be32 = [&](std::size_t i) {
        return int((std::uint32_t(b[i]) << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]);
    };
    if (n >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return std::make_pair(be32(16), be32(20));
    if (n >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
        return std::make_pair(b[6] | (b[7] << 8), b[8] | (b[9] << 8));
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        std::size_t i = 2;
        while (i + 9 < n) {
            if (b[i] != 0xFF) return std::nullopt;
            const int marker = b[i + 1];
            if (marker == 0xFF) {  // fill byte
                ++i;
                continue;
            }
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) return std::make_pair(be16(i + 7), be16(i + 5));
            i += 2 + std::size_t(be16(i + 2));
        }
    }
    return std::nullopt;
}

Color colorOf(const litehtml::web_color& c) {
    return Color(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

void roundedRect(cairo_t* cr, const litehtml::position& p, const litehtml::border_radiuses& r) {
    const double x = p.x, y = p.y, w = p.width, h = p.height;
    if (r.top_left_x <= 0 && r.top_right_x <= 0 && r.bottom_left_x <= 0 && r.bottom_right_x <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    auto limit = [&](int v) { return std::clamp(double(v), 0.0, std::min(w, h) / 2); };
    const double tl = limit(r.top_left_x), tr = limit(r.top_right_x), br = limit(r.bottom_right_x),
                 bl = limit(r.bottom_left_x);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - tr, y + tr, tr, -M_PI / 2, 0);
    cairo_arc(cr, x + w - br, y + h - br, br, 0, M_PI / 2);
    cairo_arc(cr, x + bl, y + h - bl, bl, M_PI / 2, M_PI);
    cairo_arc(cr, x + tl, y + tl, tl, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

bool isBlockLike(litehtml::style_display d) {
    switch (d) {
        case litehtml::display_block:
        case litehtml::display_list_item:
        case litehtml::display_table_cell:
        case litehtml::display_table_caption:
        case litehtml::display_inline_block:
        case litehtml::display_table:
        case litehtml::display_inline_table:
        case litehtml::display_table_row:
        case litehtml::display_table_row_group:
        case litehtml::display_table_header_group:
        case litehtml::display_table_footer_group: return true;
        default: return false;
    }
}

}  // namespace

// The container litehtml calls back for fonts, measuring, drawing and images.
class WebDocumentContainer final : public litehtml::document_container {
public:
    struct PageFont {
        pango::FontDescriptionPtr description;
        unsigned decoration = 0;
        litehtml::font_metrics metrics;
        double size = 16;
        pango::LayoutPtr layout;  // reused for measuring
        std::unordered_map<std::string, int> widths;
    };
    struct ImageEntry {
        std::shared_ptr<Image> image;
        bool settled = false;
    };

    explicit WebDocumentContainer(const WebPageLayoutLimits& limits) : limits_(limits) {
        context_.load_master_stylesheet(kDefaultStyles);
    }
    ~WebDocumentContainer() { document_.reset(); }

    // The layout's own state ------------------------------------------------------------
    litehtml::context context_;
    litehtml::document::ptr document_;
    std::vector<std::unique_ptr<PageFont>> fonts_;
    std::map<std::string, ImageEntry> images_;
    std::function<void(const std::string&)> requestImage_;
    std::string baseURL_;
    double viewportWidth_ = 0;
    double viewportHeight_ = 0;
    GraphicsContext* drawing_ = nullptr;
    int clipDepth_ = 0;
    Clock::time_point deadline_{};
    bool pastDeadline_ = false;
    const WebPageLayoutLimits& limits_;

    std::string resolve(const char* src, const char* base) const {
        const std::string from = base && *base ? resolveWebAddress(base, baseURL_).value_or(baseURL_) : baseURL_;
        return resolveWebAddress(trimWhitespaceAndNewlines(src ? src : ""), from).value_or(std::string());
    }

    // The time the layout starting now may take before its text is estimated.
    void startClock() {
        const std::chrono::duration<double> limit(std::max(0.0, limits_.timeLimitSeconds));
        deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
    }

    int measure(PageFont& font, const char* text) {
        if (auto found = font.widths.find(text); found != font.widths.end()) return found->second;
        int width;
        if (!pastDeadline_ && Clock::now() > deadline_) pastDeadline_ = true;
        if (pastDeadline_) {
            // Past the time limit: an estimate from the code points, without shaping.
            std::size_t points = 0;
            for (const char* p = text; *p; ++p) points += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
            width = static_cast<int>(std::lround(points * font.size * 0.55));
        } else {
            auto lock = TextEngine::shared().lock();
            pango_layout_set_text(font.layout.get(), text, -1);
            PangoRectangle logical;
            pango_layout_get_extents(font.layout.get(), nullptr, &logical);
            width = static_cast<int>(std::lround(pango::fromPango(logical.width)));
        }
        if (font.widths.size() < 20000) font.widths.emplace(text, width);
        return width;
    }

    // litehtml::document_container ----------------------------------------------------------
    litehtml::uint_ptr create_font(const char*, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        auto font = std::make_unique<PageFont>();
        font->size = size > 0 ? size : get_default_font_size();
        font->description =
            pango::fontDescription(Font(font->size, weight >= 600 ? Font::Weight::Bold : Font::Weight::Regular,
                                        italic == litehtml::fontStyleItalic));
        font->decoration = decoration;
        auto lock = TextEngine::shared().lock();
        font->layout = pango::newLayout();
        pango_layout_set_font_description(font->layout.get(), font->description.get());
        PangoFontMetrics* metrics =
            pango_context_get_metrics(TextEngine::shared().context(), font->description.get(), nullptr);
        font->metrics.ascent = static_cast<int>(std::ceil(pango::fromPango(pango_font_metrics_get_ascent(metrics))));
        font->metrics.descent = static_cast<int>(std::ceil(pango::fromPango(pango_font_metrics_get_descent(metrics))));
        pango_font_metrics_unref(metrics);
        font->metrics.height = font->metrics.ascent + font->metrics.descent;
        font->metrics.x_height = static_cast<int>(std::lround(font->size * 0.53));
        if (fm) *fm = font->metrics;
        fonts_.push_back(std::move(font));
        return reinterpret_cast<litehtml::uint_ptr>(fonts_.back().get());
    }
    void delete_font(litehtml::uint_ptr handle) override {
        auto* font = reinterpret_cast<PageFont*>(handle);
        auto lock = TextEngine::shared().lock();
        std::erase_if(fonts_, [font](const auto& f) { return f.get() == font; });
    }
    int text_width(const char* text, litehtml::uint_ptr handle) override {
        return handle ? measure(*reinterpret_cast<PageFont*>(handle), text) : 0;
    }
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr handle, litehtml::web_color color,
                   const litehtml::position& pos) override {
        auto* ctx = reinterpret_cast<GraphicsContext*>(hdc);
        auto* font = reinterpret_cast<PageFont*>(handle);
        if (!ctx || !font || !text || !*text) return;
        cairo_t* cr = ctx->cairo();
        auto lock = TextEngine::shared().lock();
        pango_layout_set_text(font->layout.get(), text, -1);
        const double baseline = pos.bottom() - font->metrics.descent;
        const double layoutBaseline = pango::fromPango(pango_layout_get_baseline(font->layout.get()));
        cairo_save(cr);
        pango::setSourceColor(cr, colorOf(color));
        cairo_move_to(cr, pos.x, baseline - layoutBaseline);
        pango_cairo_show_layout(cr, font->layout.get());
        const double thickness = std::max(1.0, font->size / 14);
        cairo_set_line_width(cr, thickness);
        auto line = [&](double y) {
            cairo_move_to(cr, pos.x, y);
            cairo_line_to(cr, pos.x + measure(*font, text), y);
            cairo_stroke(cr);
        };
        if (font->decoration & litehtml::font_decoration_underline) line(baseline + thickness * 1.5);
        if (font->decoration & litehtml::font_decoration_linethrough) line(baseline - font->metrics.x_height / 2.0);
        if (font->decoration & litehtml::font_decoration_overline) line(baseline - font->metrics.ascent);
        cairo_restore(cr);
    }
    int pt_to_px(int pt) const override { return static_cast<int>(std::lround(pt * 96.0 / 72.0)); }
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return TextEngine::primaryFamily(); }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        auto* ctx = reinterpret_cast<GraphicsContext*>(hdc);
        if (!ctx) return;
        if (!marker.image.empty()) {
            auto found = images_.find(resolve(marker.image.c_str(), marker.baseurl));
            if (found != images_.end() && found->second.image) {
                ctx->drawImage(*found->second.image,
                               Rect(marker.pos.x, marker.pos.y, marker.pos.width, marker.pos.height));
                return;
            }
        }
        cairo_t* cr = ctx->cairo();
        cairo_save(cr);
        pango::setSourceColor(cr, colorOf(marker.color));
        const double cx = marker.pos.x + marker.pos.width / 2.0, cy = marker.pos.y + marker.pos.height / 2.0;
        const double r = std::max(1.0, std::min(marker.pos.width, marker.pos.height) / 2.0);
        switch (marker.marker_type) {
            case litehtml::list_style_type_none: break;
            case litehtml::list_style_type_circle:
                cairo_set_line_width(cr, 1);
                cairo_arc(cr, cx, cy, r - 0.5, 0, 2 * M_PI);
                cairo_stroke(cr);
                break;
            case litehtml::list_style_type_square:
                cairo_rectangle(cr, marker.pos.x, marker.pos.y, marker.pos.width, marker.pos.height);
                cairo_fill(cr);
                break;
            case litehtml::list_style_type_disc:
            default:
                cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
                cairo_fill(cr);
                break;
        }
        cairo_restore(cr);
    }
    void load_image(const char* src, const char* baseurl, bool) override {
        const std::string url = resolve(src, baseurl);
        if (url.empty() || images_.count(url)) return;
        images_[url] = ImageEntry{};
        if (requestImage_) requestImage_(url);
    }
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
        auto found = images_.find(resolve(src, baseurl));
        if (found == images_.end() || !found->second.image) {
            sz.width = sz.height = 0;
            return;
        }
        const Size s = found->second.image->size();
        sz.width = static_cast<int>(std::lround(s.width));
        sz.height = static_cast<int>(std::lround(s.height));
    }
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        auto* ctx = reinterpret_cast<GraphicsContext*>(hdc);
        if (!ctx) return;
        cairo_t* cr = ctx->cairo();
        cairo_save(cr);
        roundedRect(cr, bg.border_box, bg.border_radius);
        cairo_clip(cr);
        cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
        cairo_clip(cr);
        if (bg.color.alpha > 0) {
            pango::setSourceColor(cr, colorOf(bg.color));
            cairo_paint(cr);
        }
        if (!bg.image.empty()) {
            auto found = images_.find(resolve(bg.image.c_str(), bg.baseurl.c_str()));
            if (found != images_.end() && found->second.image && bg.image_size.width > 0 && bg.image_size.height > 0) {
                const double w = bg.image_size.width, h = bg.image_size.height;
                const double x0 = bg.position_x, y0 = bg.position_y;
                const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                                     bg.repeat == litehtml::background_repeat_repeat_x;
                const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                                     bg.repeat == litehtml::background_repeat_repeat_y;
                const auto& box = bg.clip_box;
                const double startX = repeatX ? x0 - std::ceil((x0 - box.x) / w) * w : x0;
                const double startY = repeatY ? y0 - std::ceil((y0 - box.y) / h) * h : y0;
                const double endX = repeatX ? box.right() : startX + w;
                const double endY = repeatY ? box.bottom() : startY + h;
                for (double y = startY; y < endY; y += h)
                    for (double x = startX; x < endX; x += w) ctx->drawImage(*found->second.image, Rect(x, y, w, h));
            }
        }
        cairo_restore(cr);
    }
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& pos,
                      bool) override {
        auto* ctx = reinterpret_cast<GraphicsContext*>(hdc);
        if (!ctx) return;
        cairo_t* cr = ctx->cairo();
        const double l = pos.x, t = pos.y, r = pos.right(), b = pos.bottom();
        const double lw = borders.left.width, tw = borders.top.width, rw = borders.right.width,
                     bw = borders.bottom.width;
        auto visible = [](const litehtml::border& side) {
            return side.width > 0 && side.style != litehtml::border_style_none &&
                   side.style != litehtml::border_style_hidden && side.color.alpha > 0;
        };
        const auto& rad = borders.radius;
        const bool rounded =
            rad.top_left_x > 0 || rad.top_right_x > 0 || rad.bottom_left_x > 0 || rad.bottom_right_x > 0;
        const bool uniform = borders.left.width == borders.top.width && borders.top.width == borders.right.width &&
                             borders.right.width == borders.bottom.width && visible(borders.left) &&
                             visible(borders.top) && visible(borders.right) && visible(borders.bottom) &&
                             colorOf(borders.left.color) == colorOf(borders.top.color) &&
                             colorOf(borders.top.color) == colorOf(borders.right.color) &&
                             colorOf(borders.right.color) == colorOf(borders.bottom.color);
        if (rounded && uniform) {
            // One even border around rounded corners: the ring between the outer and the inner outline.
            cairo_save(cr);
            pango::setSourceColor(cr, colorOf(borders.top.color));
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            roundedRect(cr, pos, rad);
            const int w = borders.top.width;
            litehtml::border_radiuses inner = rad;
            for (int* r : {&inner.top_left_x, &inner.top_right_x, &inner.bottom_left_x, &inner.bottom_right_x}) {
                *r = std::max(0, *r - w);
            }
            roundedRect(cr, litehtml::position(pos.x + w, pos.y + w, pos.width - 2 * w, pos.height - 2 * w), inner);
            cairo_fill(cr);
            cairo_restore(cr);
            return;
        }
        // Each side a trapezoid, so corners of different colours meet on the diagonal.
        auto side = [&](const litehtml::border& border, std::initializer_list<std::pair<double, double>> points) {
            if (!visible(border)) return;
            cairo_save(cr);
            pango::setSourceColor(cr, colorOf(border.color));
            bool first = true;
            for (auto [x, y] : points) {
                if (first)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
                first = false;
            }
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_restore(cr);
        };
        side(borders.top, {{l, t}, {r, t}, {r - rw, t + tw}, {l + lw, t + tw}});
        side(borders.right, {{r, t}, {r, b}, {r - rw, b - bw}, {r - rw, t + tw}});
        side(borders.bottom, {{r, b}, {l, b}, {l + lw, b - bw}, {r - rw, b - bw}});
        side(borders.left, {{l, b}, {l, t}, {l + lw, t + tw}, {l + lw, b - bw}});
    }
    void set_caption(const char*) override {}
    // The base given with the markup already includes the page's <base href>.
    void set_base_url(const char*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const char*, const litehtml::element::ptr&) override {}
    void set_cursor(const char*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        switch (tt) {
            case litehtml::text_transform_uppercase: text = uppercase(text); break;
            case litehtml::text_transform_lowercase: text = lowercase(text); break;
            case litehtml::text_transform_capitalize:
                if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
                break;
            default: break;
        }
    }
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool, bool) override {
        if (!drawing_) return;
        cairo_t* cr = drawing_->cairo();
        cairo_save(cr);
        roundedRect(cr, pos, radius);
        cairo_clip(cr);
        ++clipDepth_;
    }
    void del_clip() override {
        if (!drawing_ || clipDepth_ == 0) return;
        cairo_restore(drawing_->cairo());
        --clipDepth_;
    }
    void get_client_rect(litehtml::position& client) const override {
        client = litehtml::position(0, 0, static_cast<int>(viewportWidth_), static_cast<int>(viewportHeight_));
    }
    std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        const Rect screen = Screen::mainScreen()->bounds();
        media.type = litehtml::media_type_screen;
        media.width = static_cast<int>(viewportWidth_);
        media.height = static_cast<int>(viewportHeight_);
        media.device_width = static_cast<int>(screen.size.width);
        media.device_height = static_cast<int>(screen.size.height);
        media.color = 8;
        media.color_index = 256;
        media.monochrome = 0;
        media.resolution = static_cast<int>(std::lround(96 * Screen::mainScreen()->scale()));
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture = "";
    }
};

WebPageLayout::WebPageLayout(WebPageLayoutLimits limits)
    : limits_(limits), container_(std::make_unique<WebDocumentContainer>(limits_)) {}

WebPageLayout::~WebPageLayout() = default;

void WebPageLayout::setImageRequestHandler(std::function<void(const std::string& url)> handler) {
    container_->requestImage_ = std::move(handler);
}

bool WebPageLayout::setImage(const std::string& url, const std::optional<Data>& bytes) {
    auto found = container_->images_.find(url);
    if (found == container_->images_.end() || found->second.settled) return false;
    found->second.settled = true;
    if (!bytes) return false;
    auto size = declaredPixelSize(*bytes);
    if (!size || size->first <= 0 || size->second <= 0 || size->first > limits_.maximumImageDimension ||
        size->second > limits_.maximumImageDimension) {
        return false;
    }
    auto image = Image::decode(*bytes, 1.0);
    if (!image) return false;
    found->second.image = *image;
    return true;
}

std::size_t WebPageLayout::pendingImageCount() const {
    return static_cast<std::size_t>(std::count_if(container_->images_.begin(), container_->images_.end(),
                                                  [](const auto& entry) { return !entry.second.settled; }));
}

void WebPageLayout::layout(const std::string& markup, double width, double viewportHeight, const std::string& baseURL) {
    limitReport_.reset();
    container_->document_.reset();
    container_->baseURL_ = baseURL;
    std::string text = markup;
    if (text.size() > limits_.maximumMarkupBytes) {
        // Cut at a character boundary; the parser closes what is left open.
        std::size_t cut = limits_.maximumMarkupBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
        limitReport_ = Error::make(
            kWebViewErrorDomain, WebViewErrorDocumentTooLarge,
            "The page is longer than its layout takes; it is drawn up to " + std::to_string(cut) + " bytes.");
    }
    container_->viewportWidth_ = width;
    container_->viewportHeight_ = viewportHeight;
    container_->pastDeadline_ = false;
    container_->startClock();
    container_->document_ = litehtml::document::createFromUTF8(text.c_str(), container_.get(), &container_->context_);
    relayout(width, viewportHeight);
}

void WebPageLayout::relayout(double width, double viewportHeight) {
    auto& doc = container_->document_;
    if (!doc) return;
    container_->viewportWidth_ = width;
    container_->viewportHeight_ = viewportHeight;
    if (!container_->pastDeadline_) container_->startClock();
    doc->media_changed();
    doc->render(std::max(1, static_cast<int>(width)));
    if (container_->pastDeadline_ && !limitReport_) {
        limitReport_ = Error::make(kWebViewErrorDomain, WebViewErrorLayoutTooSlow,
                                   "The page took longer to lay out than its limit; the rest of its text is "
                                   "placed by estimate.");
    }
}

bool WebPageLayout::hasDocument() const { return container_->document_ != nullptr; }

Size WebPageLayout::contentSize() const {
    if (!container_->document_) return {};
    return {double(container_->document_->width()), double(container_->document_->height())};
}

void WebPageLayout::draw(GraphicsContext& ctx, const Rect& clip) {
    auto& doc = container_->document_;
    if (!doc) return;
    litehtml::position area(static_cast<int>(std::floor(clip.origin.x)), static_cast<int>(std::floor(clip.origin.y)),
                            static_cast<int>(std::ceil(clip.size.width)) + 1,
                            static_cast<int>(std::ceil(clip.size.height)) + 1);
    container_->drawing_ = &ctx;
    container_->clipDepth_ = 0;
    doc->draw(reinterpret_cast<litehtml::uint_ptr>(&ctx), 0, 0, &area);
    while (container_->clipDepth_ > 0) container_->del_clip();
    container_->drawing_ = nullptr;
}

std::optional<std::string> WebPageLayout::linkAtPoint(Point point) const {
    auto& doc = container_->document_;
    if (!doc || !doc->root()) return std::nullopt;
    const int x = static_cast<int>(std::floor(point.x)), y = static_cast<int>(std::floor(point.y));
    for (auto el = doc->root()->get_element_by_point(x, y, x, y); el; el = el->parent()) {
        const char* tag = el->get_tagName();
        const char* href = el->get_attr("href");
        if (tag && href && lowercase(tag) == "a") return trimWhitespaceAndNewlines(href);
    }
    return std::nullopt;
}

std::vector<ViewTextBlock> WebPageLayout::textBlocks(const Rect& visible) const {
    std::vector<ViewTextBlock> out;
    auto& doc = container_->document_;
    if (!doc || !doc->root()) return out;
    auto frameOf = [](const litehtml::element::ptr& el) {
        const litehtml::position p = el->get_placement();
        return Rect(p.x, p.y, p.width, p.height);
    };
    auto add = [&](std::string text, const Rect& frame) {
        text = collapseWhitespace(text);
        if (!text.empty() && frame.intersects(visible)) out.push_back({std::move(text), frame});
    };
    // A block's own text runs from one child block to the next; its links are listed after it. Frames are
    // those of the words drawn, so a tap at a frame's centre lands on text.
    struct Run {
        std::string text;
        Rect frame = Rect::null();
    };
    auto flush = [&](Run& run, std::vector<Run>& links) {
        const std::string blockText = collapseWhitespace(run.text);
        add(blockText, run.frame);
        for (auto& link : links) {
            if (collapseWhitespace(link.text) != blockText) add(link.text, link.frame);
        }
        run = Run{};
        links.clear();
    };
    std::function<void(const litehtml::element::ptr&)> walk = [&](const litehtml::element::ptr& block) {
        Run run;
        std::vector<Run> links;
        std::vector<std::size_t> openLinks;
        std::function<void(const litehtml::element::ptr&)> inlineText = [&](const litehtml::element::ptr& el) {
            const char* tag = el->get_tagName();
            const bool isLink = tag && el->get_attr("href") && lowercase(tag) == "a";
            if (isLink) {
                openLinks.push_back(links.size());
                links.emplace_back();
            }
            if (el->get_children_count() == 0) {
                std::string text;
                el->get_text(text);
                if (el->is_break()) text = " ";
                run.text += text;
                const bool drawn = !el->is_white_space() && !text.empty();
                if (drawn) run.frame = run.frame.isNull() ? frameOf(el) : run.frame.unionWith(frameOf(el));
                for (std::size_t index : openLinks) {
                    links[index].text += text;
                    if (drawn) {
                        links[index].frame =
                            links[index].frame.isNull() ? frameOf(el) : links[index].frame.unionWith(frameOf(el));
                    }
                }
            }
            for (std::size_t i = 0; i < el->get_children_count(); ++i) {
                auto child = el->get_child(static_cast<int>(i));
                // A space where a line wraps is skipped in drawing, yet still parts two words.
                if (!child || child->get_display() == litehtml::display_none) continue;
                if (!child->is_visible() && !child->is_white_space()) continue;
                if (isBlockLike(child->get_display()) && !child->is_break()) {
                    flush(run, links);
                    openLinks.clear();
                    walk(child);
                } else {
                    inlineText(child);
                }
            }
            if (isLink && !openLinks.empty()) openLinks.pop_back();
        };
        inlineText(block);
        flush(run, links);
    };
    walk(doc->root());
    return out;
}

}  // namespace plat
