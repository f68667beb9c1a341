// The built-in procedural clips. Each is a pose function of normalised time, baked once.
// Rest pose: standing, facing +z, arms hanging. Bone-axis habits used below: a hanging limb
// swings forward with negative x and outward with z (negative on the left side); an upright
// bone (spine, neck, head) leans forward with positive x; knees bend with positive x, elbows
// with negative x.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

#include "platform/animation/clip.h"

namespace horde {

namespace {

using B = HumanBodyBones;
// One full turn in radians. A sine or cosine of kTau * t, or of a whole multiple of it, has the
// same value and slope at t = 0 and t = 1, so the cyclic clips wrap without a jump.
constexpr float kTau = 6.28318530718f;

// Bones are array positions here: the result indexes `PoseFrame::euler`, whose angles are in
// degrees while the phases given to sin and cos are in radians.
int idx(B b) { return static_cast<int>(b); }

/// A smooth curve through (time, value) keys, eased between each pair.
float curve(float t, std::initializer_list<Vector2> keys) {
    // Keys must be non-empty and in ascending time order. Outside their range the end values hold.
    // The slope is zero at each key, so motion pauses there. With keys (0, -40) and (0.35, -160),
    // t = 0.0875 gives u = 0.25, eased to 0.15625, and the result is -40 - 120 * 0.15625 = -58.75.
    const Vector2* k = keys.begin();
    size_t n = keys.size();
    if (t <= k[0].x) return k[0].y;
    for (size_t i = 1; i < n; ++i) {
        if (t <= k[i].x) {
            // The earlier tests failed, so t is past key i - 1 and the divisor is positive, even
            // when two other keys share a time.
            float u = (t - k[i - 1].x) / (k[i].x - k[i - 1].x);
            u = u * u * (3.0f - 2.0f * u);
            return k[i - 1].y + (k[i].y - k[i - 1].y) * u;
        }
    }
    // Reached once t is past the last key, so a pose holds its final value instead of
    // extrapolating.
    return k[n - 1].y;
}

/// Sets both sides of a limb bone: x and y mirror as given, z flips sign on the left.
void pair(Clip::PoseFrame& f, B left, B right, float x, float z, float y = 0) {
    // Both y and z are negated on the left, so one outward angle serves both sides: z = 6 becomes
    // -6 on the left and 6 on the right. x is shared, so both limbs swing forward together;
    // alternating limbs have to be written bone by bone.
    f.euler[idx(left)] = {x, -y, -z};
    f.euler[idx(right)] = {x, y, z};
}

// Being constexpr, this lets the masks below be constants with no start-up cost. A repeated bone
// is harmless because the bits are ORed.
constexpr BoneMask bits(std::initializer_list<B> bones) {
    BoneMask m = 0;
    for (B b : bones) m |= boneBit(b);
    return m;
}

// These groups name just the bones the pose functions write. Toes, shoulders and hands are left
// out, and the hips join only through kBody.
constexpr BoneMask kLegs =
    bits({B::LeftUpperLeg, B::RightUpperLeg, B::LeftLowerLeg, B::RightLowerLeg, B::LeftFoot, B::RightFoot});
constexpr BoneMask kArms = bits({B::LeftUpperArm, B::RightUpperArm, B::LeftLowerArm, B::RightLowerArm});
constexpr BoneMask kTorso = bits({B::Spine, B::Chest, B::Neck, B::Head});
// For the clips that rotate the hips as well. Moving the hips is a separate matter, flagged by
// `movesHips` in the table.
constexpr BoneMask kBody = kLegs | kArms | kTorso | boneBit(B::Hips);

// Breathing, one sine cycle per loop. The swings of spine, chest, neck and head are 1.5, 1, -1 and
// -1.5 degrees, which add up to zero, so the head keeps its pitch while the torso moves. The leg
// angles -2, 3 and -1 cancel too, which leaves the feet level.
void idle(float t, Clip::PoseFrame& f) {
    float s = std::sin(kTau * t);
    f.euler[idx(B::Spine)] = {2 + 1.5f * s, 0, 0};
    f.euler[idx(B::Chest)] = {1 * s, 0, 0};
    f.euler[idx(B::Neck)] = {-1 * s, 0, 0};
    f.euler[idx(B::Head)] = {-1.5f * s, 0, 0};
    pair(f, B::LeftUpperArm, B::RightUpperArm, 3, 6 + 2 * s);
    pair(f, B::LeftLowerArm, B::RightLowerArm, -12, 0);
    pair(f, B::LeftUpperLeg, B::RightUpperLeg, -2, 2);
    pair(f, B::LeftLowerLeg, B::RightLowerLeg, 3, 0);
    pair(f, B::LeftFoot, B::RightFoot, -1, 0);
    f.hips = {0, 0.005f * s, 0};
}

// The legs run half a cycle apart through the sign of s, and each arm swings against the leg on
// its own side. At t = 0.25 the left thigh is at -25, fully forward, while the left arm is at 18,
// fully back.
void walk(float t, Clip::PoseFrame& f) {
    float s = std::sin(kTau * t), c = std::cos(kTau * t);
    f.euler[idx(B::Hips)] = {0, -5 * s, 0};
    f.euler[idx(B::Spine)] = {4, 4 * s, 0};
    f.euler[idx(B::Chest)] = {0, -3 * s, 0};
    f.euler[idx(B::Neck)] = {0, 0, 0};
    f.euler[idx(B::Head)] = {-2, 0, 0};
    f.euler[idx(B::LeftUpperLeg)] = {-25 * s, 0, -2};
    f.euler[idx(B::RightUpperLeg)] = {25 * s, 0, 2};
    // The left thigh moves forward while c is positive, so the knee bends just for that half: 40
    // degrees at t = 0 as the leg passes under the body, 5 while it carries weight. The right leg
    // uses -c for the other half.
    f.euler[idx(B::LeftLowerLeg)] = {5 + 35 * std::max(0.0f, c), 0, 0};
    f.euler[idx(B::RightLowerLeg)] = {5 + 35 * std::max(0.0f, -c), 0, 0};
    f.euler[idx(B::LeftFoot)] = {-10 * std::max(0.0f, c), 0, 0};
    f.euler[idx(B::RightFoot)] = {-10 * std::max(0.0f, -c), 0, 0};
    f.euler[idx(B::LeftUpperArm)] = {18 * s, 0, -5};
    f.euler[idx(B::RightUpperArm)] = {-18 * s, 0, 5};
    pair(f, B::LeftLowerArm, B::RightLowerArm, -15, 0);
    // Two bobs per cycle, one for each step: highest at t = 0 and 0.5 when the legs pass each
    // other, lowest at 0.25 and 0.75 when they are spread.
    f.hips = {0, 0.02f * std::cos(2 * kTau * t), 0};
}

// Same phase layout as the walk with larger swings. The -10 offset shifts the thighs forward,
// giving a range of -50 to 30, and the backward tilt of neck and head offsets the 12 degree lean
// of the spine.
void run(float t, Clip::PoseFrame& f) {
    float s = std::sin(kTau * t), c = std::cos(kTau * t);
    f.euler[idx(B::Hips)] = {0, -8 * s, 0};
    f.euler[idx(B::Spine)] = {12, 6 * s, 0};
    f.euler[idx(B::Chest)] = {2, -4 * s, 0};
    f.euler[idx(B::Neck)] = {-4, 0, 0};
    f.euler[idx(B::Head)] = {-8, 0, 0};
    f.euler[idx(B::LeftUpperLeg)] = {-10 - 40 * s, 0, -2};
    f.euler[idx(B::RightUpperLeg)] = {-10 + 40 * s, 0, 2};
    f.euler[idx(B::LeftLowerLeg)] = {15 + 70 * std::max(0.0f, c), 0, 0};
    f.euler[idx(B::RightLowerLeg)] = {15 + 70 * std::max(0.0f, -c), 0, 0};
    f.euler[idx(B::LeftFoot)] = {-15 * std::max(0.0f, c), 0, 0};
    f.euler[idx(B::RightFoot)] = {-15 * std::max(0.0f, -c), 0, 0};
    f.euler[idx(B::LeftUpperArm)] = {35 * s, 0, -8};
    f.euler[idx(B::RightUpperArm)] = {-35 * s, 0, 8};
    pair(f, B::LeftLowerArm, B::RightLowerArm, -80, 0);
    // The constant 0.03 lowers the whole bob, so the hips move between -0.07 and 0.01 about the
    // rest height.
    f.hips = {0, 0.04f * std::cos(2 * kTau * t) - 0.03f, 0};
}

// The blow lands at half time: arms come down from overhead through 0.5.
void attack(float t, Clip::PoseFrame& f) {
    // The three curves share the keys 0.35 (top of the wind-up) and 0.5 (the blow); move them
    // together or arms, elbows and torso fall out of step. Each begins and ends on the same value,
    // because the clip loops.
    float raise = curve(t, {{0, -40}, {0.35f, -160}, {0.5f, -40}, {0.7f, -35}, {1, -40}});
    float elbow = curve(t, {{0, -30}, {0.35f, -60}, {0.5f, -10}, {1, -30}});
    float lean = curve(t, {{0, 5}, {0.35f, -10}, {0.5f, 20}, {0.75f, 8}, {1, 5}});
    pair(f, B::LeftUpperArm, B::RightUpperArm, raise, 10);
    pair(f, B::LeftLowerArm, B::RightLowerArm, elbow, 0);
    f.euler[idx(B::Spine)] = {lean, 0, 0};
    f.euler[idx(B::Chest)] = {lean * 0.5f, 0, 0};
    f.euler[idx(B::Neck)] = {0, 0, 0};
    // Tilts the head back against the lean: at the blow, spine and chest add 20 + 10 degrees and
    // the head takes off 14.
    f.euler[idx(B::Head)] = {-lean * 0.7f, 0, 0};
}

// Falls: p runs 0..1 as the body goes down; the hips end 0.15 m above the ground.
float fall(float t) { return curve(t, {{0, 0}, {0.75f, 1}, {1, 1}}); }

// Every angle and offset is scaled by p, so the clip starts exactly in the rest pose and stops
// moving when p reaches 1. Tilting the hips by -88 lays the body on its back, and the negative z
// offset carries it backwards.
void death1(float t, Clip::PoseFrame& f) {  // backwards
    float p = fall(t);
    f.euler[idx(B::Hips)] = {-88 * p, 0, 0};
    f.euler[idx(B::Spine)] = {-5 * p, 0, 0};
    f.euler[idx(B::Chest)] = {0, 0, 0};
    f.euler[idx(B::Neck)] = {0, 0, 0};
    f.euler[idx(B::Head)] = {-10 * p, 20 * p, 0};
    pair(f, B::LeftUpperArm, B::RightUpperArm, -20 * p, 70 * p);
    pair(f, B::LeftLowerArm, B::RightLowerArm, -20 * p, 0);
    pair(f, B::LeftUpperLeg, B::RightUpperLeg, -10 * p, 8 * p);
    pair(f, B::LeftLowerLeg, B::RightLowerLeg, 10 * p, 0);
    pair(f, B::LeftFoot, B::RightFoot, 30 * p, 0);
    f.hips = {0, -0.8f * p, -0.3f * p};
}

// The mirror of the backward fall: positive hip tilt and positive z offset. The head bends back by
// 20 and turns by 30 as the body reaches the ground face down.
void death2(float t, Clip::PoseFrame& f) {  // forwards
    float p = fall(t);
    f.euler[idx(B::Hips)] = {85 * p, 0, 0};
    f.euler[idx(B::Spine)] = {5 * p, 0, 0};
    f.euler[idx(B::Chest)] = {0, 0, 0};
    f.euler[idx(B::Neck)] = {0, 0, 0};
    f.euler[idx(B::Head)] = {-20 * p, -30 * p, 0};
    pair(f, B::LeftUpperArm, B::RightUpperArm, -60 * p, 20 * p);
    pair(f, B::LeftLowerArm, B::RightLowerArm, -30 * p, 0);
    pair(f, B::LeftUpperLeg, B::RightUpperLeg, 0, 6 * p);
    pair(f, B::LeftLowerLeg, B::RightLowerLeg, 15 * p, 0);
    pair(f, B::LeftFoot, B::RightFoot, 40 * p, 0);
    f.hips = {0, -0.8f * p, 0.3f * p};
}

// The extra key makes a slow start: just a tenth of the fall is done at t = 0.2 and the rest
// follows by 0.8. Left and right limbs get different angles because the body lies on one side.
void death3(float t, Clip::PoseFrame& f) {  // to the left side
    float p = curve(t, {{0, 0}, {0.2f, 0.1f}, {0.8f, 1}, {1, 1}});
    f.euler[idx(B::Hips)] = {0, 30 * p, 85 * p};
    f.euler[idx(B::Spine)] = {10 * p, 0, 5 * p};
    f.euler[idx(B::Chest)] = {0, 0, 0};
    f.euler[idx(B::Neck)] = {0, 0, 0};
    f.euler[idx(B::Head)] = {10 * p, 0, -15 * p};
    f.euler[idx(B::LeftUpperArm)] = {-40 * p, 0, -20 * p};
    f.euler[idx(B::RightUpperArm)] = {-70 * p, 0, 10 * p};
    pair(f, B::LeftLowerArm, B::RightLowerArm, -40 * p, 0);
    f.euler[idx(B::LeftUpperLeg)] = {-20 * p, 0, 0};
    f.euler[idx(B::RightUpperLeg)] = {-40 * p, 0, 0};
    pair(f, B::LeftLowerLeg, B::RightLowerLeg, 40 * p, 0);
    pair(f, B::LeftFoot, B::RightFoot, 0, 0);
    f.hips = {-0.3f * p, -0.8f * p, 0};
}

// Two overlapping phases: k folds the knees by t = 0.45 and p tips the body over from 0.4 to 0.9.
// The product k * (1 - p) is the kneeling share, which fades as the fall takes over. At t = 0.65,
// k = 1 and p = 0.5, so the knees are at 50 + 10 = 60 degrees and the hips at -0.225 - 0.4 =
// -0.625.
void death4(float t, Clip::PoseFrame& f) {  // knees buckle, then forwards
    float k = curve(t, {{0, 0}, {0.45f, 1}, {1, 1}});
    float p = curve(t, {{0, 0}, {0.4f, 0}, {0.9f, 1}, {1, 1}});
    f.euler[idx(B::Hips)] = {85 * p, 0, 0};
    f.euler[idx(B::Spine)] = {20 * k * (1 - p), 0, 0};
    f.euler[idx(B::Chest)] = {10 * k * (1 - p), 0, 0};
    f.euler[idx(B::Neck)] = {0, 0, 0};
    f.euler[idx(B::Head)] = {20 * k - 40 * p, 0, 0};
    pair(f, B::LeftUpperArm, B::RightUpperArm, -20 * k - 30 * p, 10 * k);
    pair(f, B::LeftLowerArm, B::RightLowerArm, -20 * k, 0);
    pair(f, B::LeftUpperLeg, B::RightUpperLeg, -80 * k * (1 - p), 5 * k);
    pair(f, B::LeftLowerLeg, B::RightLowerLeg, 100 * k * (1 - p) + 20 * p, 0);
    pair(f, B::LeftFoot, B::RightFoot, -20 * k * (1 - p) + 40 * p, 0);
    f.hips = {0, -0.45f * k * (1 - p) - 0.8f * p, 0.25f * p};
}

// Spine and head turns cancel (8 - 4 - 4), so the face stays forward while the torso is twisted.
// The positive z on the left arm is inward, bringing that hand across the body. Legs and hips are
// not written.
void aim(float t, Clip::PoseFrame& f) {
    float s = std::sin(kTau * t);
    f.euler[idx(B::Spine)] = {2, 8, 0};
    f.euler[idx(B::Chest)] = {0.5f * s, 0, 0};
    f.euler[idx(B::Neck)] = {0, -4, 0};
    f.euler[idx(B::Head)] = {0, -4, 0};
    f.euler[idx(B::RightUpperArm)] = {-85, 0, 0};
    f.euler[idx(B::RightLowerArm)] = {-8, 0, 0};
    f.euler[idx(B::LeftUpperArm)] = {-80, 0, 25};
    f.euler[idx(B::LeftLowerArm)] = {-35, 0, 0};
}

// The thigh, knee and foot angles -75, 105 and -28 add up to 2, so the soles stay nearly level;
// change one and the others have to follow. The hip drop of 0.38 must suit the same leg bend.
void crouch(float t, Clip::PoseFrame& f) {
    float s = std::sin(kTau * t);
    f.euler[idx(B::Spine)] = {20 + s, 0, 0};
    f.euler[idx(B::Chest)] = {5, 0, 0};
    f.euler[idx(B::Neck)] = {-5, 0, 0};
    f.euler[idx(B::Head)] = {-15, 0, 0};
    pair(f, B::LeftUpperLeg, B::RightUpperLeg, -75, 5);
    pair(f, B::LeftLowerLeg, B::RightLowerLeg, 105, 0);
    pair(f, B::LeftFoot, B::RightFoot, -28, 0);
    pair(f, B::LeftUpperArm, B::RightUpperArm, -20, 8);
    pair(f, B::LeftLowerArm, B::RightLowerArm, -40, 0);
    f.hips = {0, -0.38f + 0.004f * s, 0};
}

// The left hand goes to the weapon, swaps the magazine and comes back.
void reload(float t, Clip::PoseFrame& f) {
    f.euler[idx(B::Spine)] = {4, 6, 0};
    f.euler[idx(B::Chest)] = {curve(t, {{0, 0}, {0.3f, 6}, {0.7f, 6}, {1, 0}}), 0, 0};
    f.euler[idx(B::Neck)] = {0, 0, 0};
    f.euler[idx(B::Head)] = {curve(t, {{0, 0}, {0.2f, 20}, {0.8f, 20}, {1, 0}}), 0, 0};
    f.euler[idx(B::RightUpperArm)] = {-55, 0, 5};
    f.euler[idx(B::RightLowerArm)] = {-50, 0, 0};
    f.euler[idx(B::LeftUpperArm)] = {curve(t, {{0, -70}, {0.25f, -35}, {0.5f, -25}, {0.75f, -50}, {1, -70}}), 0,
                                     curve(t, {{0, 20}, {0.3f, 35}, {0.7f, 35}, {1, 20}})};
    f.euler[idx(B::LeftLowerArm)] = {curve(t, {{0, -30}, {0.3f, -100}, {0.6f, -90}, {1, -30}}), 0, 0};
}

// Seated: thighs at -85 and knees at 80 leave the shins close to vertical, and the hips drop by
// 0.4. Just the chest moves, by half a degree.
void drive(float t, Clip::PoseFrame& f) {
    float s = std::sin(kTau * t);
    f.euler[idx(B::Spine)] = {5, 0, 0};
    f.euler[idx(B::Chest)] = {0.5f * s, 0, 0};
    f.euler[idx(B::Neck)] = {0, 0, 0};
    f.euler[idx(B::Head)] = {-3, 0, 0};
    pair(f, B::LeftUpperLeg, B::RightUpperLeg, -85, 6);
    pair(f, B::LeftLowerLeg, B::RightLowerLeg, 80, 0);
    pair(f, B::LeftFoot, B::RightFoot, 0, 0);
    pair(f, B::LeftUpperArm, B::RightUpperArm, -55, 5);
    pair(f, B::LeftLowerArm, B::RightLowerArm, -35, 0);
    f.hips = {0, -0.4f, 0};
}

// The legs take turns: the left opens while s is positive, the right while it is negative, and max
// keeps either from crossing inward. The knees bend most, 30 degrees, at t = 0 and 0.5, when both
// legs are together.
void strafe(float t, Clip::PoseFrame& f) {  // a sidestep to the right
    float s = std::sin(kTau * t), c = std::cos(kTau * t);
    f.euler[idx(B::Spine)] = {4, 0, 0};
    f.euler[idx(B::Chest)] = {0, 0, 0};
    f.euler[idx(B::Neck)] = {0, 0, 0};
    f.euler[idx(B::Head)] = {0, 0, 0};
    f.euler[idx(B::LeftUpperLeg)] = {-5, 0, -15 * std::max(0.0f, s)};
    f.euler[idx(B::RightUpperLeg)] = {-5, 0, 15 * std::max(0.0f, -s)};
    pair(f, B::LeftLowerLeg, B::RightLowerLeg, 10 + 20 * std::fabs(c), 0);
    pair(f, B::LeftFoot, B::RightFoot, -5, 0);
    pair(f, B::LeftUpperArm, B::RightUpperArm, -10, 8);
    pair(f, B::LeftLowerArm, B::RightLowerArm, -20, 0);
    f.hips = {0, 0.015f * std::cos(2 * kTau * t), 0};
}

// A tuck that builds by t = 0.3, holds to 0.7 and relaxes to 0.3 of its strength, so the last
// frame is still slightly bent. No height is written here; `movesHips` is false for this clip.
void jump(float t, Clip::PoseFrame& f) {
    float k = curve(t, {{0, 0}, {0.3f, 1}, {0.7f, 1}, {1, 0.3f}});
    f.euler[idx(B::Spine)] = {10 * k, 0, 0};
    f.euler[idx(B::Chest)] = {0, 0, 0};
    f.euler[idx(B::Neck)] = {0, 0, 0};
    f.euler[idx(B::Head)] = {-10 * k, 0, 0};
    pair(f, B::LeftUpperLeg, B::RightUpperLeg, -50 * k, 4);
    pair(f, B::LeftLowerLeg, B::RightLowerLeg, 80 * k, 0);
    pair(f, B::LeftFoot, B::RightFoot, -20 * k, 0);
    pair(f, B::LeftUpperArm, B::RightUpperArm, -40 * k, 20 * k);
    pair(f, B::LeftLowerArm, B::RightLowerArm, -30 * k, 0);
}

// One row of the clip table. `bones` has to match what `pose` writes, zero angles included, and
// `movesHips` is true exactly for the poses that write `f.hips`. Change a pose function and its
// row together.
struct ClipSpec {
    const char* name;
    float length;
    bool loop;
    Vector3 rootVelocity;
    Clip::PoseFunction pose;
    BoneMask bones;
    bool movesHips;
};

// Built on the first call, which C++ makes thread-safe, and const afterwards, so pointers to its
// clips stay valid until the program's statics are destroyed. The transparent comparator allows
// lookup by string_view without building a string.
const std::map<std::string, Clip, std::less<>>& library() {
    static const std::map<std::string, Clip, std::less<>> clips = [] {
        // The table holds the playback facts a pose function cannot express: length, looping and
        // root velocity. Only walk, run and strafe have a root velocity; their poses stay in place
        // and leave travel to it.
        const ClipSpec specs[] = {
            {"idle", 2.4f, true, {}, idle, kLegs | kArms | kTorso, true},
            {"walk", 1.0f, true, {0, 0, 1.4f}, walk, kBody, true},
            {"run", 0.66f, true, {0, 0, 3.5f}, run, kBody, true},
            {"attack", 1.0f, true, {}, attack, kArms | kTorso, false},
            {"death1", 1.3f, false, {}, death1, kBody, true},
            {"death2", 1.3f, false, {}, death2, kBody, true},
            {"death3", 1.4f, false, {}, death3, kBody, true},
            {"death4", 1.8f, false, {}, death4, kBody, true},
            {"aim", 1.0f, true, {}, aim, kArms | kTorso, false},
            {"crouch", 1.6f, true, {}, crouch, kLegs | kArms | kTorso, true},
            {"reload", 2.0f, false, {}, reload, kArms | kTorso, false},
            {"drive", 2.0f, true, {}, drive, kLegs | kArms | kTorso, true},
            {"strafe", 0.8f, true, {1.5f, 0, 0}, strafe, kLegs | kArms | kTorso, true},
            {"jump", 0.8f, false, {}, jump, kLegs | kArms | kTorso, false},
        };
        std::map<std::string, Clip, std::less<>> out;
        for (const ClipSpec& s : specs) {
            Clip c;
            c.name = s.name;
            c.length = s.length;
            c.loop = s.loop;
            c.rootVelocity = s.rootVelocity;
            c.bake(s.pose, s.bones, s.movesHips);
            // emplace keeps the first entry for a name, so a second row with the same name would
            // be dropped silently.
            out.emplace(s.name, std::move(c));
        }
        return out;
    }();
    return clips;
}

}  // namespace

// Exact, case-sensitive match; nullptr for an unknown name. The pointer refers into the shared
// library and is not the caller's to delete.
const Clip* findClip(std::string_view name) {
    auto& lib = library();
    auto it = lib.find(name);
    return it == lib.end() ? nullptr : &it->second;
}

// Copies of the names in the map's alphabetical order, not table order. The controller reader uses
// them to suggest a close match for an unknown clip.
std::vector<std::string> clipNames() {
    std::vector<std::string> out;
    for (auto& [name, clip] : library()) out.push_back(name);
    return out;
}

}  // namespace horde
