// The surface of a shape: density (mass per unit of area), restitution (1 keeps all the speed of a
// bounce, 0 none) and friction. Plain value; when two shapes touch, their restitutions multiply,
// and so do their frictions.
#pragma once

namespace engine {

struct PhysicsMaterial {
    float density = 1.f;
    float restitution = 0.f;
    float friction = 0.f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
};

}  // namespace engine
