/*
 * Paints simple camera pictures and returns them, with their thumbnails, as encoded bytes in
 * memory. samplePictures seeds one generator for the item and hands it to drawing for one view
 * after another, so a picture's colours depend on the views drawn before it. encoded then turns
 * each image into bytes.
 */
#include "tools/samplegen/pictures.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <random>

namespace sample {
namespace {

std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer out(&bytes);
    // The buffer must be open for writing before the image is saved into it.
    out.open(QIODevice::WriteOnly);
    image.save(&out, format, 85);
    return bytes.toStdString();
}

// A camera body with its lens, seen from a side the view number picks, in colours of its own.
QImage drawing(std::mt19937_64& random, int view) {
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Both ends are included: shade(20, 70) is 20 plus a remainder from 0 to 50.
    auto shade = [&](int low, int high) { return low + int(random() % unsigned(high - low + 1)); };
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(shade(150, 230), shade(170, 230), shade(200, 255)));
    sky.setColorAt(1, QColor(shade(40, 90), shade(40, 90), shade(50, 100)));
    p.fillRect(image.rect(), sky);
    const QColor body(shade(20, 70), shade(20, 70), shade(20, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    // The body is centred on x = 400, so the side view spans 270 to 530 and its lens starts at
    // 530.
    const int w = view == 2 ? 260 : 480;
    p.drawRoundedRect(QRect(400 - w / 2, 190, w, 260), 30, 30);
    p.drawRoundedRect(QRect(400 - w / 4, 150, w / 2, 60), 12, 12);
    if (view != 2) {
        for (int ring = 0; ring < 4; ++ring) {
            // Radii run 130, 102, 74, 46; the largest goes first or it would cover the others.
            const int r = 130 - ring * 28;
            p.setBrush(ring % 2 ? QColor(shade(90, 140), shade(90, 140), shade(100, 160)) : body);
            p.drawEllipse(QPoint(400, 320), r, r);
        }
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(QPoint(370, 290), 18, 18);
    } else {
        p.setBrush(QColor(shade(90, 140), shade(90, 140), shade(100, 160)));
        p.drawRect(QRect(400 + w / 2, 250, 160, 140));
    }
    p.setBrush(QColor(shade(180, 240), shade(30, 80), shade(20, 60)));
    p.drawEllipse(QPoint(400 + w / 2 - 50, 220), 16, 16);
    return image;
}

} // namespace

std::vector<SamplePicture> samplePictures(std::int64_t item, std::uint64_t seed) {
    static const char* const Views[] = {"Front", "Back", "Side"};
    // Seeded per item, so its pictures do not depend on which other items get some.
    std::mt19937_64 random(seed * 1000003u + std::uint64_t(item));
    std::vector<SamplePicture> out;
    // Item 12 gets one picture, 13 two and 14 three, which is as many as Views has captions.
    const int count = 1 + int(item % 3);
    for (int view = 0; view < count; ++view) {
        const QImage image = drawing(random, view);
        out.push_back(
            {"item-" + std::to_string(item) + "-" + std::to_string(view + 1) + ".png", Views[view],
             encoded(image, "PNG"),
             encoded(image.scaled(240, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                     "JPEG")});
    }
    return out;
}

} // namespace sample
