// Holder of the run-time message table; a window that is never shown, so that the language file
// translates the table like any other window text.
#pragma once

#include <QWidget>

class TValueListEditor;

class TLng : public QWidget {
    Q_OBJECT
public:
    explicit TLng(QWidget* parent = nullptr);
    ~TLng() override;

    TValueListEditor* Texts = nullptr;
};
