// The image control: an image file named by its text, or a drawing, shown scaled to the size the
// procedure gives the control (the preview's page).
#include "toolkit/windows/controls/site.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace rt::controls {
namespace {

class ImageWidget : public QWidget {
public:
    using QWidget::QWidget;
    QImage image;
    QString file;
    bool drawn = false; // a drawing instead of an image file
    QSizeF natural;     // the drawing's, in pixels at 96 dots per inch
    ImageControl::Drawing drawing;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        if (drawn && drawing) {
            painter.fillRect(event->rect(), Qt::white); // paper, in any colour scheme
            drawing(painter, QSizeF(size()), QRectF(event->rect()));
            return;
        }
        if (drawn) {
            painter.drawText(rect().adjusted(24, 24, -24, -24),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                             QStringLiteral("%1 could not be drawn.").arg(file));
            return;
        }
        if (image.isNull()) {
            // A file that cannot be read says so where its picture would be, at its top: a
            // page is taller than the view.
            if (!file.isEmpty())
                painter.drawText(rect().adjusted(24, 24, -24, -24),
                                 Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                                 QStringLiteral("The image %1 could not be read.").arg(file));
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image);
    }
};

class Image final : public ImageControl {
public:
    Image(const ControlDef& def, ImageWidget* widget, double ux, double uy)
        : ImageControl(def, widget), w_(widget), ux_(ux), uy_(uy) {}
    void setText(const std::string& text) override {
        w_->drawn = false;
        w_->drawing = {};
        w_->file = qs(text);
        w_->image = text.empty() ? QImage() : QImage(w_->file);
        w_->update();
    }
    std::string text() const override { return w_->file.toStdString(); }
    void showValue(const std::string& value) override { setText(value); }
    void setDrawing(std::string name, QSizeF natural, Drawing draw) override {
        w_->image = QImage();
        w_->file = qs(name);
        w_->drawn = true;
        w_->natural = natural;
        w_->drawing = std::move(draw);
        w_->update();
    }
    Rect naturalSize() const override {
        if (w_->drawn)
            return w_->natural.isEmpty() ? Rect{}
                                         : Rect{0, 0, int(std::lround(w_->natural.width() / ux_)),
                                                int(std::lround(w_->natural.height() / uy_))};
        if (w_->image.isNull())
            return {};
        return Rect{0, 0, int(std::lround(w_->image.width() / ux_)),
                    int(std::lround(w_->image.height() / uy_))};
    }

private:
    ImageWidget* w_;
    double ux_, uy_;
};

} // namespace

std::unique_ptr<Control> makeImage(const ControlDef& def, Site& site) {
    auto* widget = new ImageWidget(site.parent);
    auto image = std::make_unique<Image>(def, widget, site.ux, site.uy);
    if (!def.text.empty())
        image->setText(def.text);
    return image;
}

} // namespace rt::controls
