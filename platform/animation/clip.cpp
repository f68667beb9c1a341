/*
 * Turns a pose function into evenly spaced rows of bone rotations, with optional hip offsets, and
 * plays them back by blending the two rows around a time. bake must run before sample, which needs
 * at least two rows to blend.
 */
#include "platform/animation/clip.h"

#include <algorithm>
#include <cmath>

namespace horde {

void Clip::sample(float t, Quaternion* rotations, Vector3* hipsOffset) const {
    t = t >= 0 ? Mathf::Clamp01(t) : 0.0f;  // NaN too: it would index anywhere
    float u = t * static_cast<float>(sampleCount_ - 1);
    int i = static_cast<int>(u);
    float f = u - static_cast<float>(i);
    // With 31 rows, t = 1 gives i = 30, which has no next row; it becomes row 29 with f = 1, the
    // same pose.
    if (i >= sampleCount_ - 1) {
        i = sampleCount_ - 2;
        f = 1.0f;
    }
    size_t n = channels_.size();
    const Quaternion* a = rotations_.data() + static_cast<size_t>(i) * n;
    const Quaternion* b = a + n;
    // Neighbouring samples are a thirtieth of a second apart and sign-aligned at baking, so a
    // plain blend is all but unit length; whoever writes the rotation normalises it.
    float g = 1.0f - f;
    for (size_t c = 0; c < n; ++c)
        rotations[c] = {a[c].x * g + b[c].x * f, a[c].y * g + b[c].y * f, a[c].z * g + b[c].z * f,
                        a[c].w * g + b[c].w * f};
    // A clip that leaves the hips alone does not write hipsOffset, so the caller's value stays.
    if (hipsOffset && !hips_.empty()) *hipsOffset = Vector3::LerpUnclamped(hips_[i], hips_[i + 1], f);
}

void Clip::bake(PoseFunction pose, BoneMask bones, bool movesHips, float samplesPerSecond) {
    channels_.clear();
    for (int b = 0; b < kHumanBoneCount; ++b)
        if (bones & (BoneMask(1) << b)) channels_.push_back(static_cast<uint8_t>(b));
    mask_ = bones;
    // The extra row puts samples at both ends: 1 second at 30 per second makes 31.
    sampleCount_ = std::max(2, static_cast<int>(std::ceil(length * samplesPerSecond)) + 1);
    rotations_.assign(static_cast<size_t>(sampleCount_) * channels_.size(), Quaternion::identity());
    hips_.assign(movesHips ? static_cast<size_t>(sampleCount_) : 0, Vector3::zero());
    for (int s = 0; s < sampleCount_; ++s) {
        PoseFrame frame{};
        pose(static_cast<float>(s) / static_cast<float>(sampleCount_ - 1), frame);
        for (size_t c = 0; c < channels_.size(); ++c) {
            Quaternion q = Quaternion::Euler(frame.euler[channels_[c]]);
            if (s > 0) {
                const Quaternion& prev = rotations_[static_cast<size_t>(s - 1) * channels_.size() + c];
                // q and -q are the same rotation, but blending across opposite signs would pass
                // near zero length.
                if (Quaternion::Dot(prev, q) < 0) q = {-q.x, -q.y, -q.z, -q.w};
            }
            rotations_[static_cast<size_t>(s) * channels_.size() + c] = q;
        }
        if (movesHips) hips_[static_cast<size_t>(s)] = frame.hips;
    }
}

}  // namespace horde
