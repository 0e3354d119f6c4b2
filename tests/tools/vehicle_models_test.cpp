// The vehicle and street-object models: what the loaders read loads through the game's reader
// with the layout they use and finite tangent frames, the checks catch the faults that would
// break the drawing, and the shapes the models are made of stay closed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "core/sbm_model.h"
#include "race/game_tables.h"
#include "tools/checks_vehicles.h"
#include "tools/generator.h"
#include "tools/model_builder.h"
#include "tools/vehicle_body.h"

namespace {

namespace fs = std::filesystem;

// The vehicle jobs' files, written once per test process into a scratch folder.
struct Written {
  fs::path path;
  Written() {
    path = fs::temp_directory_path() / ("vehicles-test-" + std::to_string(::getpid()));
    JobList jobs;
    AddCarJobs(jobs);
    AddCityCarJobs(jobs);
    AddStreetObjectJobs(jobs);
    const std::vector<JobResult> results = RunJobs(jobs, 0);
    for (const JobResult& r : results)
      for (const std::string& e : r.errors) ADD_FAILURE() << e;
    std::string error;
    EXPECT_TRUE(WriteResults(path.string(), results, &error)) << error;
  }
  ~Written() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};
const fs::path& Folder() {
  static const Written written;
  return written.path;
}

void Copy(const fs::path& to) {
  fs::create_directories(to);
  fs::copy(Folder(), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The loader's table of street-object part files: kind, parts read.
const std::pair<int, int> kPartsRead[22] = {{0, 2},  {1, 2},  {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},
                                           {8, 1},  {9, 1},  {10, 1}, {11, 1}, {12, 5}, {13, 5}, {14, 1}, {15, 1},
                                           {16, 1}, {17, 1}, {18, 4}, {19, 4}, {20, 1}, {21, 1}};

TEST(VehicleModels, EveryModelTheLoadersReadLoadsWithItsLayoutAndFiniteTangents) {
  std::vector<std::string> models;
  for (int m = 0; m <= 16; ++m)
    for (const char* f : {"car.sbm", "glass_car.sbm", "optika0.sbm", "wheel.sbm"})
      models.push_back("cars/" + std::to_string(m) + "/" + f);
  models.push_back("cars/wheels/support.sbm");
  for (int t = 0; t < 4; ++t)
    for (const char* f : {"car.sbm", "glass_car.sbm", "optika.sbm"}) models.push_back("city/" + std::to_string(t) + "/" + f);
  for (int t = 0; t < 2; ++t)
    for (const char* f : {"wheel_front.sbm", "wheel_rear.sbm"}) models.push_back("city/" + std::to_string(t) + "/" + f);
  std::set<std::string> parts;
  for (const auto& [kind, count] : kPartsRead)
    for (int p = 0; p < count; ++p) {
      const std::string path = "objects/object" + std::to_string(kind) + "part" + std::to_string(p) + ".sbm";
      models.push_back(path);
      parts.insert(path);
    }
  // Exactly the part files the loader reads, no more.
  std::set<std::string> made;
  for (const auto& e : fs::directory_iterator(Folder() / "objects")) made.insert("objects/" + e.path().filename().string());
  EXPECT_EQ(made, parts);

  for (const std::string& path : models) {
    SCOPED_TRACE(path);
    SbmModel m;
    ASSERT_TRUE(m.Load((Folder() / path).string().c_str()));
    ASSERT_FALSE(m.triangles.empty());
    const bool part = path.rfind("objects/", 0) == 0;
    const bool lamps = path.find("optika") != std::string::npos;
    if (!part) {
      // Every material names a texture and a normal map; the lamp models draw every group with
      // material 0 and light groups 0..2.
      ASSERT_FALSE(m.materials.empty());
      for (const ModelMaterial& mat : m.materials) {
        EXPECT_FALSE(mat.textureFile.empty());
        EXPECT_FALSE(mat.alphamapFile.empty());
      }
    }
    if (lamps) {
      ASSERT_GE(m.groups.size(), 3u);
      for (int g = 0; g < 3; ++g) EXPECT_FALSE(m.groups[static_cast<std::size_t>(g)].triangleIndices.empty()) << g;
    }
    m.ComputeTangents();
    ASSERT_EQ(m.tangents.size(), 3 * m.triangles.size());
    for (std::size_t k = 0; k < m.tangents.size(); ++k) {
      const ModelVector &t = m.tangents[k], &b = m.binormals[k];
      ASSERT_NEAR(std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z), 1.0, 1e-3) << "corner " << k;
      ASSERT_NEAR(std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z), 1.0, 1e-3) << "corner " << k;
    }
  }
  // And the generator's own checks (sizes against the wheel bases, lamp points, collision boxes)
  // find nothing.
  std::vector<std::string> problems;
  CheckVehicleFiles(Folder().string(), problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

// Each broken model must be reported, and nothing else: the faults that give black or flashing
// surfaces, lamps that light the wrong lenses, bodies the wheels poke through, opaque glass,
// objects that collide where nothing is seen, holes.
TEST(VehicleChecks, ReportBrokenModels) {
  const fs::path base = fs::temp_directory_path() / ("vehicles-broken-" + std::to_string(::getpid()));
  Copy(base);
  auto edit = [&](const std::string& path, auto change) {
    std::ifstream in(base / path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SbmModel m;
    ASSERT_TRUE(DecodeSbm(bytes, &m)) << path;
    change(m);
    ASSERT_TRUE(WriteSbm((base / path).string(), m)) << path;
  };
  edit("cars/3/car.sbm", [](ModelBase& m) {  // texture coordinates on one line
    ModelTriangle& t = m.triangles[100];
    t.s[1] = t.s[0] + 0.01f;
    t.s[2] = t.s[0] + 0.02f;
    t.t[1] = t.t[0] + 0.01f;
    t.t[2] = t.t[0] + 0.02f;
  });
  edit("cars/5/optika0.sbm", [](ModelBase& m) {  // the reverse lenses out of their lit group
    auto& from = m.groups[2].triangleIndices;
    m.groups[3].triangleIndices.insert(m.groups[3].triangleIndices.end(), from.begin(), from.end());
    from.clear();
  });
  edit("cars/7/car.sbm", [](ModelBase& m) {  // the body sunk onto the wheels
    for (ModelVertex& v : m.vertices) v.position[1] -= 0.25f;
  });
  edit("city/2/optika.sbm", [](ModelBase& m) { std::swap(m.groups[1], m.groups[2]); });  // indicators swapped
  edit("objects/object15part0.sbm", [](ModelBase& m) {  // bigger than its collision box
    for (ModelVertex& v : m.vertices)
      for (float& c : v.position) c *= 1.1f;
  });
  edit("cars/11/wheel.sbm", [](ModelBase& m) {  // a tyre of the wrong radius
    for (ModelVertex& v : m.vertices) v.position[0] *= 1.1f, v.position[1] *= 1.1f;
  });
  edit("city/3/glass_car.sbm", [](ModelBase& m) { m.groups[0].triangleIndices.pop_back(); });  // a hole
  {
    // Opaque glass.
    std::fstream f(base / "cars/9/glass.tga", std::ios::binary | std::ios::in | std::ios::out);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    for (std::size_t i = 18 + 3; i < bytes.size(); i += 4) bytes[i] = static_cast<char>(255);
    f.seekp(0);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  fs::remove(base / "cars/13/body_n.bmp");
  fs::remove(base / "cars/wheels/support.sbm");

  std::vector<std::string> problems;
  CheckVehicleFiles(base.string(), problems);
  const std::set<std::string> broken = {"cars/3/car.sbm",        "cars/5/optika0.sbm",   "cars/7/car.sbm",
                                        "city/2/optika.sbm",     "objects/object15part0.sbm", "cars/11/wheel.sbm",
                                        "city/3/glass_car.sbm",  "cars/9/glass_car.sbm", "cars/13/car.sbm",
                                        "cars/wheels/support.sbm"};
  std::set<std::string> reported;
  for (const std::string& p : problems) {
    const std::string path = p.substr(0, p.find(':'));
    reported.insert(path.substr(0, path.find(' ')));
  }
  EXPECT_EQ(reported, broken);
  std::error_code ec;
  fs::remove_all(base, ec);
}

// Bodies with blunt or round tips, raked or not, close at both tips and at the centre line,
// face outward and are their own mirror image.
TEST(VehicleBody, ClosedOutwardAndSymmetricWhateverTheTips) {
  for (float power : {1.6f, 3.0f, 8.0f})
    for (float rake : {0.0f, 0.4f}) {
      SCOPED_TRACE("power " + std::to_string(power) + " rake " + std::to_string(rake));
      BodyShape shape;
      shape.nosePower = power;
      shape.tailPower = power + 1.0f;
      shape.noseRake = rake;
      shape.underside = {{0.0f, -0.65f}};
      shape.sideMid = {{0.0f, -0.25f}};
      shape.belt = {{0.0f, 0.2f}};
      shape.shoulder = {{0.0f, 0.1f}};
      shape.deck = {{0.0f, 0.35f}};
      shape.roof = {{0.0f, 1.05f}};
      shape.cabin = {{-2.0f, 0.0f}, {-0.8f, 1.0f}, {0.0f, 1.0f}, {0.8f, 0.0f}};
      const BodySurface body(shape, UvRect{});
      ModelBuilder b;
      body.AddMesh(b);
      SbmModel m;
      ASSERT_TRUE(DecodeSbm(b.Encode(), &m));
      std::vector<std::string> problems;
      CheckClosedOutward(m, "body", problems);
      CheckSurfaceFrames(m, "body", problems);
      for (const std::string& p : problems) ADD_FAILURE() << p;
      std::set<std::tuple<float, float, float>> points;
      for (const ModelVertex& v : m.vertices) points.insert({v.position[0], v.position[1], v.position[2]});
      for (const ModelVertex& v : m.vertices)
        ASSERT_TRUE(points.count({v.position[0], v.position[1], v.position[2] == 0.0f ? 0.0f : -v.position[2]}))
            << v.position[0] << " " << v.position[1] << " " << v.position[2];
      // The tips are where the shape says; a ray along the car meets the nose there.
      float bounds[6];
      ModelBounds(m, bounds);
      EXPECT_NEAR(bounds[0], shape.xRear, 0.01f);
      BodyHit hit;
      ASSERT_TRUE(body.Ray({10.0f, 0.0f, 0.3f}, {-1, 0, 0}, &hit));
      EXPECT_GT(hit.n.x, 0.5f);
    }
}

// The builder's shapes used for wheels, hubs, calipers, mirrors and wings are closed, face
// outward and hold the volume of the solid they stand for.
TEST(ModelBuilderShapes, LatheEllipsoidAndPrismAreClosedSolids) {
  const double kPi = 3.14159265358979;
  struct Case {
    const char* name;
    std::function<void(ModelBuilder&)> make;
    double volume;
  };
  const std::vector<Case> cases = {
      {"ring", [](ModelBuilder& b) {
         // A square-section ring from radius 1 to 2, height 1, counter-clockwise profile.
         b.AddLathe({0, 0, 0}, 1, {{1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0}}, 64, {{0, 3, UvRect{}, 1.0f}}, {1, 2, 3});
       },
       kPi * (4 - 1) * 1},
      {"capped lathe", [](ModelBuilder& b) {
         b.AddLathe({0, 0, 0}, 2, {{0, 0}, {1, 0}, {1, 2}, {0, 2}}, 64, {{0, 2, UvRect{}, 1.0f}}, {1, 2});
       },
       kPi * 2},
      {"ellipsoid", [](ModelBuilder& b) { b.AddEllipsoid({1, 2, 3}, {0.5f, 1.0f, 2.0f}, 48, 24, UvRect{}); },
       4.0 / 3.0 * kPi * 0.5 * 1.0 * 2.0},
      {"prism", [](ModelBuilder& b) { b.AddPrism({{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}}, -1, 2, UvRect{}, UvRect{}); },
       3.0 * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelBuilder b;
    b.BeginGroup(b.AddMaterial("a.tga", "a_n.bmp"));
    c.make(b);
    SbmModel m;
    ASSERT_TRUE(DecodeSbm(b.Encode(), &m));
    std::vector<std::string> problems;
    CheckClosedOutward(m, c.name, problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    EXPECT_NEAR(EnclosedVolume(m), c.volume, 0.02 * c.volume);
  }
}

}  // namespace
