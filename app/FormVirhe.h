// The error window: every error that no code handles lands here, and the user continues,
// restarts the program or ends it.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

class TFormVirhe : public QDialog {
    Q_OBJECT
public:
    // What the restart and end buttons do to the process; tests replace them.
    struct ProcessActions {
        std::function<bool()> startOwnExecutable;
        std::function<void(int)> endProcess;
    };

    explicit TFormVirhe(QWidget* parent = nullptr);
    ~TFormVirhe() override;

    void SetProcessActions(ProcessActions actions) { actions_ = std::move(actions); }
    // The error handler: shows "kind : message" and waits, or only replaces the text while shown.
    void HandleError(const QString& kind, const QString& message);

    bool Closing = false;
    QLabel* LabelSeliSeli = nullptr;
    QLabel* LabelVirhe = nullptr;
    QPushButton* AdvGlowButtonJatka = nullptr;
    QPushButton* AdvGlowButtonRestart = nullptr;
    QPushButton* AdvGlowButtonOK = nullptr;

    void AdvGlowButtonJatkaClick();
    void AdvGlowButtonRestartClick();
    void AdvGlowButtonOKClick();

private:
    ProcessActions actions_;
};
