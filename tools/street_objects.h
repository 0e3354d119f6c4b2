// The street objects' part models: one model per rigid body of each of the 22 kinds, built from
// the boxes the body collides with, in the body's own frame.
#pragma once

#include <string>
#include <vector>

struct PropBox {
  float size[3];
  float position[3];  // in the body's frame
};

struct PropBody {
  int kind = 0, part = 0;  // the file object<kind>part<part>.sbm
  float origin[3] = {};    // the body's offset in the object's frame
  std::vector<PropBox> boxes;
};

// Every body of every kind, in kind and part order: 38 bodies.
const std::vector<PropBody>& PropBodies();
std::string PropPath(int kind, int part);  // "objects/object<kind>part<part>.sbm"
