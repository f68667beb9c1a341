/*
 * Reads a rig document into a list of bones and derives the per-bone data that animators share.
 * Each entry is checked against those already read, for repeated bones, parent order and sibling
 * names, and is then appended and entered in `index`. The rest data is computed after the last
 * entry, because it walks the finished parent chains.
 */
#include "platform/animation/rig_document.h"

#include "platform/animation/document_reader.h"
#include "platform/engine/json_file.h"

namespace horde {

Quaternion RigDocument::restRotationInRig(HumanBodyBones b) const {
    const RigBone* rb = find(b);
    Quaternion q;
    // Walks from the bone up to its root, putting each parent's rotation on the left: for a chest
    // under spine under hips the result is hips * spine * chest. A bone the rig lacks starts at -1
    // and skips the loop.
    for (int i = rb ? index[static_cast<int>(b)] : -1; i >= 0; i = bones[i].parent) q = bones[i].rotation * q;
    return q;
}

std::shared_ptr<const RigDocument> ParseRigDocument(std::string_view json, std::string_view sourceName,
                                                    std::string& error) {
    return parseDocument<RigDocument>(
        json, sourceName, error, [](DocumentReader& r, RigDocument& rig, const Value& doc) {
            // 0 is a valid position, so unused entries must start at -1 for the duplicate and
            // parent checks below.
            rig.index.fill(-1);
            if (!r.expectMembers(doc, {"bones"})) return false;
            const Value* bones = doc.find("bones");
            DocumentReader::Scope s(r, "bones");
            if (!bones || !bones->isArray() || bones->size() == 0) return r.fail("expected an array of bones");
            for (size_t i = 0; i < bones->size(); ++i) {
                DocumentReader::Scope e(r, std::to_string(i));
                const Value& v = (*bones)[i];
                if (!r.expectMembers(v, {"bone", "name", "parent", "position", "rotation"})) return false;
                RigBone b;
                {
                    DocumentReader::Scope m(r, "bone");
                    const Value* bone = v.find("bone");
                    if (!bone) return r.fail("missing: the humanoid bone this entry plays");
                    if (!r.boneName(*bone, b.bone)) return false;
                    if (rig.index[static_cast<int>(b.bone)] >= 0)
                        return r.fail("bone " + std::string(humanBoneName(b.bone)) + " is listed twice");
                }
                b.name = std::string(humanBoneName(b.bone));
                if (v.find("name")) {
                    if (!r.requiredName(v, "name", b.name)) return false;
                    if (b.name.find('/') != std::string::npos) {
                        DocumentReader::Scope m(r, "name");
                        return r.fail("a bone's object name cannot contain '/'");
                    }
                }
                if (const Value* p = v.find("parent"); p && !p->isNull()) {
                    DocumentReader::Scope m(r, "parent");
                    HumanBodyBones parent;
                    if (!r.boneName(*p, parent)) return false;
                    // Finds only entries already read, and this bone's own index is set later, so
                    // a bone cannot be its own parent and no cycle can form.
                    b.parent = rig.index[static_cast<int>(parent)];
                    if (b.parent < 0) return r.fail("the parent must be listed before its children");
                }
                if (const Value* p = v.find("position")) {
                    DocumentReader::Scope m(r, "position");
                    if (!r.vector3(*p, b.position)) return false;
                }
                if (const Value* p = v.find("rotation")) {
                    DocumentReader::Scope m(r, "rotation");
                    Vector3 euler;
                    if (!r.vector3(*p, euler)) return false;
                    b.rotation = Quaternion::Euler(euler);
                }
                // HumanoidRig::build() looks up existing children by name, so equal names under
                // one parent would put two bones on the same object.
                for (auto& other : rig.bones)
                    if (other.parent == b.parent && other.name == b.name)
                        return r.fail("two bones under one parent are both named " + b.name);
                // The size before push_back is the position the bone is about to take.
                rig.index[static_cast<int>(b.bone)] = static_cast<int>(rig.bones.size());
                rig.bones.push_back(std::move(b));
            }
            for (int i = 0; i < kHumanBoneCount; ++i) {
                auto bone = static_cast<HumanBodyBones>(i);
                const RigBone* rb = rig.find(bone);
                rig.rest[i] = rb ? rb->rotation : Quaternion::identity();
                // Undoing the bone's rest rotation brings the rig's forward direction into the
                // bone's own space.
                rig.lookAxis[i] = rig.restRotationInRig(bone).inverse() * Vector3::forward();
                // Bones absent from the document were given an identity rest above, so they join
                // this set too.
                if (rig.rest[i] == Quaternion::identity()) rig.identityRest |= BoneMask(1) << i;
                if (rb && bone == HumanBodyBones::Hips) rig.hipsRest = rb->position;
            }
            return true;
        });
}

}  // namespace horde
