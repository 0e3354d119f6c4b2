// From the city's layers to the cell file: every triangle cut at the leaf borders into the cells
// it covers, each piece in exactly one cell, with the tangent frames the game's ComputeTangents
// gives; and the material/group skeletons of the five visual models the game loads beside it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/world_quadtree.h"
#include "tools/city_models.h"

// The 1024 cells in leaf order, each with one list per group of each layer.
std::vector<QuadCell> BinWorldCells(const WorldModels& world);

// Cuts one triangle (corners in a ModelBase's layout) into pieces within the leaf cells and
// appends them to the given group of the given layer of the cells (tangents not yet set).
void BinTriangle(const ModelBase& model, const ModelTriangle& t, int layer, int group, std::vector<QuadCell>& cells);
// Fills the tangent frames of every triangle of one layer of the cells as ComputeTangents does.
void SetCellTangents(int layer, std::vector<QuadCell>& cells);

// The .sbm of a layer as the game needs it: its material table and its groups, no triangles.
std::vector<std::uint8_t> LayerSkeleton(const WorldLayerModel& layer);
