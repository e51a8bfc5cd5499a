// The thumbnail strip: small pictures with captions in one row that scrolls across. A thumbnail
// is fetched and decoded only when its place first comes into view, so opening a window costs
// the same with many pictures as with none. Files dropped anywhere on the strip's window come to
// the strip, whichever control is under the pointer.
#include "toolkit/windows/controls/site.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace rt::controls {
namespace {

// Local files only: a link from a browser is no file to keep.
QStringList localFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile());
    return files;
}

class StripWidget : public QListWidget {
public:
    explicit StripWidget(QWidget* parent) : QListWidget(parent) {
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setWrapping(false);
        setMovement(QListView::Static);
        setResizeMode(QListView::Adjust);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setUniformItemSizes(true);
        setTextElideMode(Qt::ElideRight);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setDragDropMode(QAbstractItemView::NoDragDrop);
        connect(this, &QListWidget::currentRowChanged, this, [this](int) {
            if (!quiet_)
                raise(EventKind::NewSelection, 0);
        });
        connect(this, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem*) { raise(EventKind::Accepted, ThumbnailStrip::Opened); });
    }

    std::function<void(EventKind, int)> raise;
    ThumbnailStrip::Loader loader;
    std::vector<bool> fetched;
    int drawn = 0;
    bool quiet_ = false;
    QStringList dropped;

protected:
    // The window paints first with blank places; the thumbnails in view are fetched right after,
    // so that they never hold up the window's first showing.
    void paintEvent(QPaintEvent* event) override {
        QListWidget::paintEvent(event);
        if (!fetchPending_ && std::find(fetched.begin(), fetched.end(), false) != fetched.end()) {
            fetchPending_ = true;
            QTimer::singleShot(0, this, [this] {
                fetchPending_ = false;
                fetchVisible();
            });
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            currentRow() >= 0) {
            raise(EventKind::Accepted, ThumbnailStrip::Opened);
            return;
        }
        QListWidget::keyPressEvent(event);
    }
    void showEvent(QShowEvent* event) override {
        QListWidget::showEvent(event);
        if (!catching_)
            catchDrops();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (localFiles(drag->mimeData()).isEmpty() || !isEnabled())
                return QListWidget::eventFilter(watched, event);
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = localFiles(drop->mimeData());
            if (files.isEmpty() || !isEnabled())
                return QListWidget::eventFilter(watched, event);
            drop->acceptProposedAction();
            dropped += files;
            raise(EventKind::Accepted, ThumbnailStrip::FilesDropped);
            return true;
        }
        default:
            return QListWidget::eventFilter(watched, event);
        }
    }

private:
    // The window's client and every control on it: a drop over an entry is no text to insert.
    void catchDrops() {
        catching_ = true;
        QWidget* client = parentWidget();
        client->setAcceptDrops(true);
        client->installEventFilter(this);
        for (QWidget* child : client->findChildren<QWidget*>())
            if (child != this && child != viewport())
                child->installEventFilter(this);
        viewport()->installEventFilter(this);
        viewport()->setAcceptDrops(true);
    }

    void fetchVisible() {
        const QRect shown = viewport()->rect();
        bool any = false;
        for (int row = 0; row < count(); ++row) {
            if (fetched[std::size_t(row)] || !visualItemRect(item(row)).intersects(shown))
                continue;
            fetched[std::size_t(row)] = true;
            ++drawn;
            any = true;
            const std::string bytes = loader ? loader(row) : std::string();
            QByteArray encoded = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
            QBuffer in(&encoded);
            in.open(QIODevice::ReadOnly);
            QImageReader reader(&in);
            // Decoded straight to the size it is drawn at (a JPEG decodes the faster for it).
            const qreal ratio = devicePixelRatioF();
            const QSize size = reader.size();
            if (size.isValid())
                reader.setScaledSize(size.scaled(iconSize() * ratio, Qt::KeepAspectRatio));
            const QImage image = reader.read();
            if (image.isNull())
                continue;
            QPixmap pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(ratio);
            // Highlighted, it shows as it is: the caption says which is highlighted.
            QIcon icon(pixmap);
            icon.addPixmap(pixmap, QIcon::Selected);
            item(row)->setIcon(icon);
        }
        if (any)
            viewport()->update();
    }

    bool catching_ = false;
    bool fetchPending_ = false;
};

class Strip final : public ThumbnailStrip {
public:
    Strip(const ControlDef& def, StripWidget* widget) : ThumbnailStrip(def, widget), w_(widget) {}

    void setItems(std::vector<std::string> captions, Loader loader) override {
        w_->quiet_ = true;
        w_->clear();
        w_->fetched.assign(captions.size(), false);
        w_->loader = std::move(loader);
        // A blank page until its thumbnail is drawn.
        QPixmap blank(w_->iconSize());
        blank.fill(Qt::transparent);
        for (const std::string& caption : captions) {
            auto* item = new QListWidgetItem(QIcon(blank), qs(caption), w_);
            item->setToolTip(qs(caption));
        }
        w_->quiet_ = false;
        w_->viewport()->update();
    }
    int count() const override { return w_->count(); }
    std::string caption(int index) const override {
        const QListWidgetItem* item = w_->item(index);
        return item ? item->text().toStdString() : std::string();
    }
    int current() const override { return w_->currentRow(); }
    void setCurrent(int index) override {
        w_->quiet_ = true;
        w_->setCurrentRow(index);
        w_->quiet_ = false;
    }
    int thumbnailsDrawn() const override { return w_->drawn; }
    std::vector<std::string> takeDroppedFiles() override {
        std::vector<std::string> files;
        for (const QString& file : w_->dropped)
            files.push_back(file.toStdString());
        w_->dropped.clear();
        return files;
    }

private:
    StripWidget* w_;
};

} // namespace

std::unique_ptr<Control> makeThumbnails(const ControlDef& def, Site& site) {
    auto* widget = new StripWidget(site.parent);
    widget->raise = site.raise;
    // A thumbnail as high as the strip leaves above its caption line and the frame.
    const int line = QFontMetrics(site.font).height();
    const int side = std::max(16, site.py(def.place.h) - line - 14);
    widget->setIconSize(QSize(side * 4 / 3, side));
    widget->setGridSize(QSize(side * 4 / 3 + 12, side + line + 8));
    widget->setSpacing(2);
    return std::make_unique<Strip>(def, widget);
}

} // namespace rt::controls
