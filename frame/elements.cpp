/*
 * Follows the first-child chain of an element tree to a numbered position and changes image flag
 * bits there; a position past the end changes nothing.
 */
#include "elements.h"

ElementHeader* elementAt(ElementHeader* root, uint32_t position)
{
    ElementHeader* element = root;
    // Position 0 skips the loop and returns root, even when null.
    for (uint32_t step = 0; element != nullptr && step < position; ++step) {
        element = element->children != nullptr ? element->children[0] : nullptr;
    }
    return element;
}

void setImageFlagsAt(ElementHeader* root, uint32_t position, uint32_t mask)
{
    if (ElementHeader* element = elementAt(root, position)) {
        element->imageFlags |= mask;
    }
}

void clearImageFlagsAt(ElementHeader* root, uint32_t position, uint32_t mask)
{
    if (ElementHeader* element = elementAt(root, position)) {
        element->imageFlags &= ~mask;
    }
}
