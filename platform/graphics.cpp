/*
 * Holds the one framebuffer record, which starts inactive and without pixels.
 */
#include "platform/graphics.h"

GraphicsDevice graphics;
