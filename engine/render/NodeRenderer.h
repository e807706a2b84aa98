// Draws the running scene's node tree onto one SDL renderer: the design area (the director's
// design size) where the render view's policy puts it in the output (stretched over all of it
// for exact fit; centred in its own proportions, with bars of the clear colour, for show-all).
// Children with a negative z-order draw before their parent, the rest after it; every node's
// placement composes with its parents'. Owns the pictures and texts it loaded for that SDL
// renderer; main thread only, and the SDL renderer must outlive it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/core/AffineTransform.h"
#include "engine/render/FontStore.h"
#include "engine/render/TextureStore.h"

namespace engine {

class Button;
class Label;
class Node;
class ParticleSystem;
class Scene;
class SkeletonAnimation;
class SpriteFrame;

class NodeRenderer {
  public:
    explicit NodeRenderer(SDL_Renderer* renderer);
    ~NodeRenderer();
    NodeRenderer(const NodeRenderer&) = delete;
    NodeRenderer& operator=(const NodeRenderer&) = delete;

    // Clears the output and draws the scene (a fade transition: the scene it shows, then its
    // colour over it). Does not present.
    void drawScene(Scene* scene);
    void setClearColor(const Color3B& color) { clearColor_ = color; }

    TextureStore& pictures() { return pictures_; }
    FontStore& fonts() { return fonts_; }
    // Quads handed to SDL in the last drawScene (for tests and the benchmark).
    int lastQuadCount() const { return quads_; }

    // What a node inherits from its parents when drawn.
    struct DrawState {
        AffineTransform toPixels;  // node space (y up) to output pixels (y down)
        float opacity = 1;         // 0..1, with the cascade applied
        Color3B color;             // tint, with the cascade applied
    };

    // Drawing primitives in a node's own space (y up), for the node kinds below.
    // The texel rectangle src (top-left origin) of the picture stretched over local.
    void drawPicture(const TextureStore::Picture* picture, const SDL_FRect& src, const Rect& local,
                     const DrawState& state, const Color3B& tint, float opacity, bool flipX = false,
                     bool flipY = false);
    void fillRect(const Rect& local, const DrawState& state, const Color3B& color, float opacity);
    // A soft round dot (particles, shadows) of the given radius at a local point.
    void drawDot(const Vec2& centre, float radius, const DrawState& state, const Color3B& color,
                 float opacity);
    // How many output pixels one local unit covers (the larger of the two axes).
    static float pixelsPerUnit(const DrawState& state);

  private:
    void visit(Node* node, const DrawState& parent);
    void drawNode(Node* node, const DrawState& state);
    void drawFrame(const SpriteFrame* frame, const Size& size, const DrawState& state,
                   const Color3B& tint, bool flipX = false, bool flipY = false);
    void drawButton(Button* button, const DrawState& state);
    void drawLabel(Label* label, const DrawState& state);
    // The text in a box: lines aligned by lineAlign; the block placed by place across the box and
    // at `vertical` (0 bottom, 1 top) up it.
    void drawText(const std::string& text, const TextStyle& style, float fontSize, float outline,
                  float wrapWidth, TextAlign lineAlign, const Rect& box, TextAlign place,
                  float vertical, const DrawState& state, const Color3B& tint);
    void drawParticles(ParticleSystem* system, const DrawState& state);
    void drawSkeleton(SkeletonAnimation* skeleton, const DrawState& state);
    // Clears the output unless the frame's first drawing covered all of it.
    void clearIfPending();
    // Tint, opacity and blending of the texture for the next copy.
    void prepare(SDL_Texture* texture, const Color3B& tint, float opacity, bool opaque);
    // Returns false when nothing of the rectangle is left to draw in (popClip still follows).
    bool pushClip(const Rect& local, const DrawState& state);
    void popClip();

    SDL_Renderer* renderer_;
    TextureStore pictures_;
    FontStore fonts_;
    std::unique_ptr<TextureStore::Picture> dot_;
    Color3B clearColor_{0, 0, 0};
    std::vector<SDL_Rect> clips_;
    int quads_ = 0;
    bool clearPending_ = false;
    int outputWidth_ = 0, outputHeight_ = 0;
};

}  // namespace engine
