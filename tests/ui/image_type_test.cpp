// A component entry's keys `type` and `enabled` are never field names: an Image's own type is
// the field `imageType` in documents, dumps and `set` events, and a registration whose field
// would collide with a key or with another field is refused.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/input_script.h"
#include "platform/ui.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {
// Holds the reserved keys from two sides: one test takes a real Image through document, dump and
// `set` event, the other offers a TypeBuilder names it must throw on. Probe only lends its int
// members to those registrations.
struct Probe : Component {
    int type = 0, enabled = 0, color = 0, fine = 0;
};

// Returns the first Image entry in object order, or nullptr. The pointer leads into `dump`, so the
// caller has to keep the dump in a variable for as long as it reads the entry.
const Value* imageEntry(const Value& dump) {
    for (const Value& o : dump.find("objects")->asArray())
        for (const Value& c : o.find("components")->asArray())
            if (c.find("type")->asString() == "Image") return &c;
    return nullptr;
}
}  // namespace

TEST(ComponentKeys, AnImagesTypeIsItsFieldImageTypeInDocumentsDumpsAndSetEvents) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [{"name": "Bar", "components": [{"type": "RectTransform"},
      {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.3}]}]})"))
        << f.lastError();
    Image* bar = f.find("/Bar")->GetComponent<Image>();
    EXPECT_EQ(bar->imageType, ImageType::Filled);
    const Value dump = f.world().dump();
    const Value* entry = imageEntry(dump);
    ASSERT_TRUE(entry) << "the dumped entry is still named Image";
    EXPECT_EQ(entry->find("imageType")->asString(), "Filled");

    InputEvent set{InputEvent::Kind::Set};
    set.name = "/Bar";
    set.component = "Image";
    set.member = "imageType";
    set.value = Value("Sliced");
    applyInputEvent(f.world(), set);
    EXPECT_EQ(bar->imageType, ImageType::Sliced);

    // Here the fill kind is given under a second `type` key, and the load has to fail as a whole.
    EXPECT_FALSE(
        f.loadSceneText(R"({"objects": [{"name": "Old", "components": [{"type": "Image", "type": "Filled"}]}]})"));
}

TEST(ComponentKeys, ARegistrationWhoseFieldCollidesIsRefused) {
    TypeInfo info;
    info.name = "Probe";
    // In C++ Probe derives from Component alone; naming Graphic as the base is what makes `color`
    // a clash.
    info.base = &Graphic::staticType();
    info.isComponent = true;
    TypeBuilder<Probe> t(info);
    EXPECT_THROW(t.field("type", &Probe::type), std::logic_error);
    EXPECT_THROW(t.field("enabled", &Probe::enabled), std::logic_error);
    EXPECT_THROW(t.field("color", &Probe::color), std::logic_error) << "a field of the base type";
    // This first `fine` has to be accepted, or the two refusals of `fine` below would prove
    // nothing.
    t.field("fine", &Probe::fine);
    EXPECT_THROW(t.field("fine", &Probe::fine), std::logic_error) << "registered twice";
    EXPECT_THROW(t.state("type", [](const Probe&) { return 0; }), std::logic_error) << "run-time state alike";
    EXPECT_THROW(t.state("fine", [](const Probe&) { return 0; }), std::logic_error);
}
