// The world's files: the five visual models (material and group tables), the collision and
// street-light models and the cell file, made together so they always agree; and per race the
// path and the street-object placement.
#include <string>

#include "core/data_files.h"
#include "tools/cell_file.h"
#include "tools/city_models.h"
#include "tools/generator.h"
#include "tools/race_routes.h"
#include "tools/street_props.h"

namespace {

const std::string kModels = "world/models/";

// Emptiness is tested before the bytes are moved out, because an empty result is how a failed
// encoding shows up here. The error names the file, and AddFile is still called with it.
void AddModel(JobResult& out, const std::string& name, std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) out.errors.push_back(name + " does not fit the model format");
  AddFile(out, kModels + name, std::move(bytes));
}

}  // namespace

void AddWorldJobs(JobList& jobs) {
  jobs.push_back({"world models and cells", [](JobResult& out) {
                    WorldModels world;
                    // One WorldModels feeds the layer files, both extra models and the cells.
                    // Building it again for one of them would risk tables that no longer match.
                    BuildWorldModels(TheCityPlan(), world);
                    for (int l = 0; l < kWorldLayerCount; ++l)
                      AddModel(out, kWorldLayerFiles[l], LayerSkeleton(world.layers[static_cast<std::size_t>(l)]));
                    AddModel(out, "physic.sbm", world.physic.Encode());
                    AddModel(out, "light.sbm", world.light.Encode());
                    // A cell's triangle lists are indexed by layer and then by group, so they must
                    // be binned from the same world whose group tables were written above.
                    const std::vector<QuadCell> cells = BinWorldCells(world);
                    AddFile(out, kModels + "qt.qt", EncodeQuadCells(cells));
                  }});
  jobs.push_back({"race paths and street objects", [](JobResult& out) {
                    const CityPlan& plan = TheCityPlan();
                    const std::vector<RaceRoute>& routes = TheRaceRoutes();
                    // The loop below indexes the routes up to kRouteCount, so a short list ends
                    // the job with an error and no files.
                    if (routes.size() != static_cast<std::size_t>(kRouteCount)) {
                      out.errors.push_back("only " + std::to_string(routes.size()) + " race routes");
                      return;
                    }
                    // File numbers start at 1 and the vector at 0: t = 1 reads routes[0] and gives
                    // 1.ai and objects1.sbm.
                    for (int t = 1; t <= kRouteCount; ++t) {
                      const RaceRoute& r = routes[static_cast<std::size_t>(t - 1)];
                      AddFile(out, "world/races/" + std::to_string(t) + ".ai", EncodeRacePath(r.points));
                      ModelBuilder objects;
                      RaceObjectModel(PlaceRaceObjects(plan, r, t), objects);
                      AddModel(out, "objects" + std::to_string(t) + ".sbm", objects.Encode());
                    }
                  }});
}
