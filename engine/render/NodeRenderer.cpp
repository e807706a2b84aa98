/*
 * Draws one frame of a scene's node tree through an SDL renderer. drawScene measures the output,
 * sets up the design-to-pixel transform and walks the tree with visit, which combines each node's
 * transform, opacity and colour with what it inherits and lets drawNode choose the drawing by the
 * node's type. Pictures, texts, particles and skeletons all end in drawPicture, while plain colour
 * goes through fillRect. The drawing methods share the output size, the stack of clip rectangles
 * and the pending clear, all set at the start of drawScene, so they need to run within it.
 * Whatever draws first must settle the pending clear before it touches the output.
 */
#include "engine/render/NodeRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/RenderView.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

SDL_FPoint toPoint(const AffineTransform& t, float x, float y) {
    Vec2 p = t.apply({x, y});
    return {p.x, p.y};
}

// White leaves the other colour unchanged, since 255 * b / 255 is b. Other products round down:
// 200 and 150 give 117. The arithmetic is done in int, so the product does not overflow a byte.
Color3B multiply(const Color3B& a, const Color3B& b) {
    return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
            static_cast<uint8_t>(a.b * b.b / 255)};
}

// Values outside 0 to 1 are clamped before the conversion, so they cannot wrap around; 0.5 becomes
// 128.
uint8_t toByte(float unit) {
    return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.f, 1.f) * 255.f));
}

// The soft dot of particles: white, alpha falling off towards the rim.
SDL_Surface* makeDotSurface() {
    const int size = 64;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres are mapped to -1 to 1 across the surface, hence the half: column 0
            // gives -0.984 and column 63 gives 0.984, which keeps the dot symmetric.
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Full alpha up to half the radius, then a straight fall to zero at the rim: r = 0.75
            // gives 0.5. The corners of the square lie beyond 1 and stay transparent.
            float alpha = r >= 1 ? 0 : (r < 0.5f ? 1 : (1 - r) * 2);
            // pitch is in bytes and may be wider than the row, so the row's start is worked out
            // from it and divided by the four bytes of a pixel.
            pixels[y * surface->pitch / 4 + x] = Uint32(toByte(alpha)) << 24 | 0xFFFFFFu;
        }
    return surface;
}
}  // namespace

NodeRenderer::NodeRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), pictures_(renderer), fonts_(&pictures_) {
    // Shapes without a texture, such as the fade's overlay in fillRect, take the renderer's own
    // blend mode. SDL starts with blending off, and a half-opaque overlay would then replace the
    // scene rather than veil it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

NodeRenderer::~NodeRenderer() = default;

// The lengths of one design unit along x and along y, in pixels, of which the longer counts: a
// node scaled by 2 across and 3 up gives 3. Rotation does not change the result.
float NodeRenderer::pixelsPerUnit(const DrawState& state) {
    const AffineTransform& t = state.toPixels;
    return std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
}

void NodeRenderer::drawScene(Scene* scene) {
    quads_ = 0;
    // Read anew each frame because the window may have been resized; the culling and the clips
    // below rely on these sizes.
    SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    clips_.clear();
    pictures_.beginFrame();
    // The clear waits for the first drawing, which may cover the whole output by itself.
    clearPending_ = true;
    if (!scene) {
        clearIfPending();
        return;
    }

    // Design space (y up) to pixels (y down), into the area the view's policy gives the design.
    Size design = Director::getInstance()->getWinSize();
    const RenderView* view = Director::getInstance()->getRenderView();
    const Size output(static_cast<float>(outputWidth_), static_cast<float>(outputHeight_));
    const Rect area = RenderView::designArea(
        output, design, view ? view->getResolutionPolicy() : ResolutionPolicy::EXACT_FIT);
    DrawState root;
    // The negative d turns y around, and ty puts design y = 0 at the bottom of the area. A design
    // of 100 x 50 shown in 200 x 100 pixels at the origin gives a = 2, d = -2, ty = 100, so the
    // point (10, 10) lands on pixel (20, 80).
    root.toPixels.a = area.size.width / design.width;
    root.toPixels.d = -area.size.height / design.height;
    root.toPixels.tx = area.origin.x;
    root.toPixels.ty = area.origin.y + area.size.height;
    const SDL_Rect inside{static_cast<int>(std::lround(area.origin.x)),
                          static_cast<int>(std::lround(area.origin.y)),
                          static_cast<int>(std::lround(area.size.width)),
                          static_cast<int>(std::lround(area.size.height))};
    // Compared after rounding to whole pixels, so an area that misses the output's edge by less
    // than half a pixel does not count as having bars.
    if (inside.x > 0 || inside.y > 0 || inside.w < outputWidth_ || inside.h < outputHeight_) {
        // Bars: nothing of the scene draws outside its area, which clips every drawing.
        clips_.push_back(inside);
        // This clip stays at the bottom of the stack for the rest of the frame, and the clips of
        // widgets are cut down to it. The next frame's start removes it.
        SDL_RenderSetClipRect(renderer_, &inside);
    }

    // The first test that matches decides. A fade draws its visible scene and then the colour over
    // the whole design area, so the order of the two calls matters.
    if (auto* fade = dynamic_cast<TransitionFade*>(scene)) {
        if (Scene* shown = fade->getVisibleScene()) visit(shown, root);
        fillRect(Rect(0, 0, design.width, design.height), root, fade->getFadeColor(),
                 fade->getOverlayAlpha());
    } else if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        if (transition->getInScene()) visit(transition->getInScene(), root);
    } else {
        visit(scene, root);
    }
    // A scene that drew nothing still has to replace the previous frame's picture.
    clearIfPending();
    fonts_.endFrame();
}

// Clears at most once per frame, and must run before the first drawing reaches the output, or it
// would wipe that drawing out.
void NodeRenderer::clearIfPending() {
    if (!clearPending_) return;
    clearPending_ = false;
    // The clip is lifted so that the bars get the clear colour too. The innermost clip is put back
    // afterwards, because the first drawing may happen deep inside nested clipping widgets.
    if (!clips_.empty()) SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, 255);
    SDL_RenderClear(renderer_);
    if (!clips_.empty()) SDL_RenderSetClipRect(renderer_, &clips_.back());
}

void NodeRenderer::visit(Node* node, const DrawState& inherited) {
    if (!node->isVisible()) return;
    DrawState state;
    // The node's own transform is applied first and the inherited one after it, so a point in the
    // node's space goes straight to pixels. Opacity runs from 0 to 1 here, while the node's own is
    // a byte: 0.5 inherited and 51 on the node give 0.1.
    state.toPixels = inherited.toPixels * node->getNodeToParentTransform();
    state.opacity = inherited.opacity * node->getOpacity() / 255.f;
    state.color = multiply(inherited.color, node->getColor());

    // What the children take from this node: its shown opacity and colour only when it cascades.
    DrawState forChildren = state;
    // A node that does not cascade also holds back what its ancestors passed down: its children
    // start again from full opacity or white.
    forChildren.opacity = node->isCascadeOpacityEnabled() ? state.opacity : 1.f;
    forChildren.color = node->isCascadeColorEnabled() ? state.color : Color3B::white();

    // A clipping widget (scroll and page views) shows its children only inside its rectangle.
    auto* widget = dynamic_cast<Widget*>(node);
    bool clipped = widget && widget->isClippingEnabled();
    if (clipped) {
        const Size& size = node->getContentSize();
        // pushClip adds an entry even when nothing of the widget can be seen, so this early way
        // out has to pop it as well. The widget and its whole subtree are then skipped.
        if (!pushClip(Rect(0, 0, size.width, size.height), state)) {
            popClip();
            return;
        }
    }
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    // Children with a negative order are drawn behind the node, the rest over it. The loop stops
    // at the first child of order 0 or more, so it needs the children sorted by their local order.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visit(children[i], forChildren);
    drawNode(node, state);
    for (; i < children.size(); ++i) visit(children[i], forChildren);
    if (clipped) popClip();
}

// The first matching type draws the node. A node of none of these types draws nothing itself,
// though visit still goes through its children.
void NodeRenderer::drawNode(Node* node, const DrawState& state) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        drawFrame(sprite->getSpriteFrame(), node->getContentSize(), state, state.color,
                  sprite->isFlippedX(), sprite->isFlippedY());
    } else if (auto* button = dynamic_cast<Button*>(node)) {
        drawButton(button, state);
    } else if (auto* image = dynamic_cast<ImageView*>(node)) {
        drawFrame(image->getSpriteFrame(), node->getContentSize(), state, state.color);
    } else if (auto* label = dynamic_cast<Label*>(node)) {
        drawLabel(label, state);
    } else if (auto* particles = dynamic_cast<ParticleSystem*>(node)) {
        drawParticles(particles, state);
    } else if (auto* skeleton = dynamic_cast<SkeletonAnimation*>(node)) {
        drawSkeleton(skeleton, state);
    }
}

void NodeRenderer::drawFrame(const SpriteFrame* frame, const Size& size, const DrawState& state,
                             const Color3B& tint, bool flipX, bool flipY) {
    // A node without a frame, or whose texture cannot be had, is left out without an error.
    // Otherwise the frame's part of the texture is stretched to the node's content size.
    if (!frame) return;
    const TextureStore::Picture* picture = pictures_.get(frame->getTextureName());
    if (!picture) return;
    const Rect& r = frame->getRect();
    SDL_FRect src{r.origin.x, r.origin.y, r.size.width, r.size.height};
    drawPicture(picture, src, Rect(0, 0, size.width, size.height), state, tint, state.opacity,
                flipX, flipY);
}

void NodeRenderer::drawButton(Button* button, const DrawState& state) {
    bool disabledLook = !button->isEnabled() || !button->isBright();
    SpriteFrame* frame = button->getCurrentFrame();
    Color3B tint = state.color;
    // Without pictures of their own, the pressed state darkens and the disabled one greys.
    if (disabledLook && !button->getDisabledFrame())
        tint = multiply(tint, Color3B(150, 150, 150));
    else if (button->isHighlighted() && !button->getPressedFrame())
        tint = multiply(tint, Color3B(200, 200, 200));
    // The darkened or greyed tint goes to the picture alone; the title below is drawn with the
    // node's plain colour.
    drawFrame(frame, button->getContentSize(), state, tint);
    if (button->getTitleText().empty()) return;
    // The title's font is a TrueType face or a bitmap-font file, whose outline grows with the
    // title's size.
    const std::string& font = button->getTitleFontName();
    float fontSize = button->getTitleFontSize();
    TextStyle style;
    float outline = 0;
    // The length is checked first because size() - 4 would wrap around for a shorter name. A name
    // that is just ".fnt" counts as a face.
    if (font.size() > 4 && font.compare(font.size() - 4, 4, ".fnt") == 0) {
        const BitmapFontStyle& bitmap = fonts_.bitmapFont(font);
        style = bitmap.text;
        // The file gives its outline for its own size: an outline of 4 at size 32 becomes 2 for a
        // title of size 16.
        outline = bitmap.outline * fontSize / bitmap.size;
    } else if (!font.empty()) {
        style.face = font;
    }
    style.color = multiply(style.color, button->getTitleColor());
    const Size& size = button->getContentSize();
    drawText(button->getTitleText(), style, fontSize, outline, 0, TextAlign::CENTER,
             Rect(0, 0, size.width, size.height), TextAlign::CENTER, 0.5f, state, state.color);
}

void NodeRenderer::drawLabel(Label* label, const DrawState& state) {
    TextStyle style;
    style.face = faceOf(*label);
    style.color = multiply(label->getGlyphColor(), label->getTextColor());
    TextAlign align = label->getHorizontalAlignment() == TextHAlignment::LEFT ? TextAlign::LEFT
                      : label->getHorizontalAlignment() == TextHAlignment::RIGHT
                          ? TextAlign::RIGHT
                          : TextAlign::CENTER;
    const Size& dimensions = label->getDimensions();
    bool boxed = dimensions.width > 0 && dimensions.height > 0;
    // A box with a width wraps at that width even when its height is 0; without one the label's
    // line limit applies, and 0 there means no wrapping.
    float wrap = dimensions.width > 0 ? dimensions.width : label->getMaxLineWidth();
    // A label sized by its text centres what is drawn on its estimated box; a fixed box places it
    // by the label's alignment.
    TextAlign place = boxed ? align : TextAlign::CENTER;
    // The share of the free height left below the text, y pointing up: 1 puts it at the top, 0 at
    // the bottom. A text 40 high in a box of 100 starts at 60 when aligned to the top.
    float vertical = !boxed                                                    ? 0.5f
                     : label->getVerticalAlignment() == TextVAlignment::TOP    ? 1.f
                     : label->getVerticalAlignment() == TextVAlignment::BOTTOM ? 0.f
                                                                               : 0.5f;
    const Size& size = label->getContentSize();
    drawText(label->getString(), style, label->getFontSize(), label->getOutline(), wrap, align,
             Rect(0, 0, size.width, size.height), place, vertical, state, state.color);
}

void NodeRenderer::drawText(const std::string& text, const TextStyle& style, float fontSize,
                            float outline, float wrapWidth, TextAlign lineAlign, const Rect& box,
                            TextAlign place, float vertical, const DrawState& state,
                            const Color3B& tint) {
    if (text.empty() || fontSize <= 0 || state.opacity <= 0) return;
    // Drawn at the size it appears at, so that it stays sharp in any window.
    float scale = pixelsPerUnit(state);
    // For font size 20 at 2 pixels per unit, the text is made at 40 pixels and a pixel is 0.5
    // units; an outline of 3 units becomes 6 pixels and a wrap width of 200 becomes 400.
    int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 4, 400);
    // Taken from the clamped size, so the text keeps its size in design units: size 500 at scale 1
    // is made at 400 pixels and each pixel then covers 1.25 units.
    float unitsPerPixel = fontSize / pixelSize;
    int outlinePixels =
        outline > 0 ? std::max(1, static_cast<int>(std::lround(outline / unitsPerPixel))) : 0;
    // Rounded down, so that a wrapped line does not come out wider than the box asks for.
    int wrapPixels = wrapWidth > 0 ? static_cast<int>(wrapWidth / unitsPerPixel) : 0;
    const TextureStore::Picture* picture =
        fonts_.text(style, text, pixelSize, outlinePixels, wrapPixels, lineAlign);
    if (!picture) return;
    float width = picture->width * unitsPerPixel, height = picture->height * unitsPerPixel;
    float x = place == TextAlign::LEFT    ? box.getMinX()
              : place == TextAlign::RIGHT ? box.getMaxX() - width
                                          : box.getMidX() - width / 2;
    // A text higher than its box gives a negative difference; centred, it sticks out equally at
    // both ends: 70 in a box of 50 starts at -10.
    float y = box.getMinY() + (box.size.height - height) * vertical;
    SDL_FRect src{0, 0, float(picture->width), float(picture->height)};
    drawPicture(picture, src, Rect(x, y, width, height), state, tint, state.opacity);
}

void NodeRenderer::drawParticles(ParticleSystem* system, const DrawState& state) {
    const ParticleSettings& settings = system->getSettings();
    const TextureStore::Picture* picture =
        settings.texture.empty() ? nullptr : pictures_.get(settings.texture);
    if (!settings.texture.empty() && !picture) return;  // a missing picture draws nothing
    // Particle positions are relative to the system's anchor point, which is where the emitter
    // sits in the node's own space.
    Vec2 origin = system->getAnchorPointInPoints();
    for (const Particle& particle : system->getParticles()) {
        Color3B colour =
            multiply(state.color, {particle.color.r, particle.color.g, particle.color.b});
        float opacity = state.opacity * particle.color.a / 255.f;
        Vec2 at = origin + particle.position;
        float half = particle.size / 2;
        if (picture) {
            SDL_FRect src{0, 0, float(picture->width), float(picture->height)};
            drawPicture(picture, src, Rect(at.x - half, at.y - half, particle.size, particle.size),
                        state, colour, opacity);
        } else {
            // Without a texture name the particle is a soft dot, and half its size is the radius.
            drawDot(at, half, state, colour, opacity);
        }
    }
}

void NodeRenderer::drawSkeleton(SkeletonAnimation* skeleton, const DrawState& state) {
    const TextureStore::Picture* picture = pictures_.get(skeleton->getImageName());
    if (!picture) return;
    // The cook stands on the node's anchor, feet down, and breathes with its animation: a slow
    // sway while idle, a livelier bounce in any other animation.
    float scale = skeleton->getSkeletonScale();
    float width = picture->width * scale, height = picture->height * scale;
    std::string name = skeleton->getCurrentAnimationName(0);
    float duration = skeleton->getAnimationDuration(name);
    // An animation without a length gives phase 0, so the stretch is 1 and the picture stands
    // still; this also avoids a division by zero.
    float phase = duration > 0 ? skeleton->getTrackTime(0) / duration : 0;
    float amount = name.empty() ? 0.f : (name == "idle" ? 0.015f : 0.05f);
    // The height grows by the factor by which the width shrinks, so the area stays the same. A
    // quarter of the way through a non-idle animation the factor is 1.05, and a picture of 100 x
    // 200 is drawn about 95.2 x 210 with its feet in place.
    float stretch = 1 + amount * std::sin(phase * 2 * kPi);
    Vec2 feet = skeleton->getAnchorPointInPoints();
    SDL_FRect src{0, 0, float(picture->width), float(picture->height)};
    drawPicture(picture, src,
                Rect(feet.x - width / 2 / stretch, feet.y, width / stretch, height * stretch),
                state, state.color, state.opacity);
}

void NodeRenderer::drawPicture(const TextureStore::Picture* picture, const SDL_FRect& src,
                               const Rect& local, const DrawState& state, const Color3B& tint,
                               float opacity, bool flipX, bool flipY) {
    if (!picture || opacity <= 0.f || src.w <= 0 || src.h <= 0) return;
    if (local.size.width == 0 || local.size.height == 0) return;
    const AffineTransform& t = state.toPixels;
    // The picture's top-left, top-right and bottom-left corners on the output.
    SDL_FPoint topLeft = toPoint(t, local.getMinX(), local.getMaxY());
    SDL_FPoint topRight = toPoint(t, local.getMaxX(), local.getMaxY());
    SDL_FPoint bottomLeft = toPoint(t, local.getMinX(), local.getMinY());
    // The two edges from the top-left corner describe the whole quad; the fourth corner is
    // topRight + down. They carry any rotation, skew or mirroring of the node.
    SDL_FPoint across{topRight.x - topLeft.x, topRight.y - topLeft.y};
    SDL_FPoint down{bottomLeft.x - topLeft.x, bottomLeft.y - topLeft.y};

    float minX = std::min({topLeft.x, topRight.x, bottomLeft.x, topRight.x + down.x});
    float maxX = std::max({topLeft.x, topRight.x, bottomLeft.x, topRight.x + down.x});
    float minY = std::min({topLeft.y, topRight.y, bottomLeft.y, topRight.y + down.y});
    float maxY = std::max({topLeft.y, topRight.y, bottomLeft.y, topRight.y + down.y});
    // The quad's bounding box is tested against the output, so pictures wholly outside it cost no
    // texture work and are not counted in quads_.
    if (maxX < 0 || maxY < 0 || minX > outputWidth_ || minY > outputHeight_) return;

    float width = std::hypot(across.x, across.y);
    float height = std::hypot(down.x, down.y);
    // A node scaled to nothing ends here; the skew below divides by both lengths.
    if (width < 0.01f || height < 0.01f) return;

    float texelFactor = 1;
    // Output pixels per unit of the source, by the axis that is enlarged more: a part of 100 x 100
    // shown at 50 x 80 gives 0.8.
    float shownScale = std::max(width / src.w, height / src.h);
    SDL_Texture* texture = picture->levelFor(shownScale, &texelFactor);
    if (!texture) return;
    // Opaque pictures drawn whole are copied; the rest are blended.
    const bool opaque = picture->opaque && opacity >= 1.f;
    // src is in the picture's own units, while the chosen level may have another size. A factor of
    // 0.5 turns a part at x = 40, 100 wide, into one at 20, 50 wide.
    SDL_FRect texels{src.x * texelFactor, src.y * texelFactor, src.w * texelFactor,
                     src.h * texelFactor};
    ++quads_;

    float angle = std::atan2(across.y, across.x);
    // The "down" edge measured across the rotated picture: its length when the corner is square,
    // negative when the picture is mirrored top to bottom.
    float downAlong = -std::sin(angle) * down.x + std::cos(angle) * down.y;
    // The cosine of the angle between the two edges: 0 for a square corner, near 1 or -1 for a
    // quad squeezed almost flat.
    float skew = (across.x * down.x + across.y * down.y) / (width * height);
    // The plain copy serves pictures whose top edge runs level from left to right. One mirrored
    // left to right by its transform has an angle of half a turn, so it goes to the triangles
    // below.
    if (std::fabs(skew) < 1e-3f && std::fabs(angle) < 1e-5f) {
        SDL_FPoint centre{topLeft.x + (across.x + down.x) / 2, topLeft.y + (across.y + down.y) / 2};
        int flip = SDL_FLIP_NONE;
        // A mirroring by the transform and one asked for by flipY cancel each other out.
        if ((downAlong < 0) != flipY) flip |= SDL_FLIP_VERTICAL;
        if (flipX) flip |= SDL_FLIP_HORIZONTAL;
        SDL_Rect whole{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                       std::max(1, static_cast<int>(std::lround(src.w))),
                       std::max(1, static_cast<int>(std::lround(src.h)))};
        const int pixelsWide = static_cast<int>(std::lround(width));
        const int pixelsHigh = static_cast<int>(std::lround(height));
        SDL_FRect dest{centre.x - width / 2, centre.y - height / 2, width, height};
        const SDL_Rect* source = nullptr;
        // Declared outside the branch that fills it, since source may point to it until the copy
        // is drawn.
        SDL_Rect texelRect;
        SDL_Texture* sized = nullptr;
        // A part already shown at its own size needs no resized copy.
        if (pixelsWide != whole.w || pixelsHigh != whole.h)
            sized = pictures_.sizedCopy(*picture, whole, pixelsWide, pixelsHigh);
        if (sized) {
            // Copied texel for pixel: the copy's own size, on whole pixels.
            texture = sized;
            // The centre stays as near as whole pixels allow: a copy 51 wide centred on 100.3
            // would start at 74.8 and is put at 75. source stays null, as the copy is drawn whole.
            dest = {std::round(centre.x - pixelsWide / 2.f),
                    std::round(centre.y - pixelsHigh / 2.f), float(pixelsWide), float(pixelsHigh)};
        } else {
            // Rounding could leave a very thin part with no texels, so at least one is taken each
            // way.
            texelRect = {static_cast<int>(std::lround(texels.x)),
                         static_cast<int>(std::lround(texels.y)),
                         std::max(1, static_cast<int>(std::lround(texels.w))),
                         std::max(1, static_cast<int>(std::lround(texels.h)))};
            source = &texelRect;
        }
        if (clearPending_) {
            // A picture that covers the whole output leaves nothing of the clear to see.
            const bool covers = opaque && clips_.empty() && dest.x <= 0 && dest.y <= 0 &&
                                dest.x + dest.w >= outputWidth_ && dest.y + dest.h >= outputHeight_;
            // The pending clear is settled before the copy is drawn. With bars or a clipping
            // widget the stack is not empty, so the clear then takes place even under an opaque
            // picture.
            if (covers)
                clearPending_ = false;
            else
                clearIfPending();
        }
        prepare(texture, tint, opacity, opaque);
        SDL_RenderCopyExF(renderer_, texture, source, &dest, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }

    // A turned or skewed quad (a rotated child of a node scaled unevenly): two textured triangles,
    // which the renderer maps itself rather than through a turned copy of the picture.
    clearIfPending();
    prepare(texture, tint, opacity, opaque);
    int textureWidth = 0, textureHeight = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
    // SDL_RenderGeometry takes texture coordinates from 0 to 1, so the texels are divided by the
    // size of the level actually used.
    float u0 = texels.x / textureWidth, u1 = (texels.x + texels.w) / textureWidth;
    float v0 = texels.y / textureHeight, v1 = (texels.y + texels.h) / textureHeight;
    // Swapping the coordinates mirrors the picture inside the same quad; a mirroring by the
    // transform is already in the corners.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    SDL_Color colour{255, 255, 255, 255};
    SDL_Vertex corners[5] = {
        {topLeft, colour, {u0, v0}},
        {topRight, colour, {u1, v0}},
        {bottomLeft, colour, {u0, v1}},
        {{topRight.x + down.x, topRight.y + down.y}, colour, {u1, v1}},
        {{topLeft.x + (across.x + down.x) / 2, topLeft.y + (across.y + down.y) / 2},
         colour,
         {(u0 + u1) / 2, (v0 + v1) / 2}},
    };
    // SDL's software renderer takes two triangles that make an upright rectangle for a plain
    // copy, which loses a quarter turn: such quads go as four triangles about their centre.
    const bool upright = std::fabs(across.x) < 1e-3f || std::fabs(across.y) < 1e-3f;
    if (upright) {
        // Corner 4 is the centre, and the fan goes round it by top-left, top-right, bottom-right
        // and bottom-left.
        const int fan[12] = {4, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0};
        SDL_RenderGeometry(renderer_, texture, corners, 5, fan, 12);
    } else {
        // The two triangles share the edge from top-right to bottom-left; the centre is not passed
        // on, hence 4 corners.
        const int order[6] = {0, 1, 2, 2, 1, 3};
        SDL_RenderGeometry(renderer_, texture, corners, 4, order, 6);
    }
}

// These settings belong to the texture and last beyond one drawing, so they are set again each
// time; otherwise a texture used by two nodes would carry over the first one's values.
void NodeRenderer::prepare(SDL_Texture* texture, const Color3B& tint, float opacity, bool opaque) {
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, toByte(opacity));
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void NodeRenderer::fillRect(const Rect& local, const DrawState& state, const Color3B& color,
                            float opacity) {
    // The opacity given is used alone; that of state is not multiplied in.
    if (opacity <= 0.f || local.size.width <= 0 || local.size.height <= 0) return;
    const AffineTransform& t = state.toPixels;
    SDL_Color colour{color.r, color.g, color.b, toByte(opacity)};
    SDL_Vertex corners[4] = {
        {toPoint(t, local.getMinX(), local.getMaxY()), colour, {0, 0}},
        {toPoint(t, local.getMaxX(), local.getMaxY()), colour, {0, 0}},
        {toPoint(t, local.getMinX(), local.getMinY()), colour, {0, 0}},
        {toPoint(t, local.getMaxX(), local.getMinY()), colour, {0, 0}},
    };
    const int order[6] = {0, 1, 2, 2, 1, 3};
    ++quads_;
    clearIfPending();
    SDL_RenderGeometry(renderer_, nullptr, corners, 4, order, 6);
}

void NodeRenderer::drawDot(const Vec2& centre, float radius, const DrawState& state,
                           const Color3B& color, float opacity) {
    // Made at the first dot and then kept. If that fails, nothing is drawn and the next dot tries
    // again.
    if (!dot_) {
        SDL_Surface* surface = makeDotSurface();
        if (!surface) return;
        dot_ = pictures_.fromSurface(surface, true);
        SDL_FreeSurface(surface);
        if (!dot_) return;
    }
    SDL_FRect all{0, 0, float(dot_->width), float(dot_->height)};
    drawPicture(dot_.get(), all, Rect(centre.x - radius, centre.y - radius, radius * 2, radius * 2),
                state, color, opacity);
}

// The clip is an upright rectangle, so a rotated widget is clipped to the box around its four
// corners. Returns false when nothing is left to see, but the entry is pushed either way and needs
// its popClip.
bool NodeRenderer::pushClip(const Rect& local, const DrawState& state) {
    const AffineTransform& t = state.toPixels;
    SDL_FPoint corners[4] = {
        toPoint(t, local.getMinX(), local.getMinY()), toPoint(t, local.getMaxX(), local.getMinY()),
        toPoint(t, local.getMinX(), local.getMaxY()), toPoint(t, local.getMaxX(), local.getMaxY())};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const SDL_FPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Rounded outwards so that pixels partly covered are kept: edges at 10.4 and 50.2 give x = 10
    // and a width of 41.
    SDL_Rect clip{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), 0, 0};
    clip.w = static_cast<int>(std::ceil(maxX)) - clip.x;
    clip.h = static_cast<int>(std::ceil(maxY)) - clip.y;
    // Cut down to the clip in force, so an inner widget cannot show anything outside the one
    // around it.
    SDL_Rect within = clips_.empty() ? SDL_Rect{0, 0, outputWidth_, outputHeight_} : clips_.back();
    SDL_Rect both{};
    if (!SDL_IntersectRect(&clip, &within, &both)) both = {0, 0, 0, 0};
    clips_.push_back(both);
    SDL_RenderSetClipRect(renderer_, &both);
    return both.w > 0 && both.h > 0;
}

// Needs an entry on the stack, so it is called once for each pushClip. A null rectangle turns
// clipping off when no outer clip is left.
void NodeRenderer::popClip() {
    clips_.pop_back();
    SDL_RenderSetClipRect(renderer_, clips_.empty() ? nullptr : &clips_.back());
}

}  // namespace engine
