// The program's own pictures: each one is there, is valid SVG and draws something visible.
#include "assets/art.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

// Both aspect bounds are inclusive: 1.0 and 1.0 demand an exactly square view box, while 3.0 and
// 5.5 leave a wide picture some room.
struct Picture {
    const char* path;
    double minAspect; // width / height of the view box
    double maxAspect;
};

const Picture pictures[] = {
    {":/icons/camera.svg", 1.0, 1.0},     {":/icons/vendor.svg", 1.0, 1.0},
    {":/icons/xref.svg", 1.0, 1.0},       {":/icons/about.svg", 1.0, 1.0},
    {":/icons/help.svg", 1.0, 1.0},       {":/icons/exitsign.svg", 1.0, 1.0},
    {":/pictures/qxlogo1.svg", 3.0, 5.5}, {":/pictures/qxlogo2.svg", 1.0, 1.0},
    {":/pictures/qxlogo3.svg", 1.0, 1.0}, {":/pictures/qxlogo4.svg", 1.0, 1.0},
    {":/pictures/qxlogo5.svg", 1.0, 1.0},
};

// The width follows from the view box: a box of 400 by 100 at height 32 gives an image of 128 by
// 32. The box height must not be zero.
QImage render(QSvgRenderer& renderer, int height) {
    const QSizeF box = renderer.viewBoxF().size();
    QImage image(qRound(height * box.width() / box.height()), height,
                 QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with undefined pixels, so without this fill leftover memory
    // could count as drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

} // namespace

TEST(Art, EveryPictureLoadsAndDrawsSomething) {
    brindle::initArt();
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.path);
        ASSERT_TRUE(QFile::exists(picture.path));
        QSvgRenderer renderer{QString(picture.path)};
        ASSERT_TRUE(renderer.isValid());
        const QSizeF box = renderer.viewBoxF().size();
        ASSERT_GT(box.height(), 0);
        const double aspect = box.width() / box.height();
        EXPECT_GE(aspect, picture.minAspect);
        EXPECT_LE(aspect, picture.maxAspect);

        const QImage image = render(renderer, 32);
        int painted = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Faint edge pixels from antialiasing are left out, so they add neither to the
                // painted area nor to the set of colours.
                if (qAlpha(pixel) > 128) {
                    ++painted;
                    colours.insert(pixel);
                }
            }
        }
        // For a square picture the area is 32 * 32 = 1024; the integer division gives 102, so at
        // least 103 pixels must be painted.
        const int area = image.width() * image.height();
        EXPECT_GT(painted, area / 10) << "almost nothing is drawn";
        EXPECT_GE(colours.size(), 2) << "a single flat colour";
    }
}

namespace {

// Pure red (255, 0, 0) passes; an orange such as (255, 165, 0) fails on its green part.
bool reddish(const QColor& c) {
    return c.red() > 180 && c.green() < 70 && c.blue() < 70;
}
bool bluish(const QColor& c) {
    return c.blue() > 160 && c.red() < 60 && c.green() < 120;
}

// Share of the picture's pixels, rendered 64 high, that are opaque and of the given colour.
double colourShare(const char* path, bool (*colour)(const QColor&)) {
    QSvgRenderer renderer{QString(path)};
    const QImage image = render(renderer, 64);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && colour(c))
                ++count;
        }
    }
    // Transparent pixels stay in the divisor: of 64 * 64 = 4096 pixels, a share above 0.05 takes
    // at least 205 matching ones.
    return double(count) / (image.width() * image.height());
}

} // namespace

TEST(Art, ColoursNamedForTheIconsAreThere) {
    brindle::initArt();
    EXPECT_GT(colourShare(":/icons/exitsign.svg", reddish), 0.05) << "EXIT in red letters";
    EXPECT_GT(colourShare(":/icons/xref.svg", reddish), 0.05) << "one arrow red";
    EXPECT_GT(colourShare(":/icons/xref.svg", bluish), 0.05) << "one arrow blue";
}
