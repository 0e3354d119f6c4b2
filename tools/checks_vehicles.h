// The generator's checks of the vehicle and street-object models: every file the car, city-car and
// street-object loaders read, read back through the game's model reader, with the group, material
// and lamp-group layout each loader relies on, unit normals, texture coordinates that give finite
// tangent frames, closed meshes wound outward, and sizes that fit the game's wheel bases, lamp
// points and collision boxes.
#pragma once

#include <string>
#include <vector>

#include "core/sbm_model.h"

// The vehicle and street-object files of base/ (relative paths).
void AddVehicleExpectedFiles(std::vector<std::string>& files);
// Problems found in the vehicle and street-object files of the folder.
void CheckVehicleFiles(const std::string& baseDir, std::vector<std::string>& problems);

// Single model checks, also used by the tests. Each appends "<what>: <problem>" lines.
// Every triangle: unit corner normals, and the tangent frames ModelBase::ComputeTangents gives
// (computed here) finite and of unit length.
void CheckSurfaceFrames(ModelBase& m, const std::string& what, std::vector<std::string>& problems);
// Every edge of the groups' triangles is met once in each direction, and the enclosed volume is
// positive.
void CheckClosedOutward(const ModelBase& m, const std::string& what, std::vector<std::string>& problems);
// The signed volume enclosed by the groups' triangles.
double EnclosedVolume(const ModelBase& m);
// Axis-aligned bounds of the vertices the groups use: min x, y, z, max x, y, z.
void ModelBounds(const ModelBase& m, float out[6]);
