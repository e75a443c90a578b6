/*
 * Measures the text at full size, then scales the font by room over width: size 20, 200 wide, room
 * 150 gives 15.
 */
#include "app/TextFitting.h"

void fitLabelFontSize(engine::Label* label, float size, float room) {
    if (!label) return;
    if (label->getFontSize() != size) label->setFontSize(size);
    float width = label->getContentSize().width;
    if (room > 0 && width > room) label->setFontSize(size * room / width);
}
