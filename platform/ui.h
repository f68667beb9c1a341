// The UI platform: canvases, layout rectangles, texts, images, sliders, buttons, focus groups
// for menus without a mouse, the pointer image and immediate-mode labels. Headless it is data; the window draws it (UiSystem gives the
// walk in drawing order and the hit test for clicks).
#pragma once

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/focus_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/immediate.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/texture.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/world_canvas_fit.h"
