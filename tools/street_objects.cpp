// The 38 part models of base/objects/: each body of a street object filled by its collision
// boxes, every face mapped into the kind's region of the street-object atlas (TGA slot 47).
#include "tools/street_objects.h"

#include "tools/generator.h"
#include "tools/model_builder.h"
#include "tools/prop_atlas.h"

// The table is built by the lambda on the first call and kept in a function-local static, so later
// calls return the same vector and references to its bodies stay valid until the program ends.
const std::vector<PropBody>& PropBodies() {
  static const std::vector<PropBody> bodies = [] {
    std::vector<PropBody> all;
    // Each box is written size first, then its centre relative to the origin given here, so its
    // place in the object is the origin plus that centre.
    auto body = [&](int kind, int part, float ox, float oy, float oz, std::vector<PropBox> boxes) {
      PropBody b;
      b.kind = kind;
      b.part = part;
      b.origin[0] = ox;
      b.origin[1] = oy;
      b.origin[2] = oz;
      b.boxes = std::move(boxes);
      all.push_back(std::move(b));
    };
    body(0, 0, 0, 8.65f, 0, {{{0.25f, 17.3f, 0.25f}, {0, 0, 0}}});
    body(0, 1, 3.78f, 15.75f, 0, {{{7.3f, 0.25f, 0.25f}, {0, 0, 0}}});
    body(1, 0, 0, 2.5f, 0, {{{0.25f, 5.0f, 0.25f}, {0, 0, 0}}});
    body(1, 1, 0, 4.1f, -0.25f, {{{0.9f, 1.8f, 0.25f}, {0, 0, 0}}});
    // Box order matters, because Faces picks out the plate by index 1. The pole spans 0 to 3.5 in
    // height, and the plate, centred at 1.75 + 2.25 = 4, sits on it from 3.5 to 4.5.
    for (int k = 2; k <= 5; ++k) body(k, 0, 0, 1.75f, 0, {{{0.15f, 3.5f, 0.15f}, {0, 0, 0}}, {{1, 1, 0.15f}, {0, 2.25f, 0}}});
    for (int k = 6; k <= 7; ++k) body(k, 0, 0, 1.3f, 0, {{{0.15f, 2.6f, 0.15f}, {0, 0, 0}}, {{1.35f, 1.8f, 0.15f}, {0, 2.2f, 0}}});
    for (int k = 8; k <= 10; ++k)
      body(k, 0, 0, 1.6f, 0, {{{0.5f, 0.6f, 0.15f}, {0, -1.3f, 0}}, {{1.95f, 2.6f, 0.15f}, {0, 0.3f, 0}}});
    body(11, 0, 0, 0.8f, 0, {{{1.2f, 1.6f, 0.15f}, {0, 0.2f, 0}}, {{1.2f, 0.2f, 1}, {0, -0.7f, 0}}});
    for (int k = 12; k <= 13; ++k) {
      // The end walls' inner faces lie at z = 2.3 and -2.3, which the 4.6 long side walls fill
      // exactly. The roof's underside, 3.1 - 0.2 = 2.9, meets the wall tops.
      body(k, 0, 0, 1.45f, 2.4f, {{{3, 2.9f, 0.2f}, {0, 0, 0}}});
      body(k, 1, 0, 1.45f, -2.4f, {{{3, 2.9f, 0.2f}, {0, 0, 0}}});
      body(k, 2, 1.4f, 1.45f, 0, {{{0.2f, 2.9f, 4.6f}, {0, 0, 0}}});
      body(k, 3, -1.4f, 1.45f, 0, {{{0.2f, 2.9f, 4.6f}, {0, 0, 0}}});
      body(k, 4, 0, 3.1f, 0, {{{3.4f, 0.4f, 5.4f}, {0, 0, 0}}});
    }
    body(14, 0, 0, 0.8f, 0, {{{1.2f, 1.6f, 0.15f}, {0, 0.2f, 0}}, {{1.2f, 0.2f, 1}, {0, -0.7f, 0}}});
    body(15, 0, 0, 0.85f, 0, {{{2.4f, 1.7f, 1.7f}, {0, 0, 0}}});
    body(16, 0, 0, 0.4f, 0, {{{0.85f, 0.4f, 0.15f}, {0, -0.2f, 0}}, {{0.85f, 1.1f, 0.85f}, {0, 0.55f, 0}}});
    body(17, 0, 0, 1.35f, 0, {{{0.95f, 2.7f, 0.95f}, {0, 0, 0}}});
    body(18, 0, -1.5f, 1.65f, -1.38f, {{{3, 3.3f, 0.25f}, {0, 0, 0}}});
    body(18, 1, 1.5f, 1.65f, -1.38f, {{{3, 3.3f, 0.25f}, {0, 0, 0}}});
    body(18, 2, -2.87f, 1.65f, 0, {{{0.25f, 3.3f, 2.5f}, {0, 0, 0}}});
    body(18, 3, 0, 3.43f, -0.12f, {{{6, 0.25f, 2.75f}, {0, 0, 0}}});
    body(19, 0, -0.7f, 1.9f, 0, {{{1.4f, 1.4f, 0.15f}, {0, 0, 0}}});
    body(19, 1, 0.7f, 1.9f, 0, {{{1.4f, 1.4f, 0.15f}, {0, 0, 0}}});
    body(19, 2, -1.48f, 1.3f, 0, {{{0.15f, 2.6f, 0.15f}, {0, 0, 0}}});
    body(19, 3, 1.48f, 1.3f, 0, {{{0.15f, 2.6f, 0.15f}, {0, 0, 0}}});
    for (int k = 20; k <= 21; ++k) body(k, 0, 0, 1.1f, 0, {{{3.6f, 2.2f, 0.15f}, {0, 0, 0}}});
    return all;
  }();
  return bodies;
}

std::string PropPath(int kind, int part) {
  return "objects/object" + std::to_string(kind) + "part" + std::to_string(part) + ".sbm";
}

namespace {

// A piece (fractions a0..a1 across, b0..b1 up) of a kind's atlas rectangle.
UvRect Piece(int kind, float a0, float b0, float a1, float b1) {
  const AtlasRect r = PropAtlasRect(kind);
  return {r.s0 + (r.s1 - r.s0) * a0, r.t0 + (r.t1 - r.t0) * b0, r.s0 + (r.s1 - r.s0) * a1, r.t0 + (r.t1 - r.t0) * b1};
}

// Painted steel of the lamp posts, shared by the posts and frames of every kind.
UvRect Steel() { return Piece(0, 0.05f, 0.3f, 0.95f, 0.95f); }

// The faces of one box (+x, -x, +y, -y, +z, -z) for a kind's body.
void Faces(const PropBody& body, std::size_t box, UvRect (&f)[6]) {
  const int k = body.kind;
  const UvRect all = Piece(k, 0.02f, 0.02f, 0.98f, 0.98f);
  for (UvRect& r : f) r = Steel();
  auto faceBoth = [&](UvRect r) { f[4] = f[5] = r; };
  switch (k) {
    case 1:
      if (body.part == 0) {
        for (UvRect& r : f) r = Piece(1, 0.04f, 0.05f, 0.4f, 0.95f);
      } else {
        faceBoth(Piece(1, 0.5f, 0.05f, 0.94f, 0.95f));
      }
      break;
    case 2: case 3: case 4: case 5:
      if (box == 1) {
        // Only +z carries the full picture; the back and the edges repeat a narrow strip from the
        // left side of the rectangle.
        f[4] = all;
        for (int i : {0, 1, 2, 3, 5}) f[i] = Piece(k, 0.0f, 0.1f, 0.05f, 0.9f);
      }
      break;
    case 6: case 7: case 8: case 9: case 10: case 20: case 21:
      // The board is the last box, which covers both layouts: index 1 after a leg for kinds 6 to
      // 10, index 0 for the single-box kinds 20 and 21.
      if (box == body.boxes.size() - 1) faceBoth(all);
      break;
    case 11: case 14:
      faceBoth(all);
      f[2] = all;
      break;
    case 12: case 13:
      if (body.part == 4) {  // the roof: its lettered band round the edge, plain on top and below
        for (UvRect& r : f) r = Piece(k, 0.02f, 0.86f, 0.98f, 0.98f);
        f[2] = f[3] = Steel();
      } else {
        for (UvRect& r : f) r = all;
      }
      break;
    case 15: case 17: case 18: case 19:
      for (UvRect& r : f) r = all;
      // These overrides must follow the loop above, which would otherwise overwrite the steel.
      if (k == 17) f[2] = f[3] = Steel();
      if (k == 18 && body.part == 3) for (UvRect& r : f) r = Steel();
      break;
    case 16:
      for (UvRect& r : f) r = box == 0 ? Piece(16, 0.05f, 0.1f, 0.45f, 0.9f) : Piece(16, 0.52f, 0.05f, 0.98f, 0.95f);
      break;
    default:
      break;
  }
}

std::vector<std::uint8_t> BuildProp(const PropBody& body) {
  ModelBuilder b;
  b.BeginGroup(-1);
  for (std::size_t i = 0; i < body.boxes.size(); ++i) {
    const PropBox& box = body.boxes[i];
    UvRect faces[6];
    Faces(body, i, faces);
    const Vec3 centre{box.position[0], box.position[1], box.position[2]};
    const Vec3 size{box.size[0], box.size[1], box.size[2]};
    // The 7.3 long arm becomes two boxes meeting at x = 2.65: a 6.3 bar centred at -0.5 and a 1.0
    // head centred at 3.15. Together they fill the original collision box, so the outline is
    // unchanged.
    if (body.kind == 0 && body.part == 1) {
      // The lamp arm: the last metre at its +x end is the lamp head, its underside the lens.
      const float head = 1.0f, x1 = centre.x + size.x / 2;
      b.AddBox({centre.x - head / 2, centre.y, centre.z}, {size.x - head, size.y, size.z}, faces);
      UvRect lamp[6];
      for (UvRect& r : lamp) r = Steel();
      // Index 3 is the -y face in the order Faces uses.
      lamp[3] = Piece(0, 0.1f, 0.03f, 0.9f, 0.18f);
      b.AddBox({x1 - head / 2, centre.y, centre.z}, {head, size.y, size.z}, lamp);
      continue;
    }
    b.AddBox(centre, size, faces);
  }
  return b.Encode();
}

}  // namespace

// Registers a single job for all the models; the body table is first needed when that job runs,
// not here. The empty check has to come before the bytes are moved into AddFile.
void AddStreetObjectJobs(JobList& jobs) {
  jobs.push_back({"objects", [](JobResult& out) {
                    for (const PropBody& body : PropBodies()) {
                      std::vector<std::uint8_t> bytes = BuildProp(body);
                      if (bytes.empty()) out.errors.push_back(PropPath(body.kind, body.part) + ": not encoded");
                      AddFile(out, PropPath(body.kind, body.part), std::move(bytes));
                    }
                  }});
}
