#include "ui-kit/RichText/MUIGlyphRun.h"

#include "plat/DispatchQueue.h"
#include "plat/GraphicsContext.h"
#include "ui-kit/RichText/MUIDocumentView.h"

#include <cmath>
#include <typeinfo>

namespace {
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026
}

// Glyph runs --------------------------------------------------------------------------------------

void MUIGlyphRun::initWithLine(const std::shared_ptr<MUILine>& l, std::size_t r,
                               const std::shared_ptr<MUIElementAttachment>& a) {
    line = l;
    run = r;
    attachment = a;
    const plat::TypesetRun& engine = l->ctLine->runs()[r];
    origin = plat::Point(l->origin.x + engine.position.x, l->origin.y + engine.position.y);
    ascent = engine.ascent;
    descent = engine.descent;
    leading = engine.leading;
    size = plat::Size(engine.width, ascent + descent + leading);
}

std::shared_ptr<MUIElement> MUIGlyphRun::element() const {
    return attachment ? attachment->originElement.lock() : nullptr;
}

const plat::TypesetRun* MUIGlyphRun::engineRun() const {
    auto l = line.lock();
    return l && run < l->ctLine->runs().size() ? &l->ctLine->runs()[run] : nullptr;
}

void MUIGlyphRun::drawGlyphs(plat::GraphicsContext& context) const {
    auto l = line.lock();
    if (!l) return;
    // The baseline stands above the line origin by the line's descent.
    l->ctLine->drawRun(run, context, plat::Point(origin.x, origin.y + l->descent + leading));
}

void MUIGlyphRun::placeView(MUIDocumentView& view, const std::shared_ptr<MUIElement>& e, bool wholePoints,
                            std::optional<double> width, bool redraw) const {
    auto delegate = view.delegate.lock();
    if (!delegate || !e) return;
    auto overlay = delegate->viewForElement(e);
    if (!overlay) return;
    double x = origin.x, y = view.bounds().size.height - origin.y - size.height;
    double w = width.value_or(size.width), h = size.height;
    if (wholePoints) {
        const double minX = std::floor(x), minY = std::floor(y);
        w = std::ceil(x + w) - minX;
        h = std::ceil(y + h) - minY;
        x = minX;
        y = minY;
    }
    const plat::Rect frame(x, y, w, h);
    std::weak_ptr<plat::View> weakView = std::static_pointer_cast<plat::View>(view.shared_from_this());
    plat::mainQueue()->async([weakView, overlay, frame, redraw] {
        auto v = weakView.lock();
        if (!v) return;
        overlay->setFrame(frame);
        v->addSubview(overlay);
        if (redraw) overlay->setNeedsDisplay();
    });
}

void MUIGlyphRun::renderInView(MUIDocumentView& view, plat::GraphicsContext& context) {
    drawGlyphs(context);
    placeView(view, element(), false);
}

void MUITextGlyphRun::renderInView(MUIDocumentView& view, plat::GraphicsContext& context) {
    drawGlyphs(context);
    if (hasLinkElement) {
        const plat::TypesetRun* r = engineRun();
        const plat::Value* v = r ? r->attributes.custom.find(kMUIExtraElementName) : nullptr;
        if (auto link = v ? v->asObjectOf<MUILinkElement>() : nullptr)
            placeView(view, link, true, allLinkGlyphRunWidth);
        return;
    }
    auto text = std::dynamic_pointer_cast<MUITextElement>(element());
    if (text && text->needExtraView && !isSubLinkElement) placeView(view, text, true);
}

void MUIFaceGlyphRun::renderInView(MUIDocumentView& view, plat::GraphicsContext& context) {
    auto face = std::dynamic_pointer_cast<MUIFaceElement>(element());
    if (!face) return;
    if (face->isGif) {
        placeView(view, face, false, std::nullopt, true);
        return;
    }
    if (!face->image) return;
    // The picture fills the run's box; the context's y axis points up.
    context.saveGState();
    context.translate(origin.x, origin.y + size.height);
    context.scaleBy(1, -1);
    context.drawImage(*face->image, plat::Rect(0, 0, size.width, size.height));
    context.restoreGState();
}

void MUIImageGlyphRun::renderInView(MUIDocumentView& view, plat::GraphicsContext&) {
    placeView(view, element(), false, std::nullopt, true);
}

void MUILinkGlyphRun::renderInView(MUIDocumentView& view, plat::GraphicsContext&) {
    if (auto link = std::dynamic_pointer_cast<MUILinkElement>(element())) placeView(view, link, true);
}

void MUIAtFriendGlyphRun::renderInView(MUIDocumentView& view, plat::GraphicsContext& context) {
    drawGlyphs(context);
    if (auto e = std::dynamic_pointer_cast<MUIAtFriendElement>(element())) placeView(view, e, true);
}

void MUITopicGlyghRun::renderInView(MUIDocumentView& view, plat::GraphicsContext& context) {
    drawGlyphs(context);
    if (auto e = std::dynamic_pointer_cast<MUITopicElement>(element())) placeView(view, e, true);
}

void MUIWeiboTextGlyphRun::renderInView(MUIDocumentView&, plat::GraphicsContext& context) { drawGlyphs(context); }

// Lines -------------------------------------------------------------------------------------------

std::shared_ptr<MUILine> MUILine::initWithFrame(const std::shared_ptr<MUIFrame>& frame,
                                                std::shared_ptr<plat::TypesetLine> line, plat::Point lineOrigin) {
    auto l = std::make_shared<MUILine>();
    l->frame = frame;
    l->ctLine = std::move(line);
    l->origin = lineOrigin;
    l->buildGlyphRuns();
    return l;
}

void MUILine::buildGlyphRuns() {
    glyphRuns.clear();
    ascent = ctLine->ascent();
    descent = ctLine->descent();
    leading = ctLine->leading();
    size = plat::Size(ctLine->width(), ascent + descent + leading);
    auto self = std::static_pointer_cast<MUILine>(shared_from_this());
    const auto& runs = ctLine->runs();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const plat::Value* v = runs[i].attributes.custom.find(kMUIElementAttachmentName);
        auto a = v ? v->asObjectOf<MUIElementAttachment>() : nullptr;
        auto e = a ? a->originElement.lock() : nullptr;
        if (!e) continue;
        auto factory = e->glyphRunClass();
        if (auto g = factory ? factory(self, i, a) : nullptr) glyphRuns.push_back(std::move(g));
    }
    std::shared_ptr<MUITextGlyphRun> linkStart;
    std::shared_ptr<MUILinkElement> linkStartElement;
    for (const auto& g : glyphRuns) {
        const MUIGlyphRun& run = *g;
        const auto& type = typeid(run);
        if (type == typeid(MUIGlyphRun) || type == typeid(MUITextGlyphRun)) g->leading = 0;
    }
    for (const auto& g : glyphRuns) {
        const MUIGlyphRun& run = *g;
        if (typeid(run) != typeid(MUITextGlyphRun) || !g->attachment || !g->attachment->hasExtraElement) continue;
        auto t = std::static_pointer_cast<MUITextGlyphRun>(g);
        const plat::Value* v = runs[t->run].attributes.custom.find(kMUIExtraElementName);
        auto link = v ? v->asObjectOf<MUILinkElement>() : nullptr;
        if (!link) continue;
        if (linkStart && link->GUID && linkStartElement->GUID && *link->GUID == *linkStartElement->GUID) {
            linkStart->allLinkGlyphRunWidth += t->size.width;
            t->hasLinkElement = false;
            t->isSubLinkElement = true;
        } else {
            t->allLinkGlyphRunWidth = t->size.width;
            t->hasLinkElement = true;
            t->isSubLinkElement = false;
            linkStart = t;
            linkStartElement = link;
        }
    }
}

// Frames ------------------------------------------------------------------------------------------

std::shared_ptr<MUIFrame> MUIFrame::initWithAttributeString(const plat::AttributedString& string, plat::Size size,
                                                            std::size_t numberOfLines,
                                                            std::optional<plat::TextAttributes> tokenFallback) {
    auto f = std::make_shared<MUIFrame>();
    f->attributedString = string;
    f->truncatingWidth = size.width;
    f->pathRef = plat::Rect(0, 0, size.width, size.height);
    f->numberOfLines = numberOfLines;
    f->tokenFallback_ = std::move(tokenFallback);
    f->buildLines();
    return f;
}

const plat::TypesetFrame& MUIFrame::frameRef() {
    if (!frame_) frame_.emplace(attributedString, pathRef.size);
    return *frame_;
}

void MUIFrame::buildLines() {
    lines.clear();
    size = plat::Size(0, 0);
    const auto& engine = frameRef();
    const std::size_t c = engine.lines().size();
    const std::size_t n = numberOfLines ? std::min(numberOfLines, c) : c;
    if (n == 0) return;
    auto self = std::static_pointer_cast<MUIFrame>(shared_from_this());
    const double y0 = engine.origins()[n - 1].y;
    double widest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const plat::Point o = engine.origins()[i];
        lines.push_back(MUILine::initWithFrame(self, engine.lines()[i], plat::Point(o.x, o.y - y0)));
        widest = std::max(widest, engine.lines()[i]->width());
    }
    if (c > n) {
        // The "…" takes the attributes of the line's last character that is no inline picture.
        const auto& last = engine.lines()[n - 1];
        std::optional<plat::TextAttributes> tokenAttributes;
        for (std::size_t i = last->range().end(); i > last->range().location; --i) {
            plat::TextAttributes a = attributedString.attributesAtIndex(i - 1);
            if (!a.attachment) {
                tokenAttributes = std::move(a);
                break;
            }
        }
        if (!tokenAttributes) tokenAttributes = tokenFallback_.value_or(plat::TextAttributes{});
        auto token = plat::TypesetLine::lineOfString(plat::AttributedString(kEllipsis, *tokenAttributes));
        if (token) {
            const plat::Rect bounds = token->glyphPathBounds();
            auto truncated =
                plat::TypesetLine::truncatedLine(last, truncatingWidth - bounds.size.width - bounds.origin.x, token);
            if (truncated) {
                auto old = lines.back();
                auto replaced = MUILine::initWithFrame(self, truncated, old->origin);
                const double d = replaced->size.height - old->size.height;
                for (auto& l : lines)
                    if (l->origin.y != 0) {
                        l->origin.y += d;
                        for (auto& g : l->glyphRuns) g->origin.y += d;
                    }
                lines.back() = replaced;
            }
        }
    }
    size = plat::Size(widest, lines.front()->origin.y + lines.front()->size.height);
}

// Builder and document ----------------------------------------------------------------------------

std::shared_ptr<MUIAttributedStringBuilder> MUIAttributedStringBuilder::initWithDocument(
    const std::shared_ptr<MUIDocument>& document, plat::Size size) {
    auto b = std::make_shared<MUIAttributedStringBuilder>();
    b->document = document;
    b->size = size;
    return b;
}

void MUIAttributedStringBuilder::reset() {
    auto d = document.lock();
    if (!d || !d->childElements) return;
    for (const auto& e : *d->childElements) e->resetForBuild();
}

const plat::AttributedString& MUIAttributedStringBuilder::generateAttributeString(
    const std::optional<plat::TextAttributes>& attributes) {
    plat::AttributedString s("", attributes.value_or(plat::TextAttributes{}));
    auto d = document.lock();
    if (d && d->childElements) {
        for (const auto& e : *d->childElements) {
            if (!e) continue;
            const std::size_t at = s.length();
            s.append(e->generateAttributeString(attributes));
            // A picture's run delegate answers the element's size as it is now.
            if (auto delegate = e->runDelegate()) {
                plat::TextAttributes t;
                t.attachment = *delegate;
                s.addAttributes(t, plat::Range{at, s.length() - at});
            }
        }
    }
    attributeString = std::move(s);
    return attributeString;
}

std::shared_ptr<MUIFrame> MUIAttributedStringBuilder::createFrame(const std::optional<plat::TextAttributes>& attributes,
                                                                  std::size_t numberOfLines) {
    reset();
    generateAttributeString(attributes);
    return MUIFrame::initWithAttributeString(attributeString, size, numberOfLines, attributes);
}

void MUIDocument::addElement(const std::shared_ptr<MUIElement>& element) {
    if (!element || !childElements) return;
    childElements->push_back(element);
}

void MUIDocument::build() {
    if (!builder) return;
    std::optional<plat::TextAttributes> attributes;
    if (attribute) attributes = attribute->generateCoreTextAttributes();
    frame = builder->createFrame(attributes, numberOfLines);
}
