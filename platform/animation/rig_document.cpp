#include "platform/animation/rig_document.h"

#include "platform/animation/document_reader.h"
#include "platform/engine/json_file.h"

namespace horde {

Quaternion RigDocument::restRotationInRig(HumanBodyBones b) const {
    const RigBone* rb = find(b);
    Quaternion q;
    for (int i = rb ? index[static_cast<int>(b)] : -1; i >= 0; i = bones[i].parent) q = bones[i].rotation * q;
    return q;
}

std::shared_ptr<const RigDocument> ParseRigDocument(std::string_view json, std::string_view sourceName,
                                                    std::string& error) {
    Value doc;
    std::string parseError;
    if (!parseJson(json, doc, parseError)) {
        error = std::string(sourceName) + ": " + parseError;
        return nullptr;
    }
    auto rig = std::make_shared<RigDocument>();
    rig->source = std::string(sourceName);
    rig->index.fill(-1);
    DocumentReader r(rig->source);
    auto failed = [&] {
        error = r.error();
        return nullptr;
    };
    if (!r.expectMembers(doc, {"bones"})) return failed();
    const Value* bones = doc.find("bones");
    DocumentReader::Scope s(r, "bones");
    if (!bones || !bones->isArray() || bones->size() == 0) return r.fail("expected an array of bones"), failed();
    for (size_t i = 0; i < bones->size(); ++i) {
        DocumentReader::Scope e(r, std::to_string(i));
        const Value& v = (*bones)[i];
        if (!r.expectMembers(v, {"bone", "name", "parent", "position", "rotation"})) return failed();
        RigBone b;
        {
            DocumentReader::Scope m(r, "bone");
            const Value* bone = v.find("bone");
            if (!bone) return r.fail("missing: the humanoid bone this entry plays"), failed();
            if (!r.boneName(*bone, b.bone)) return failed();
            if (rig->index[static_cast<int>(b.bone)] >= 0)
                return r.fail("bone " + std::string(humanBoneName(b.bone)) + " is listed twice"), failed();
        }
        b.name = std::string(humanBoneName(b.bone));
        if (v.find("name")) {
            if (!r.requiredName(v, "name", b.name)) return failed();
            if (b.name.find('/') != std::string::npos) {
                DocumentReader::Scope m(r, "name");
                return r.fail("a bone's object name cannot contain '/'"), failed();
            }
        }
        if (const Value* p = v.find("parent"); p && !p->isNull()) {
            DocumentReader::Scope m(r, "parent");
            HumanBodyBones parent;
            if (!r.boneName(*p, parent)) return failed();
            b.parent = rig->index[static_cast<int>(parent)];
            if (b.parent < 0) return r.fail("the parent must be listed before its children"), failed();
        }
        if (const Value* p = v.find("position")) {
            DocumentReader::Scope m(r, "position");
            if (!r.vector3(*p, b.position)) return failed();
        }
        if (const Value* p = v.find("rotation")) {
            DocumentReader::Scope m(r, "rotation");
            Vector3 euler;
            if (!r.vector3(*p, euler)) return failed();
            b.rotation = Quaternion::Euler(euler);
        }
        for (auto& other : rig->bones)
            if (other.parent == b.parent && other.name == b.name)
                return r.fail("two bones under one parent are both named " + b.name), failed();
        rig->index[static_cast<int>(b.bone)] = static_cast<int>(rig->bones.size());
        rig->bones.push_back(std::move(b));
    }
    for (int i = 0; i < kHumanBoneCount; ++i) {
        auto bone = static_cast<HumanBodyBones>(i);
        const RigBone* rb = rig->find(bone);
        rig->rest[i] = rb ? rb->rotation : Quaternion::identity();
        rig->lookAxis[i] = rig->restRotationInRig(bone).inverse() * Vector3::forward();
        if (rig->rest[i] == Quaternion::identity()) rig->identityRest |= BoneMask(1) << i;
        if (rb && bone == HumanBodyBones::Hips) rig->hipsRest = rb->position;
    }
    return rig;
}

}  // namespace horde
