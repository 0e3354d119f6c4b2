// The rigid-body layer over Bullet.
