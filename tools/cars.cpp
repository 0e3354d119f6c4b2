// The racing cars: base/cars/0/ .. base/cars/16/ and the wheel support in base/cars/wheels/.
#include <string>

#include "race/game_tables.h"
#include "tools/car_designs.h"
#include "tools/car_models.h"
#include "tools/car_textures.h"
#include "tools/generator.h"
#include "tools/image_writers.h"

namespace {

// An empty result from Encode is how a model that does not fit shows itself. The problem is
// recorded in the job's errors rather than stopping it, so the remaining files are still made.
void AddModel(JobResult& out, const std::string& path, const ModelBuilder& b) {
  std::vector<std::uint8_t> bytes = b.Encode();
  if (bytes.empty()) out.errors.push_back(path + ": the model does not fit the file format");
  AddFile(out, path, std::move(bytes));
}

// preview chooses the AddTga route instead of encoding the picture here. Pass 32 bits when the
// alpha channel carries meaning, as for the body and the glass.
void AddPicture(JobResult& out, const std::string& path, const Canvas& c, int bits, bool preview) {
  if (preview) {
    AddTga(out, path, c, bits);
    return;
  }
  AddFile(out, path, EncodeTgaPicture(c.width, c.height, CanvasBytes(c), bits));
}
void AddNormals(JobResult& out, const std::string& path, const Canvas& c) {
  AddFile(out, path, EncodeBmpPicture(c.width, c.height, CanvasBytes(c)));
}

// A plain copy of one car's table values, which a job can carry with it instead of reading the
// global tables.
struct CarRecord {
  int model;
  float paint[3];
  float front, rear;
};

void MakeCar(const CarRecord& r, JobResult& out) {
  CarDesign d = DesignCar(r.model, r.paint, r.front, r.rear);
  // Runs before the surface is built, because the surface, the models and the pictures all take
  // their measures from d.
  SolveCarEnds(d);
  // The body gets the whole unit square, matching PaintBodySheet, which fills the full sheet.
  const BodySurface body(d.shape, UvRect{0, 0, 1, 1});
  CarModels models;
  BuildCarModels(d, body, &models);
  const std::string folder = "cars/" + std::to_string(r.model) + "/";
  AddModel(out, folder + "car.sbm", models.body);
  AddModel(out, folder + "glass_car.sbm", models.glass);
  AddModel(out, folder + "optika0.sbm", models.lamps);
  AddModel(out, folder + "wheel.sbm", models.wheel);

  std::vector<ParamRect> lensRects;
  // Lens rectangles come from the same design and surface as the models, so the painted housings
  // lie beneath the lenses.
  for (const Lens& l : CarLenses(d, body)) lensRects.push_back(l.rect);
  // Both canvases are reused: each painter replaces their contents, so add them to the output
  // before calling the next one.
  Canvas picture, normals;
  PaintCarBody(d, body, CarGlass(d, body), lensRects, &picture, &normals);
  AddPicture(out, folder + "body.tga", picture, 32, true);
  AddNormals(out, folder + "body_n.bmp", normals);
  PaintCarTrim(d, &picture, &normals);
  AddPicture(out, folder + "trim.tga", picture, 24, false);
  AddNormals(out, folder + "trim_n.bmp", normals);
  PaintCarLamps(d, &picture, &normals);
  // Only models 0 to 4 take the preview route for their lamps.
  AddPicture(out, folder + "lamps.tga", picture, 24, r.model < 5);
  AddNormals(out, folder + "lamps_n.bmp", normals);
  AddPicture(out, folder + "glass.tga", PaintCarGlass(Hex(0x1c2632)), 32, false);
  AddNormals(out, folder + "glass_n.bmp", FlatNormalMap(16));
  PaintWheelAtlas(d.rimColour, false, &picture, &normals);
  AddPicture(out, folder + "wheel.tga", picture, 24, false);
  AddNormals(out, folder + "wheel_n.bmp", normals);
}

}  // namespace

void AddCarJobs(JobList& jobs) {
  // The game's own tables give the paint and the wheel bases; read them here, once, so the jobs
  // share nothing.
  InitGameTables();
  for (int m = 0; m < kCarModelCount; ++m) {
    CarRecord r{m, {g_carCatalogue[m].paint[0], g_carCatalogue[m].paint[1], g_carCatalogue[m].paint[2]},
                g_carWheelBase[m][0], g_carWheelBase[m][1]};
    // r is captured by value because the job outlives this loop iteration.
    jobs.push_back({"cars/" + std::to_string(m), [r](JobResult& out) { MakeCar(r, out); }});
  }
  // The wheel support does not depend on the model, so a single job makes it once.
  jobs.push_back({"cars/wheels", [](JobResult& out) {
                    ModelBuilder b;
                    BuildWheelSupport(b);
                    AddModel(out, "cars/wheels/support.sbm", b);
                    Canvas picture, normals;
                    PaintWheelSupport(&picture, &normals);
                    AddPicture(out, "cars/wheels/support.tga", picture, 24, false);
                    AddNormals(out, "cars/wheels/support_n.bmp", normals);
                  }});
}
