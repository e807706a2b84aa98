/*
 * Runs a scene's Chipmunk space and keeps it in line with the list of bodies. Membership changes
 * at once in bodies_ and world_, while the space catches up through applyToSpace: immediately,
 * after the running step (pending_) or when the outermost batch closes (batched_). A step places
 * bodies from their nodes, advances the space in substeps and finally writes the results to the
 * nodes. Chipmunk's callbacks come back through the user data set on the space's handler and
 * shapes, and become contact events for the listeners.
 */
#include "engine/physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

namespace {
// The physics library prints a banner on standard output when its first space is made; with the
// log quiet, it goes nowhere.
cpSpace* newSpace() {
    if (!isLogQuiet()) return cpSpaceNew();
    // Empties what the program has already buffered, which would otherwise be flushed into
    // /dev/null with the banner.
    fflush(stdout);
    const int kept = dup(STDOUT_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    // Without both descriptors the output cannot be redirected and restored, so the space is made
    // with the banner showing.
    if (kept < 0 || nowhere < 0) {
        if (kept >= 0) close(kept);
        if (nowhere >= 0) close(nowhere);
        return cpSpaceNew();
    }
    dup2(nowhere, STDOUT_FILENO);
    cpSpace* space = cpSpaceNew();
    // The banner may still sit in the stdio buffer; it has to be flushed before standard output is
    // restored, or it would appear after all.
    fflush(stdout);
    dup2(kept, STDOUT_FILENO);
    close(kept);
    close(nowhere);
    return space;
}
}  // namespace

PhysicsWorld::PhysicsWorld(Scene* scene) : scene_(scene), space_(newSpace()) {
    cpSpaceSetUserData(space_, this);
    cpSpaceSetGravity(space_, cpv(0.0, -980.0));
    // The default handler serves pairs of collision types without a handler of their own, so the
    // masks are judged in the callbacks rather than by Chipmunk's filters.
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
    handler->beginFunc = beginCallback;
    handler->separateFunc = separateCallback;
    handler->preSolveFunc = preSolveCallback;
    handler->userData = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Set before any shape leaves the space, so that tearing down the world raises no separate
    // events.
    quietSeparation_ = true;
    std::vector<PhysicsBody*> bodies;
    bodies.swap(bodies_);
    // Bodies can outlive the world through other references, so each is taken out of the space and
    // told to forget the world before the space is freed.
    for (PhysicsBody* body : bodies) {
        if (body->space_ == space_) body->leaveSpace(space_);
        body->leaveWorld();
        body->release();
    }
    // Bodies removed during a step are no longer in bodies_ but may still be in the space.
    for (auto& body : pending_)
        if (body->space_ == space_) body->leaveSpace(space_);
    pending_.clear();
    cpSpaceFree(space_);
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    cpSpaceSetGravity(space_, cpv(gravity.x, gravity.y));
}

Vec2 PhysicsWorld::getGravity() const {
    cpVect g = cpSpaceGetGravity(space_);
    return Vec2(static_cast<float>(g.x), static_cast<float>(g.y));
}

// ---- bodies ----

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (!body) return;
    if (body->world_ == this) {
        body->placed_ = false;  // a node that re-entered: the body starts again where it stands
        return;
    }
    if (body->world_) body->world_->removeBody(body);
    body->retain();
    bodies_.push_back(body);
    // Must come before bodyChanged, because applyToSpace decides by world_.
    body->joinWorld(this);
    bodyChanged(body);
    // While the space is locked or a batch is open the body has only been queued;
    // placeBodiesFromNodes places it before a later substep.
    if (!locked_ && openBatches_ == 0) body->placeFromNode(space_);
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->world_ != this) return;
    bodies_.erase(std::find(bodies_.begin(), bodies_.end(), body));
    // Clearing the membership first makes applyToSpace take the body out, and makes contact
    // callbacks later in the same step ignore it.
    body->leaveWorld();
    if (locked_) {
        pending_.emplace_back(body);  // keeps it alive until the space lets go of it
    } else {
        applyToSpace(body);
    }
    body->release();
}

// The lock is tested first, since Chipmunk does not allow adding or removing while it steps, even
// with a batch open.
void PhysicsWorld::bodyChanged(PhysicsBody* body) {
    if (locked_) {
        pending_.emplace_back(body);
    } else if (openBatches_ > 0) {
        batched_.emplace_back(body);
    } else {
        applyToSpace(body);
    }
}

// Goes by the body's present membership, not by the change that was queued. A body added and
// removed again within one step is therefore not entered when its turn comes.
void PhysicsWorld::applyToSpace(PhysicsBody* body) {
    if (body->world_ == this) {
        body->enterSpace(space_);
    } else if (body->space_ == space_) {
        // Removing a shape makes Chipmunk call the separate callback for the pairs it was
        // touching.
        quietSeparation_ = true;
        body->leaveSpace(space_);
        quietSeparation_ = false;
    }
}

void PhysicsWorld::applyPendingChanges() {
    while (!pending_.empty()) {
        std::vector<RefPtr<PhysicsBody>> pending;
        // Swapping first lets changes queued while these are applied collect in a fresh list,
        // which the loop then handles. The local references are dropped only after the bodies have
        // been applied.
        pending.swap(pending_);
        for (auto& body : pending) applyToSpace(body.get());
    }
}

namespace {
// 0 .. n-1 in bit-reversed order (for n = 8: 0 4 2 6 1 5 3 7): neighbours in the list come far
// apart, and every stretch of the order samples the whole list.
std::vector<size_t> spreadOrder(size_t n) {
    // The smallest number of bits that covers n. For n = 5 that is 3; the eight reversed values 0
    // 4 2 6 1 5 3 7 lose those of 5 and above, leaving 0 4 2 1 3. For n = 0 the result is empty.
    int bits = 0;
    while ((size_t{1} << bits) < n) ++bits;
    std::vector<size_t> order;
    order.reserve(n);
    for (size_t i = 0; i < (size_t{1} << bits); ++i) {
        size_t reversed = 0;
        for (int b = 0; b < bits; ++b)
            if (i >> b & 1) reversed |= size_t{1} << (bits - 1 - b);
        if (reversed < n) order.push_back(reversed);
    }
    return order;
}
}  // namespace

PhysicsWorld::Batch::Batch(PhysicsWorld* world) : world_(world) {
    if (world_) ++world_->openBatches_;
}

PhysicsWorld::Batch::~Batch() {
    // The count drops before closeBatch runs, so changes made from then on are no longer batched.
    if (world_ && --world_->openBatches_ == 0) world_->closeBatch();
}

void PhysicsWorld::closeBatch() {
    std::vector<RefPtr<PhysicsBody>> batched;
    batched.swap(batched_);
    // A body removed while the batch was open is still listed here, but applyToSpace sees that it
    // has left and does not enter it.
    for (size_t i : spreadOrder(batched.size())) applyToSpace(batched[i].get());
}

std::vector<PhysicsShape*> PhysicsWorld::getShapesAt(const Vec2& point) const {
    std::vector<PhysicsShape*> found;
    // A maximum distance of 0 finds only shapes that contain the point, and the filter lets every
    // shape through whatever its masks. The lambda captures nothing so that it can serve as a C
    // callback; the result travels through the data pointer.
    cpSpacePointQuery(
        space_, cpv(point.x, point.y), 0.0, CP_SHAPE_FILTER_ALL,
        [](cpShape* shape, cpVect, cpFloat, cpVect, void* data) {
            static_cast<std::vector<PhysicsShape*>*>(data)->push_back(
                static_cast<PhysicsShape*>(cpShapeGetUserData(shape)));
        },
        &found);
    return found;
}

// ---- stepping ----

void PhysicsWorld::step(float dt) {
    dt *= speed_;
    // Stops zero, negative and NaN times, so a speed of 0 also leaves the nodes unwritten.
    if (!(dt > 0.f)) return;
    // The small slack keeps rounding from turning a frame of 1/60 s into two substeps. A frame of
    // 0.025 s gives ceil(1.499) = 2 substeps of 0.0125 s; one of 1 s is limited to 8 substeps of
    // 1/60 s, so about 0.133 s is simulated.
    int substeps = static_cast<int>(std::ceil(dt / MAX_SUBSTEP - 1e-3f));
    substeps = std::clamp(substeps, 1, MAX_SUBSTEPS);
    float substep = std::min(dt / static_cast<float>(substeps), MAX_SUBSTEP);
    for (int i = 0; i < substeps; ++i) {
        placeBodiesFromNodes();
        locked_ = true;
        cpSpaceStep(space_, substep);
        locked_ = false;
        // Done between substeps, so that bodies added by a contact listener take part in the next
        // one and removed ones do not.
        applyPendingChanges();
    }
    // Written once after the last substep; until then nodes, as listeners see them, are not moved
    // by the simulation.
    writeBodiesToNodes();
}

void PhysicsWorld::placeBodiesFromNodes() {
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->placeFromNode(space_);
}

void PhysicsWorld::writeBodiesToNodes() {
    // By index: a node's setPosition may change the list.
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->writeToNode();
}

// ---- contacts ----

cpBool PhysicsWorld::beginCallback(cpArbiter* arbiter, cpSpace* /*space*/, void* data) {
    return static_cast<PhysicsWorld*>(data)->contactBegan(arbiter);
}

cpBool PhysicsWorld::preSolveCallback(cpArbiter* arbiter, cpSpace* /*space*/, void* /*data*/) {
    CP_ARBITER_GET_SHAPES(arbiter, a, b);
    const auto* shapeA = static_cast<PhysicsShape*>(cpShapeGetUserData(a));
    const auto* shapeB = static_cast<PhysicsShape*>(cpShapeGetUserData(b));
    // False drops the collision for this step only, so the masks are asked again at the next one.
    return shapeA && shapeB && PhysicsShape::collide(*shapeA, *shapeB);
}

void PhysicsWorld::separateCallback(cpArbiter* arbiter, cpSpace* /*space*/, void* data) {
    static_cast<PhysicsWorld*>(data)->contactSeparated(arbiter);
}

namespace {
PhysicsShape* shapeOf(cpShape* shape) {
    return static_cast<PhysicsShape*>(cpShapeGetUserData(shape));
}
}  // namespace

// Returning false makes Chipmunk ignore the pair until it separates, but the separate callback
// still comes. This is how pairs that only raise events pass through each other.
bool PhysicsWorld::contactBegan(cpArbiter* arbiter) {
    CP_ARBITER_GET_SHAPES(arbiter, a, b);
    PhysicsShape* shapeA = shapeOf(a);
    PhysicsShape* shapeB = shapeOf(b);
    // A body that left the world during this step touches nothing any more.
    if (!shapeA->getBody() || shapeA->getBody()->world_ != this || !shapeB->getBody() ||
        shapeB->getBody()->world_ != this)
        return false;
    // Taken before the listeners run, so masks they change do not alter this answer; the pre-solve
    // callback reads the new ones.
    bool collide = PhysicsShape::collide(*shapeA, *shapeB);
    if (!PhysicsShape::raiseContact(*shapeA, *shapeB)) return collide;
    cpArbiterSetUserData(arbiter, this);  // the separate event is raised for this pair
    PhysicsContact contact(shapeA, shapeB, PhysicsContact::EventCode::BEGIN);
    // A listener may remove either body here: the removal is deferred and pending_ holds the body,
    // so the contact's shapes stay valid during the dispatch.
    bool accepted = dispatchContact(contact);
    return collide && accepted;
}

void PhysicsWorld::contactSeparated(cpArbiter* arbiter) {
    // Only pairs that were marked when their begin event was raised get a separate event, so
    // listeners see no end without a beginning.
    if (quietSeparation_ || cpArbiterGetUserData(arbiter) != this) return;
    CP_ARBITER_GET_SHAPES(arbiter, a, b);
    PhysicsShape* shapeA = shapeOf(a);
    PhysicsShape* shapeB = shapeOf(b);
    if (!shapeA->getBody() || shapeA->getBody()->world_ != this || !shapeB->getBody() ||
        shapeB->getBody()->world_ != this)
        return;
    PhysicsContact contact(shapeA, shapeB, PhysicsContact::EventCode::SEPARATE);
    dispatchContact(contact);
}

bool PhysicsWorld::dispatchContact(PhysicsContact& contact) {
    static const std::string listenerId(EventListenerPhysicsContact::LISTENER_ID);
    // What the hearing function needs, behind one pointer: a capture that small is kept inside
    // the std::function, with no allocation for each contact.
    struct Delivery {
        PhysicsContact& contact;
        const Scene* scene;
        bool accepted;
    } delivery{contact, scene_, true};
    // The lambda points at a local object, which relies on deliver calling the listeners before it
    // returns.
    Director::getInstance()->getEventDispatcher()->deliver(
        listenerId, [d = &delivery](EventListener* heard) {
            auto* listener = static_cast<EventListenerPhysicsContact*>(heard);
            // A node-bound listener (its node running, as delivered) hears its own scene's world.
            if (listener->getFixedPriority() == 0 &&
                listener->getAssociatedNode()->getScene() != d->scene)
                return;
            // One refusal is enough to reject the contact, and later listeners cannot undo it,
            // though they still hear the event.
            if (d->contact.getEventCode() == PhysicsContact::EventCode::BEGIN) {
                if (listener->onContactBegin && !listener->onContactBegin(d->contact))
                    d->accepted = false;
            } else if (listener->onContactSeparate) {
                listener->onContactSeparate(d->contact);
            }
        });
    return delivery.accepted;
}

}  // namespace engine
