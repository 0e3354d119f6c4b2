// Checks of the world, race and garage files: read back through the game's readers, the cell file
// against the models it bins, the race paths walked over the collision model, the street lights
// and street objects, the frame budget near every path.
#pragma once

#include <string>
#include <vector>

// Appends the paths (relative to base/) of every world, race and garage file.
void AppendWorldFiles(std::vector<std::string>& files);
// Appends the problems found in those files.
void CheckWorldFolder(const std::string& baseDir, std::vector<std::string>& problems);

// Figures of the city as written: triangles per model and near the paths, lights, objects.
struct WorldFigures {
  std::size_t layerTriangles[5] = {};
  std::size_t physicTriangles = 0, physicVertices = 0, lights = 0;
  std::size_t mostNearPath = 0;      // triangles drawn near the worst path point (see the checks)
  std::size_t mostLightsNear = 0;    // lights within 200 of the worst path point
  std::size_t fewestLightsAhead = 0; // usable lights ahead of the worst path point
  std::size_t mostObjects = 0, fewestObjects = 0;
  std::size_t cellFileBytes = 0;
};
// False when the files cannot be read.
bool MeasureWorld(const std::string& baseDir, WorldFigures* figures);
std::string DescribeWorld(const WorldFigures& f);
