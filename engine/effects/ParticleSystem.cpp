/*
 * Runs a repeatable particle emitter whose state depends on its settings, the time steps and the
 * emission count, with no random numbers. Both factories lead to initWithSettings, which limits
 * the settings, sizes the particle cap, schedules updates and starts emission. Each update ages
 * and moves the living particles first, then emits new ones, then checks whether the system has
 * finished. particles_ and directions_ are parallel vectors: index i in both means the same
 * particle, so additions and removals must be made to both.
 */
#include "engine/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/sprites/JsonFile.h"

namespace engine {

namespace {
// Hard cap on living particles, whatever rate and life ask for.
constexpr size_t kMaxParticles = 2000;
// Particles a second; more could never be alive at once anyway.
constexpr float kMaxRate = 100000.f;
// Points a second and points: beyond these a particle leaves any screen at once.
constexpr float kMaxSpeed = 1e6f;
constexpr float kMaxSize = 1e6f;
constexpr double kGoldenFraction = 0.6180339887498949;

ParticleColor readColor(const rapidjson::Value& doc, const char* key, ParticleColor fallback,
                        const std::string& file) {
    Color3B rgb;
    uint8_t alpha = 255;
    if (!JsonFile::getColor(doc, key, rgb, &alpha, file)) return fallback;
    return ParticleColor{rgb.r, rgb.g, rgb.b, alpha};
}

// Expects t in 0..1, which placeParticle ensures by clamping; the result then fits a byte. From
// 255 to 0 at t = 0.5, v is 127.5 and the result 128.
uint8_t mix(uint8_t from, uint8_t to, float t) {
    const float v = from + (static_cast<float>(to) - from) * t;
    // Rounds half away from zero as std::lround does (v is in 0..255, and v + 0.5 is exact in
    // double), without a call for each channel of each particle of each frame.
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
}

ParticleSettings sane(ParticleSettings s) {
    // Folds negative durations into the one value for endless emission; update tests only for >=
    // 0.
    if (s.duration < 0.f) s.duration = -1.f;
    s.rate = std::clamp(s.rate, 0.f, kMaxRate);
    // Keeps life above zero, because placeParticle divides by it. With the constant as first
    // argument, std::max also turns a NaN life into 0.001.
    s.life = std::max(0.001f, s.life);
    s.speed = std::clamp(s.speed, -kMaxSpeed, kMaxSpeed);
    s.spread = std::clamp(s.spread, 0.f, 360.f);
    s.startSize = std::clamp(s.startSize, 0.f, kMaxSize);
    s.endSize = std::clamp(s.endSize, 0.f, kMaxSize);
    return s;
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& particleFile) {
    rapidjson::Document doc;
    if (!JsonFile::load(particleFile, doc, "ParticleSystem")) return nullptr;
    auto marker = doc.FindMember("particles");
    // The marker may be absent, but if it is there it must be the boolean true.
    if (marker != doc.MemberEnd() && !(marker->value.IsBool() && marker->value.GetBool())) {
        log("ParticleSystem: %s is not a particle file", particleFile.c_str());
        return nullptr;
    }
    ParticleSettings s;
    const std::string& f = particleFile;
    // Each read passes the struct's own default as the fallback, so the defaults are kept in
    // ParticleSettings alone.
    s.texture = JsonFile::getString(doc, "texture", s.texture, f);
    s.duration = JsonFile::getFloat(doc, "duration", s.duration, f);
    s.rate = JsonFile::getFloat(doc, "rate", s.rate, f);
    s.life = JsonFile::getFloat(doc, "life", s.life, f);
    s.speed = JsonFile::getFloat(doc, "speed", s.speed, f);
    s.spread = JsonFile::getFloat(doc, "spread", s.spread, f);
    s.startSize = JsonFile::getFloat(doc, "startSize", s.startSize, f);
    s.endSize = JsonFile::getFloat(doc, "endSize", s.endSize, f);
    s.startColor = readColor(doc, "startColor", s.startColor, f);
    s.endColor = readColor(doc, "endColor", s.endColor, f);
    // Only reports the excess; the value itself is lowered by sane() during initWithSettings.
    if (s.rate > kMaxRate)
        log("ParticleSystem: %s: rate %g is above %g; %g is used", f.c_str(), s.rate, kMaxRate,
            kMaxRate);

    ParticleSystem* system = createWithSettings(s);
    if (system) system->fileName_ = particleFile;
    return system;
}

ParticleSystem* ParticleSystem::createWithSettings(const ParticleSettings& settings) {
    auto* system = new ParticleSystem();
    if (!system->initWithSettings(settings)) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithSettings(const ParticleSettings& settings) {
    settings_ = sane(settings);
    // About rate * life particles are alive in steady flow, and one more allows for overlap
    // between a birth and a death: the defaults, 10 a second for 1 s, give 11. The minimum is
    // taken in double, before the cast, so a huge product cannot overflow size_t.
    double alive = std::ceil(static_cast<double>(settings_.rate) * settings_.life) + 1.0;
    maxParticles_ = static_cast<size_t>(std::min<double>(alive, kMaxParticles));
    anchor_ = Vec2(0.5f, 0.5f);
    scheduleUpdate();
    resetSystem();
    return true;
}

// Resetting emitted_ restarts the direction sequence, so each run repeats the directions of the
// one before.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitCredit_ = 0.f;
    emitted_ = 0;
    particles_.clear();
    directions_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCredit_ = 0.f;
}

void ParticleSystem::update(float dt) {
    if (dt <= 0.f) return;
    // After an erase the next particle has moved into slot i, so i advances only when the particle
    // survives.
    for (size_t i = 0; i < particles_.size();) {
        particles_[i].age += dt;
        if (particles_[i].age >= settings_.life) {
            particles_.erase(particles_.begin() + static_cast<long>(i));
            directions_.erase(directions_.begin() + static_cast<long>(i));
            continue;
        }
        placeParticle(particles_[i], directions_[i]);
        ++i;
    }
    if (active_) {
        elapsed_ += dt;
        // Whole particles owed now; those with no room are dropped with their credit.
        emitCredit_ += settings_.rate * dt;
        // The fraction is carried over so that the rate holds at uneven frame lengths. At 10 a
        // second and steps of 0.25 s, the credit reaches 2.5, two are emitted and 0.5 stays; the
        // next step reaches 3.0 and emits three.
        float owed = std::floor(emitCredit_);
        emitCredit_ -= owed;
        size_t room = maxParticles_ - std::min(maxParticles_, particles_.size());
        size_t count = static_cast<size_t>(std::min<double>(owed, static_cast<double>(room)));
        for (size_t i = 0; i < count; ++i) emitOne();
        // Checked after emission, so the step that reaches the duration still emits for its full
        // dt.
        if (settings_.duration >= 0.f && elapsed_ >= settings_.duration) stopSystem();
    }
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        // Removal may drop the last reference to this node; keep holds it alive until the block
        // ends.
        RefPtr<ParticleSystem> keep(this);
        removeFromParent();
    }
}

void ParticleSystem::emitOne() {
    particles_.emplace_back();
    directions_.push_back(directionOf(emitted_++));
    placeParticle(particles_.back(), directions_.back());
}

Vec2 ParticleSystem::directionOf(unsigned serial) const {
    // Directions follow the golden-ratio sequence: even over the spread, the same every run.
    double fraction = std::fmod(serial * kGoldenFraction, 1.0);
    // 90 degrees is straight up. With a spread of 60, serial 0 has fraction 0 and points to 60
    // degrees; serial 1 has 0.618 and points to about 97.
    double degrees = 90.0 + (fraction - 0.5) * settings_.spread;
    double radians = degrees * M_PI / 180.0;
    return Vec2(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)));
}

// Everything is computed afresh from age instead of being added up per frame, so frame length
// causes no drift in the path. With the defaults at age 0.5, the distance is 50, the size 20 and
// the alpha 128. The anchor is read each time too, so moving it shifts particles already out.
void ParticleSystem::placeParticle(Particle& p, const Vec2& direction) const {
    float distance = settings_.speed * p.age;
    Vec2 anchor = getAnchorPointInPoints();
    p.position = Vec2(anchor.x + direction.x * distance, anchor.y + direction.y * distance);
    float t = std::clamp(p.age / settings_.life, 0.f, 1.f);
    p.size = settings_.startSize + (settings_.endSize - settings_.startSize) * t;
    const ParticleColor& a = settings_.startColor;
    const ParticleColor& b = settings_.endColor;
    p.color = ParticleColor{mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}

}  // namespace engine
