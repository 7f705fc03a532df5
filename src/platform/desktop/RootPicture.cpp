#include "platform/desktop/RootPicture.h"

#include <QPainter>

namespace platform::desktop {

QImage renderRootPicture(const QImage& picture, int width, int height, engine::Placement placement) {
    QImage screen(width, height, QImage::Format_RGB32);
    if (screen.isNull() || picture.isNull()) return screen;
    screen.fill(Qt::black);
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&screen);
    switch (placement) {
        case engine::Placement::Centered:
            // Integer halves; a picture larger than the screen gets negative offsets and is cropped evenly.
            painter.drawImage((width - source.width()) / 2, (height - source.height()) / 2, source);
            break;
        case engine::Placement::Tiled:
            // QImage only: a QPixmap would need a running GUI application.
            for (int y = 0; y < height; y += source.height())
                for (int x = 0; x < width; x += source.width()) painter.drawImage(x, y, source);
            break;
        case engine::Placement::Stretched:
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(0, 0, width, height), source);
            break;
    }
    painter.end();
    return screen;
}

}  // namespace platform::desktop
