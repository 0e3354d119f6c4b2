// The shapes of a body's geometries.
//
// Two bodies at rest on each other touch exactly, and Bullet drops a pair of compound children
// whose bounding boxes miss by a rounding error: their contact then came and went in alternate
// sub-steps. The children's bounding boxes get a little slack; their surfaces stay as they are.

// Deriving from Bullet's shapes instantiates their inline code in this file, where GCC misreads a
// union inside btVector3.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "physics/physics_internal.h"

namespace {

constexpr btScalar kBoundsSlack = 0.005f;

template <class Shape>
class SlackBounds : public Shape {
 public:
  using Shape::Shape;
  void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
    Shape::getAabb(t, aabbMin, aabbMax);
    aabbMin -= btVector3(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    aabbMax += btVector3(kBoundsSlack, kBoundsSlack, kBoundsSlack);
  }
};

}  // namespace

std::unique_ptr<btCollisionShape> MakeChildBox(const btVector3& halfExtents) {
  return std::make_unique<SlackBounds<btBoxShape>>(halfExtents);
}

std::unique_ptr<btCollisionShape> MakeChildSphere(btScalar radius) {
  return std::make_unique<SlackBounds<btSphereShape>>(radius);
}
