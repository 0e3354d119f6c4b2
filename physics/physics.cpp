// The rigid-body layer over Bullet.
#include "physics/ne_math.h"
