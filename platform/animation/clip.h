// Clips: poses of the humanoid over time, made procedurally and baked once into sample tables
// of bone rotations (relative to the rest pose), so that playing one costs two table rows and
// a normalised blend per animated bone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/humanoid.h"
#include "platform/engine/math.h"

namespace horde {

class Clip {
public:
    std::string name;
    float length = 1;  // seconds of one loop at speed 1
    bool loop = true;
    Vector3 rootVelocity;     // metres per second in the character's own axes (root motion)
    float rootTurnSpeed = 0;  // degrees per second about up (root motion)

    /// Bones the clip animates, in channel order.
    const std::vector<uint8_t>& channels() const { return channels_; }
    BoneMask boneMask() const { return mask_; }
    bool movesHips() const { return !hips_.empty(); }

    /// Samples the clip at `t` (0..1 through one loop): one rotation per channel into
    /// `rotations` (within a hair of unit length), and the hips' offset from rest when the
    /// clip moves them.
    void sample(float t, Quaternion* rotations, Vector3* hipsOffset) const;

    /// Builds the tables from a pose function of normalised time (0..1) that fills Euler
    /// angles in degrees per bone and the hips' offset in metres.
    struct PoseFrame {
        Vector3 euler[kHumanBoneCount];
        Vector3 hips;
    };
    using PoseFunction = void (*)(float t, PoseFrame& out);
    void bake(PoseFunction pose, BoneMask bones, bool movesHips, float samplesPerSecond = 30.0f);

private:
    std::vector<uint8_t> channels_;
    BoneMask mask_ = 0;
    int sampleCount_ = 0;
    std::vector<Quaternion> rotations_;  // sample-major: sampleCount_ rows of channels_.size()
    std::vector<Vector3> hips_;          // one per sample, or empty
};

/// The built-in procedural clips by name ("idle", "walk", "run", "attack", "death1".."death4",
/// "aim", "crouch", "reload", "drive", ...); nullptr for an unknown name.
const Clip* findClip(std::string_view name);
std::vector<std::string> clipNames();

/// Normalised linear blend of rotations, the short way round.
inline Quaternion nlerp(Quaternion a, Quaternion b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float s = d < 0.0f ? -t : t, r = 1.0f - t;
    Quaternion q{a.x * r + b.x * s, a.y * r + b.y * s, a.z * r + b.z * s, a.w * r + b.w * s};
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    float inv = n > 1e-12f ? 1.0f / std::sqrt(n) : 0.0f;
    return n > 1e-12f ? Quaternion{q.x * inv, q.y * inv, q.z * inv, q.w * inv} : a;
}

}  // namespace horde
