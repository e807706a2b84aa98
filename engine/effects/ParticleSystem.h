// A particle emitter loaded from a particle file (FORMAT.md in engine/sprites). It keeps the
// file's settings for the renderer and runs a deterministic emitter: `rate` particles a second,
// each living `life` seconds, leaving the node's anchor at `speed` units a second in directions
// spread evenly over `spread` degrees around straight up. It starts emitting when made; a
// duration of -1 emits until stopped. Particles live in the node's space.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

struct ParticleColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct ParticleSettings {
    std::string texture;
    float duration = -1.f;  // seconds; -1: forever
    float rate = 10.f;      // particles a second
    float life = 1.f;       // seconds
    float speed = 100.f;    // design units a second
    float spread = 360.f;   // degrees around straight up
    float startSize = 32.f;
    float endSize = 8.f;
    ParticleColor startColor;
    ParticleColor endColor{255, 255, 255, 0};
};

struct Particle {
    Vec2 position;  // node space, from the anchor point
    float size = 0.f;
    ParticleColor color;
    float age = 0.f;
};

class ParticleSystem : public Node {
  public:
    // Null (with a log line naming the file) when the file is missing or corrupt.
    static ParticleSystem* create(const std::string& particleFile);
    static ParticleSystem* createWithSettings(const ParticleSettings& settings);

    // Starts emitting afresh: elapsed time 0, every particle gone.
    void resetSystem();
    void start() { resetSystem(); }
    // Emits no more; the particles already out live their life.
    void stopSystem();
    bool isActive() const { return active_; }
    // Seconds since the last start.
    float getElapsed() const { return elapsed_; }

    const ParticleSettings& getSettings() const { return settings_; }
    const std::string& getFileName() const { return fileName_; }
    const std::vector<Particle>& getParticles() const { return particles_; }
    size_t getParticleCount() const { return particles_.size(); }
    // At most this many particles are alive at once.
    size_t getTotalParticles() const { return maxParticles_; }
    // Removes the system from its parent once it has stopped and its last particle has died.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    void update(float dt) override;

  protected:
    ParticleSystem() = default;

  private:
    bool initWithSettings(const ParticleSettings& settings);
    void emitOne();
    // The direction of the particle of that emission number, as a unit vector.
    Vec2 directionOf(unsigned serial) const;
    void placeParticle(Particle& particle, const Vec2& direction) const;

    ParticleSettings settings_;
    std::string fileName_;
    std::vector<Particle> particles_;
    std::vector<Vec2> directions_;  // each particle's, fixed by its emission number
    size_t maxParticles_ = 0;
    bool active_ = false;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0.f;
    float emitCredit_ = 0.f;
    unsigned emitted_ = 0;
};

}  // namespace engine
