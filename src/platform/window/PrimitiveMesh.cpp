#include "platform/window/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace ragdash::platform {
namespace {

// Segments around the y axis and rings pole to pole of a sphere, by detail level: the full
// shape near the camera, coarser ones for what covers few pixels.
constexpr int kSegmentsByDetail[] = {24, 12, 8};
constexpr int kRingsByDetail[] = {12, 8, 6};

void AddQuad(PrimitiveMesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
  auto base = static_cast<std::uint32_t>(m.positions.size());
  for (Vector3 p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(normal);
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Box(PrimitiveMesh& m) {
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      auto make = [&](float n, float u, float v) {
        Vector3 p;
        float* c = &p.x;
        c[axis] = n;
        c[(axis + 1) % 3] = u;
        c[(axis + 2) % 3] = v;
        return p;
      };
      Vector3 normal = make(sign, 0, 0);
      AddQuad(m, make(sign * h, -h, -h), make(sign * h, h, -h), make(sign * h, h, h), make(sign * h, -h, h), normal);
    }
  }
}

// A surface of revolution around y from a profile of (radius, height) points with normals.
void Lathe(PrimitiveMesh& m, const std::vector<std::pair<float, float>>& profile,
           const std::vector<std::pair<float, float>>& profileNormals, int segments) {
  auto base = static_cast<std::uint32_t>(m.positions.size());
  for (std::size_t i = 0; i < profile.size(); ++i) {
    for (int s = 0; s <= segments; ++s) {
      float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / segments;
      float c = std::cos(angle), sn = std::sin(angle);
      m.positions.push_back({profile[i].first * c, profile[i].second, profile[i].first * sn});
      m.normals.push_back(Vector3{profileNormals[i].first * c, profileNormals[i].second, profileNormals[i].first * sn}
                              .Normalized());
    }
  }
  const std::uint32_t row = segments + 1;
  for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      std::uint32_t a = base + i * row + s, b = a + 1, c = a + row, d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
  }
}

void Disc(PrimitiveMesh& m, float y, float normalY, int segments) {
  auto centre = static_cast<std::uint32_t>(m.positions.size());
  m.positions.push_back({0, y, 0});
  m.normals.push_back({0, normalY, 0});
  for (int s = 0; s <= segments; ++s) {
    float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / segments;
    m.positions.push_back({0.5f * std::cos(angle), y, 0.5f * std::sin(angle)});
    m.normals.push_back({0, normalY, 0});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
    m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

// Half-sphere rings of radius 0.5 from the equator (at `centreY`) towards the pole on `side`.
void Dome(std::vector<std::pair<float, float>>& profile, std::vector<std::pair<float, float>>& normals, float centreY,
          float side, bool includeEquator, int rings) {
  for (int r = includeEquator ? 0 : 1; r <= rings / 2; ++r) {
    float t = static_cast<float>(r) / (rings / 2) * std::numbers::pi_v<float> / 2;
    float c = std::cos(t), s = std::sin(t);
    profile.push_back({0.5f * c, centreY + side * 0.5f * s});
    normals.push_back({c, side * s});
  }
}

// The engine's space is left-handed (x right, y up, z forward) and so is the screen's, so a face
// is front-facing when its corners run clockwise seen from outside. The shapes above are laid
// out without minding that; each triangle is turned to face where its normals point, since the
// shader takes a back face's normal reversed (for planes seen from below).
void FaceOutwards(PrimitiveMesh& m) {
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const std::uint32_t i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
    const Vector3 p0 = m.positions[i0];
    const Vector3 counterClockwise = Vector3::Cross(m.positions[i1] - p0, m.positions[i2] - p0);
    const Vector3 normal = m.normals[i0] + m.normals[i1] + m.normals[i2];
    if (Vector3::Dot(counterClockwise, normal) > 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

}  // namespace

PrimitiveMesh PrimitiveMesh::Build(MeshKind kind, float capsuleHeight, int detail) {
  PrimitiveMesh m;
  detail = std::clamp(detail, 0, kDetailLevels - 1);
  const int segments = kSegmentsByDetail[detail], rings = kRingsByDetail[detail];
  switch (kind) {
    case MeshKind::Box:
      Box(m);
      break;
    case MeshKind::Plane:
      AddQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, Vector3::Up());
      break;
    case MeshKind::Sphere: {
      std::vector<std::pair<float, float>> profile, normals;
      for (int r = 0; r <= rings; ++r) {
        float t = std::numbers::pi_v<float> * (static_cast<float>(r) / rings - 0.5f);
        profile.push_back({0.5f * std::cos(t), 0.5f * std::sin(t)});
        normals.push_back({std::cos(t), std::sin(t)});
      }
      Lathe(m, profile, normals, segments);
      break;
    }
    case MeshKind::Cylinder:
      Lathe(m, {{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}}, segments);
      Disc(m, 0.5f, 1, segments);
      Disc(m, -0.5f, -1, segments);
      break;
    case MeshKind::Capsule: {
      float half = std::max(capsuleHeight, 1.0f) / 2 - 0.5f;  // half the straight part
      std::vector<std::pair<float, float>> profile, normals;
      std::vector<std::pair<float, float>> bottom, bottomNormals;
      Dome(bottom, bottomNormals, -half, -1, true, rings);
      std::reverse(bottom.begin(), bottom.end());
      std::reverse(bottomNormals.begin(), bottomNormals.end());
      profile = bottom;
      normals = bottomNormals;
      Dome(profile, normals, half, 1, true, rings);
      Lathe(m, profile, normals, segments);
      break;
    }
  }
  FaceOutwards(m);
  return m;
}

}  // namespace ragdash::platform
