// The floating info panel: place details, loading progress, tool controls and the about text. It
// fades in and out, follows the mouse or is dragged and thrown (TInfoMotion drives it).
#pragma once

#include "ui/info/InfoMotion.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QTimer;
class QToolButton;

// A label that answers a click (the close images, the stretch tool's words, the reservation name).
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void Pressed();
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// What the details panel shows of a place and of its reservation on the shown day.
struct TPlaceDetails {
    QString IdText, PlaceName, CustomerId;
    QString Company, FirstName, LastName;
    QString PeriodText, Phone, Email;
    int Size = 0;
    QString BookingInfo, GroupSize, ExtraInfo, WebAddress, AreaText, PhotoFile;
    // A place's share of a season, shown instead of the day's booking: caption and value of each
    // of the booking's four rows (empty: the booking).
    QStringList Occupancy;
    QString CustomerName() const;
};

// Breaks lines longer than the columns after a blank, tab or hyphen, with CR LF.
QString WrapText(const QString& text, int columns = 80);

class TFormInfo : public QWidget {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget* parent = nullptr);

    TInfoMotion Motion;
    QTimer* TimerFade = nullptr;
    QTimer* TimerFollowMouse = nullptr;
    QTimer* TimerThrow = nullptr;

    static constexpr QRgb KeyColour = 0x010203; // RGB(1, 2, 3): transparent
    const int CornerRadius = 50;
    const int Margin = 8;

    // Motion: the opacity it fades to (0..255), the steps per tick and the ticks before fading.
    void SetMotion(int maxOpacity, int fadeInStep, int fadeOutStep, int fadeInDelay, int fadeOutDelay);
    void SetMaxOpacity(int opacity);
    int MaxOpacity() const { return Motion.MaxOpacity; }
    void SetFadeOutDelay(int ticks) { Motion.FadeOutDelay = ticks; }
    // "&Seuraa": following on, throwing off; "&Veto/Heitto": the reverse.
    void SetMotionStyle(bool follow, bool throwing);
    // Shows the window and fades it in; the owner keeps the keyboard focus.
    void ShowFading(QWidget* owner = nullptr);
    void HideFading();
    // Hidden at once, without fading.
    void HideNow();

    // The panel's colour (black until chosen) and the colours derived from it.
    QColor PanelColour = Qt::black;
    QColor TextColour = Qt::white;
    QColor BorderColour = QColor(127, 127, 127);
    void SetPanelColour(const QColor& colour);

    QWidget* CurrentPanel = nullptr;
    void SelectPanel(QWidget* panel);

    void SetLoadingText(const QString& text);
    void SetDistanceText(const QString& text);
    void SetAreaText(const QString& text);
    void SetScaleSaveEnabled(bool enabled);
    // Fills the details panel; the caller selects and shows it.
    void SetPlaceDetails(const TPlaceDetails& details);

    // What the buttons start elsewhere (the main window and the management window fill these).
    std::function<void(bool switchPage)> OnCustomerSearch; // reads yritys, etunimi, sukunimi
    std::function<void()> OnFinishAreaDrawing, OnUndoAreaPoint, OnEndScaleMeasuring, OnAbandonAreaDrawing;
    // Another panel was chosen, or the window hidden.
    std::function<void()> OnPanelChanged;
    std::function<void(double metres)> OnSaveScale;
    std::function<void()> OnStartMovePick, OnSaveStretch, OnRestorePlaces;
    // Opens a file or address with the desktop's handler (tests replace it).
    static std::function<void(const QString& target)> OpenWithShell;

    QWidget* PanelInfo = nullptr;
    QLabel* ImageBG = nullptr;
    QWidget* ImageFront = nullptr;
    QLabel *yritys = nullptr, *etunimi = nullptr, *sukunimi = nullptr;

    QWidget* PanelTiedot = nullptr;
    QLabel *LabelPaikkaID = nullptr, *LabelPaikkaNimi = nullptr, *LabelVarausPuh = nullptr,
           *LabelVarausEmail = nullptr, *LabelVarausAika = nullptr, *Labelalanimi = nullptr, *LabelKOKO = nullptr,
           *Labelhenk = nullptr, *ImageAsLogo = nullptr, *LabelVarausAsiakas = nullptr;
    TClickLabel* LabelVarausNimi = nullptr;
    QToolButton *AdvGlowButtonAsiakkaat = nullptr, *AdvGlowButtonInfo = nullptr, *AdvGlowButtonKuva = nullptr,
                *AdvGlowButtonwww = nullptr;
    TClickLabel* ImagePinfo = nullptr;

    QWidget* PanelLadataan = nullptr;
    QLabel *LabelLatausVersio = nullptr, *LabelOdotaHetkiLadataan = nullptr, *LabelLoadingMessage = nullptr;

    QWidget* PanelTietoja = nullptr;
    QLabel *ImageTietojaLogo = nullptr, *LabelTietojaVersio = nullptr, *LabelTietojaKuvaus = nullptr;

    QWidget* PanelAlueInfo = nullptr;
    QLabel *LabelEtaisyys = nullptr, *LabelAla = nullptr;
    QToolButton *AdvGlowButtonPiirto = nullptr, *AdvGlowButtonUndo = nullptr, *AdvGlowButtonHylkaa = nullptr;

    QWidget* PanelMittakaava = nullptr;
    QLabel* LabelMKtallennettu = nullptr;
    QLineEdit* EditPiirrettyMatka = nullptr;
    QToolButton* AdvGlowButtonMittakaavaTallenna = nullptr;

    QWidget* PanelSkaalaus = nullptr;
    QLineEdit *EditASX = nullptr, *EditASY = nullptr, *EditLSX = nullptr, *EditLSY = nullptr;
    QLineEdit *EditAVX = nullptr, *EditAVY = nullptr, *EditLVX = nullptr, *EditLVY = nullptr;
    TClickLabel *LabelPoimi = nullptr, *LabelEsikatselu = nullptr, *LabelPalauta = nullptr,
                *LabelTallenna = nullptr;

    TClickLabel *ImagePaikkaTietoSuljeInfo = nullptr, *ImageLadataanSuljeInfo = nullptr,
                *ImageTietojaSuljeInfo = nullptr, *ImageAlueSuljeInfo = nullptr, *ImageMittakaavaSulje = nullptr,
                *ImageSkaalausSuljeInfo = nullptr;

    // The "Tallenna" of the scale panel.
    void SaveScaleClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void CreatePanels();
    void FollowTimers();
    void PaintBackground();
    void Recolour();
    TClickLabel* CloseImage(QWidget* panel, const char* name);

    QWidget* previousParent_ = nullptr;
};
