// Controls made with their object names, the names by which the language file, the tests and
// the window's own code find them.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QToolButton>

template <class W> W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption) {
    return Named(new QLabel(caption, parent), name);
}

inline QLineEdit* NewEdit(QWidget* parent, const char* name) {
    return Named(new QLineEdit(parent), name);
}

inline QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
    return Named(new QPushButton(caption, parent), name);
}

// A flat picture button with its hint, such as the openers of the attached files.
inline QToolButton* NewImageButton(QWidget* parent, const char* name, const QString& caption,
                                   const QString& hint) {
    auto* b = Named(new QToolButton(parent), name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}
