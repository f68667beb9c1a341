/*
 * Turns tagged box colliders into a list of standing places once, then answers each soldier's
 * request by filtering that list. Spots keep the positions found at build time, so cover that
 * moves or appears later is not followed. A query before Start builds the list on demand, and
 * Start builds it anew.
 */
#include "platform/soldier_ai/CoverLookup.h"

#include <cmath>

#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/soldier_ai/StateController.h"
#include "platform/soldier_ai/soldier_system.h"

namespace horde {

HORDE_REGISTER(CoverLookup, Component) {
    t.field("coverTag", &CoverLookup::coverTag);
    t.field("spotOffset", &CoverLookup::spotOffset);
    t.field("spotSpacing", &CoverLookup::spotSpacing);
    t.field("searchRadius", &CoverLookup::searchRadius);
    t.field("minTargetDistance", &CoverLookup::minTargetDistance);
    t.field("hideAngle", &CoverLookup::hideAngle);
    t.field("avoidTakenSpots", &CoverLookup::avoidTakenSpots);
    t.note("The scene's cover spots, round the box colliders of objects tagged coverTag.");
}

void CoverLookup::Start() { Build(); }

const std::vector<CoverLookup::Spot>& CoverLookup::spots() {
    if (!built_) Build();
    return spots_;
}

void CoverLookup::Build() {
    built_ = true;
    spots_.clear();
    // The floor keeps a zero or tiny spacing from dividing by zero or flooding the list.
    float spacing = std::fmax(spotSpacing, 0.25f);
    for (GameObject* o : World::current().FindGameObjectsWithTag(coverTag)) {
        auto* box = o->GetComponent<BoxCollider>();
        if (!box) continue;
        Transform& t = o->transform();
        Vector3 half = box->size * 0.5f;
        Vector3 scale = t.lossyScale();
        // The four upright faces in the box's own frame: +x, -x, +z, -z.
        for (int face = 0; face < 4; ++face) {
            int axis = face < 2 ? 0 : 2, along = face < 2 ? 2 : 0;
            float sign = face % 2 == 0 ? 1.0f : -1.0f;
            // The length is in world metres, hence the scale, made absolute for mirrored objects.
            // The local offsets below stay unscaled because TransformPoint applies the scale.
            float length = 2 * half[along] * std::fabs(scale[along]);
            int count = std::max(1, static_cast<int>(std::floor(length / spacing)));
            Vector3 outward = Vector3::zero();
            outward[axis] = sign;
            outward = t.TransformDirection(outward).normalized();
            for (int i = 0; i < count; ++i) {
                Vector3 local = box->center;
                local[axis] += sign * half[axis];
                // Centres each spot in an equal share of the face. A 5 metre face at spacing 1.6
                // gets 3 spots, at about -1.67, 0 and 1.67; a single spot sits in the middle.
                local[along] += (count == 1 ? 0.0f : -half[along] + 2 * half[along] * (i + 0.5f) / count);
                // Starts from the bottom of the box, so that the mesh search begins near the
                // ground.
                local.y = box->center.y - half.y;
                Vector3 p = t.TransformPoint(local) + outward * spotOffset;
                NavMeshHit hit;
                if (!NavMesh::SamplePosition(p, hit, 0.75f)) continue;
                // A spot pressed against other cover or off the mesh's open ground is no use.
                if ((Vector3(hit.position.x, 0, hit.position.z) - Vector3(p.x, 0, p.z)).magnitude() > 0.3f) continue;
                spots_.push_back({hit.position, outward, static_cast<int>(o->instanceId())});
            }
        }
    }
}

// Keeps the nearest spot that passes every test, by straight-line distance and not by path length.
// On a tie the earlier spot stays. The test against other soldiers runs last, only for spots that
// would win.
std::pair<int, Vector3> CoverLookup::GetBestCoverSpot(const StateController& c) {
    const std::vector<Spot>& all = spots();
    auto* system = World::current().system<SoldierAISystem>();
    Vector3 me = c.position(), target = c.personalTarget;
    float cosHide = std::cos(hideAngle * Mathf::Deg2Rad);
    float best = Mathf::Infinity;
    std::pair<int, Vector3> out{-1, kNoCoverSpot};
    for (const Spot& s : all) {
        float d2 = (s.position - me).sqrMagnitude();
        if (d2 > searchRadius * searchRadius || d2 >= best) continue;
        Vector3 toTarget = target - s.position;
        toTarget.y = 0;
        float dist = toTarget.magnitude();
        // Distance to the target is measured flat. A positive minimum also keeps dist from being
        // zero in the division below.
        if (dist < minTargetDistance) continue;
        // The cover must lie between the spot and the target.
        if (Vector3::Dot(toTarget / dist, s.outward * -1.0f) < cosHide) continue;
        if (avoidTakenSpots && system && system->nearSpot(s.position, c.nearRadius, c.slot())) continue;
        best = d2;
        out = {s.coverId, s.position};
    }
    return out;
}

void CoverLookup::dumpExtra(Value& out) const { out.set("spots", static_cast<int64_t>(spots_.size())); }

}  // namespace horde
