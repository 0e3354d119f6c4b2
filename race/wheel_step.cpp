#include "race/car.h"

void Car::PhysicsStep(neRigidBodyController*) {}
