// The control that shows a map picture: it owns the bitmap's view through a TRotImage, keeps the
// bitmap the size of the control and paints it as it is. Rendering happens elsewhere (the refresh
// timer renders when the view is not valid).
#pragma once

#include "map/image/RotImage.h"

#include <QWidget>
#include <memory>

class TRotImageWidget : public QWidget {
    Q_OBJECT
public:
    // Shows the given image (a map owns its own); without one the widget makes its own.
    explicit TRotImageWidget(QWidget* parent = nullptr, std::shared_ptr<TRotImage> image = {});

    TRotImage& Image() { return *image_; }
    void SetImage(std::shared_ptr<TRotImage> image);
    // Renders when the view has changed; true when it did.
    bool RenderIfNeeded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<TRotImage> image_;
};
