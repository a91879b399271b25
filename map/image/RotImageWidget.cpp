/*
 * Shows a TRotImage's bitmap in a Qt widget. The widget sizes the image to itself when it is
 * built, when the image changes and on every resize, and paints the bitmap straight from its
 * bytes. A render happens only through RenderIfNeeded.
 */
#include "map/image/RotImageWidget.h"

#include <QImage>
#include <QPainter>
#include <QResizeEvent>

TRotImageWidget::TRotImageWidget(QWidget* parent, std::shared_ptr<TRotImage> image) : QWidget(parent) {
    // paintEvent covers every pixel, either with the bitmap or with the window colour, so Qt need
    // not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetImage(image ? std::move(image) : std::make_shared<TRotImage>());
}

void TRotImageWidget::SetImage(std::shared_ptr<TRotImage> image) {
    image_ = std::move(image);
    image_->SetSize(width(), height());
    update();
}

// Returns false without rendering when the view is still valid; otherwise it schedules a repaint
// and reports whether Render left the view valid.
bool TRotImageWidget::RenderIfNeeded() {
    if (image_->Valid) return false;
    image_->Render();
    update();
    return image_->Valid;
}

void TRotImageWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    image_->SetSize(event->size().width(), event->size().height());
}

void TRotImageWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const TBitmap24& b = image_->Bitmap();
    if (b.width <= 0 || b.height <= 0 || image_->Levels().size() < 2) { // no map loaded yet
        painter.fillRect(rect(), palette().window());
        return;
    }
    // The bitmap's rows are already four-byte aligned: shown without a copy.
    const QImage view(b.bytes.data(), b.width, b.height, b.stride, QImage::Format_BGR888);
    painter.drawImage(0, 0, view);
}
