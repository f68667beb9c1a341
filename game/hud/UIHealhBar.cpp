/*
 * Moves a bar's fill toward a health component's share of its maximum and colours it on the way.
 * Start picks the health source and remembers the first fill; Update steps the fill, writes the
 * text and compares the fill with the remembered one to tell healing from loss.
 */
#include "game/hud/UIHealhBar.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/kit.h"
#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(UIHealhBar, Component) {
    t.field("HealthComponent", &UIHealhBar::HealthComponent);
    t.field("IsPlayerHealthBar", &UIHealhBar::IsPlayerHealthBar);
    t.field("HealthBarImage", &UIHealhBar::HealthBarImage);
    t.field("Speed", &UIHealhBar::Speed);
    t.field("HealthPointsText", &UIHealhBar::HealthPointsText);
    t.field("EmptyHPColor", &UIHealhBar::EmptyHPColor);
    t.field("FullHPColor", &UIHealhBar::FullHPColor);
    t.field("HPHealingColor", &UIHealhBar::HPHealingColor);
    t.field("HPLossColor", &UIHealhBar::HPLossColor);
    t.field("ChangeHPTextColorToo", &UIHealhBar::ChangeHPTextColorToo);
    t.field("oldFillAmount", &UIHealhBar::oldFillAmount);
}

namespace {
// A whole number of at least three digits, rounded half away from zero: 85 -> "085", 7.6 -> "008".
std::string threeDigits(float v) {
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    const double r = std::round(static_cast<double>(v));
    char buf[64];
    // The sign is written apart because the width of three would count it: -7 gives "-007", where
    // the format alone would give "-07". A value rounded to minus zero is not below 0 and gives
    // "000".
    std::snprintf(buf, sizeof buf, "%s%03.0f", r < 0 ? "-" : "", std::fabs(r));
    return buf;
}

// The shortest decimal that reads back as the same value: 100 -> "100", 99.5 -> "99.5".
std::string plainNumber(float v) {
    char buf[64];
    // to_chars writes no terminating zero, so the string is built from the range it returns.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
}  // namespace

void UIHealhBar::Start() {
    if (IsPlayerHealthBar) {
        GameObject* player = World::current().FindWithTag("Player");
        // For the player's bar the lookup replaces whatever was set in HealthComponent, even with
        // null when no player is found.
        HealthComponent = player ? player->GetComponent<QorHealth>() : nullptr;
    }
    // Without a bar the frame does nothing, so there is nothing to remember.
    if (Image* image = HealthBarImage.get()) oldFillAmount = image->fillAmount;
}

void UIHealhBar::Update() {
    const QorHealth* health = HealthComponent.get();
    Image* bar = HealthBarImage.get();
    if (!health || !bar) return;

    // A health without a maximum shows an empty bar.
    const float target = health->MaxHealth > 0 ? health->Health / health->MaxHealth : 0.0f;
    const float dt = Time::deltaTime();
    // Speed is in fractions of the bar per second: at Speed 1, a drop from 100 to 50 of 100 takes
    // half a second. The clamp covers health above the maximum or below zero.
    bar->fillAmount = Mathf::Clamp01(Mathf::MoveTowards(bar->fillAmount, target, Speed * dt));
    bar->color = Color::Lerp(EmptyHPColor, FullHPColor, bar->fillAmount);

    if (Text* text = HealthPointsText.get()) {
        text->setText(threeDigits(health->Health) + "/" + plainNumber(health->MaxHealth));
        // Mixed from the gradient colour before the healing or loss colour goes on below, so the
        // text does not flash with the bar.
        if (ChangeHPTextColorToo) text->color = Color::Lerp(bar->color, Color::white(), 0.6f);
    }
    // A fill at rest keeps the gradient colour; only a fill that moved in this frame goes on to
    // the healing or loss colour.
    if (bar->fillAmount == oldFillAmount) return;
    bar->color = oldFillAmount < bar->fillAmount ? HPHealingColor : HPLossColor;
    oldFillAmount = bar->fillAmount;
}

}  // namespace horde
