#pragma once
// Fitting a label into the room a design leaves for it.
#include "engine/Label.h"

// Sets `label` to font `size`, then shrinks the size just enough for the text to fit `room`
// points of width (no limit when `room` is 0 or less). A null label is left alone.
void fitLabelFontSize(engine::Label* label, float size, float room);
