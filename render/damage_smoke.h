// The smoke that trails from the player's car where it scraped something.
#pragma once

class DamageSmoke {
 public:
  // Sets up the particles; the path is not read.
  void Init(const char* path);
};

extern DamageSmoke g_damageSmoke;
