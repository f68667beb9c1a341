#include "platform/animation/clip.h"

#include <algorithm>
#include <cmath>

namespace horde {

void Clip::sample(float t, Quaternion* rotations, Vector3* hipsOffset) const {
    t = Mathf::Clamp01(t);
    float u = t * static_cast<float>(sampleCount_ - 1);
    int i = static_cast<int>(u);
    float f = u - static_cast<float>(i);
    if (i >= sampleCount_ - 1) {
        i = sampleCount_ - 2;
        f = 1.0f;
    }
    size_t n = channels_.size();
    const Quaternion* a = rotations_.data() + static_cast<size_t>(i) * n;
    const Quaternion* b = a + n;
    for (size_t c = 0; c < n; ++c) rotations[c] = nlerp(a[c], b[c], f);
    if (hipsOffset && !hips_.empty()) *hipsOffset = Vector3::LerpUnclamped(hips_[i], hips_[i + 1], f);
}

void Clip::bake(PoseFunction pose, BoneMask bones, bool movesHips, float samplesPerSecond) {
    channels_.clear();
    for (int b = 0; b < kHumanBoneCount; ++b)
        if (bones & (BoneMask(1) << b)) channels_.push_back(static_cast<uint8_t>(b));
    mask_ = bones;
    sampleCount_ = std::max(2, static_cast<int>(std::ceil(length * samplesPerSecond)) + 1);
    rotations_.assign(static_cast<size_t>(sampleCount_) * channels_.size(), Quaternion::identity());
    hips_.assign(movesHips ? static_cast<size_t>(sampleCount_) : 0, Vector3::zero());
    for (int s = 0; s < sampleCount_; ++s) {
        PoseFrame frame{};
        pose(static_cast<float>(s) / static_cast<float>(sampleCount_ - 1), frame);
        for (size_t c = 0; c < channels_.size(); ++c)
            rotations_[static_cast<size_t>(s) * channels_.size() + c] = Quaternion::Euler(frame.euler[channels_[c]]);
        if (movesHips) hips_[static_cast<size_t>(s)] = frame.hips;
    }
}

}  // namespace horde
