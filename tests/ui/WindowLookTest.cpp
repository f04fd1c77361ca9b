/*
 * Checks that ImageForScale returns a double-size twin with device pixel ratio 2 for scales above
 * 1, so it draws at its base size. Scale 1.5 also gets the 2x twin, and a picture without a twin
 * comes back as it is, with ratio 1.
 */
#include "ui/WindowLook.h"

#include <gtest/gtest.h>

TEST(WindowLook, PicturesForAScaledScreenAreTheSharpTwinsDrawnAtTheSameSize)
{
    const struct {
        const char* path;
        qreal scale;
        QSize pixels;
        qreal ratio;
    } cases[] = {
        {":/icons/online.png", 1, {6, 6}, 1},
        {":/icons/online.png", 2, {12, 12}, 2},
        {":/icons/phone.png", 1.5, {32, 32}, 2},
        {":/icons/gear.png", 2, {32, 32}, 2},
        {":/icons/tray.png", 2, {16, 16}, 1}, // no twin: the picture as it is
    };
    for (const auto& c : cases) {
        const QImage image = ImageForScale(c.path, c.scale);
        EXPECT_EQ(image.size(), c.pixels) << c.path << " " << c.scale;
        EXPECT_EQ(image.devicePixelRatio(), c.ratio) << c.path << " " << c.scale;
    }
}
