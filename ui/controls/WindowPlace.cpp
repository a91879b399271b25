#include "ui/controls/WindowPlace.h"

#include "base/IniFile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {
const QString settingsFile = QStringLiteral("asetukset.ini");
const QString section = QStringLiteral("Ikkunat");

// The screen the window's owner is on (the primary one for a window of its own).
QScreen* OwnersScreen(QWidget* window) {
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (owner && owner->screen()) return owner->screen();
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// The frame around the window: what the window manager told, or a title bar and borders as most
// draw them before the window has been shown.
QMargins FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    if (frame != inner)
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    return window->isVisible() ? QMargins() : QMargins(4, 30, 4, 4);
}

class TWindowPlace : public QObject {
public:
    explicit TWindowPlace(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        if (event->type() == QEvent::Show) {
            if (!restored_) Restore();
            restored_ = true;
            Fit();
            // Once the window manager has put its frame around it, the frame counts too.
            QTimer::singleShot(0, this, [this] { Fit(); });
        } else if (event->type() == QEvent::Hide) { // a close hides it too
            Save();
        }
        return false;
    }

private:
    void Restore() {
        const QStringList parts =
            IniFile::Read(settingsFile, section, window_->objectName()).split(u',', Qt::SkipEmptyParts);
        if (parts.size() != 4) return;
        int v[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            v[i] = parts[i].trimmed().toInt(&ok);
            if (!ok) return;
        }
        if (v[2] < 50 || v[3] < 50) return;
        window_->setGeometry(v[0], v[1], v[2], v[3]);
        saved_ = window_->geometry();
    }
    void Fit() {
        if (!window_) return;
        QScreen* screen = OwnersScreen(window_);
        if (!screen) return;
        const QRect inside = InsideScreen(window_->geometry(), screen->availableGeometry(), FrameOf(window_));
        if (inside != window_->geometry()) window_->setGeometry(inside);
    }
    void Save() {
        if (!window_ || window_->objectName().isEmpty() || !window_->isWindow()) return;
        const QRect g = window_->geometry();
        if (g == saved_) return; // written once for where it was left
        saved_ = g;
        try {
            IniFile(settingsFile)
                .WriteString(section, window_->objectName(),
                             QStringLiteral("%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
        } catch (...) {
            // A settings file that cannot be written loses only the window's place.
        }
    }

    QPointer<QWidget> window_;
    bool restored_ = false;
    QRect saved_; // as the settings file has it
};
} // namespace

QRect InsideScreen(const QRect& geometry, const QRect& screen, const QMargins& frame) {
    QRect g = geometry;
    // Shrunk where the screen is smaller than the window with its frame.
    g.setWidth(std::min(g.width(), screen.width() - frame.left() - frame.right()));
    g.setHeight(std::min(g.height(), screen.height() - frame.top() - frame.bottom()));
    // Moved so that the frame lies inside: right and bottom first, then left and top.
    const int right = screen.right() - frame.right(), bottom = screen.bottom() - frame.bottom();
    if (g.right() > right) g.moveRight(right);
    if (g.bottom() > bottom) g.moveBottom(bottom);
    if (g.left() < screen.left() + frame.left()) g.moveLeft(screen.left() + frame.left());
    if (g.top() < screen.top() + frame.top()) g.moveTop(screen.top() + frame.top());
    return g;
}

void KeepWindowPlace(QWidget* window) {
    if (!window) return;
    window->installEventFilter(new TWindowPlace(window));
}
