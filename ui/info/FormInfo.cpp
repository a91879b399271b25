/*
 * A frameless tool window that floats over the map and shows one of its panels at a time: place
 * details, loading, about, area drawing, scale or stretch. Every panel is built once as a hidden
 * child; SelectPanel moves the chosen one onto the window, sizes the window around it, recolours
 * it and repaints the rounded background. Fading, following the mouse and throwing are worked out
 * by Motion, which reaches the window through callbacks set in the constructor; three timers drive
 * its ticks, and FollowTimers starts or stops the fade and throw timers after each call that may
 * change Motion's running flags. The owner is called back through optional std::function members,
 * each checked before it is called.
 */
#include "ui/info/FormInfo.h"

#include "base/Desktop.h"
#include "base/Numbers.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateWindow.h"
#include "ui/controls/Messages.h"

#include <QBitmap>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <cmath>

// Accepting the press keeps it from reaching the window below, so a press on a clickable label
// never starts a drag; Pressed fires at once, before any release.
void TClickLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit Pressed();
}

// A click counts only when the release falls inside the label, so pressing and sliding off cancels
// it.
void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (rect().contains(event->position().toPoint())) emit Clicked();
}

// "Last, First" when both names are set; otherwise whichever one is set, or an empty string.
QString TPlaceDetails::CustomerName() const {
    if (!LastName.isEmpty() && !FirstName.isEmpty()) return LastName + QStringLiteral(", ") + FirstName;
    return LastName + FirstName;
}

// Breaks a line once it grows past columns characters by inserting CR LF just after its last
// space, tab or hyphen; a word with no such character before it on the line stays whole, however
// long. With columns 10, "aaaa bbbb cccc" becomes "aaaa bbbb " CR LF "cccc": the break goes in
// when the 11th character, the first c, arrives.
QString WrapText(const QString& text, int columns) {
    QString out;
    int lineStart = 0;  // index in out where the current line starts
    int lastBreak = -1; // index in out just after the last break character of the line
    for (const QChar c : text) {
        out += c;
        // Existing line ends start a new line, so length is never counted across a break that is
        // already in the text.
        if (c == u'\n' || c == u'\r') {
            lineStart = int(out.size());
            lastBreak = -1;
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'-') lastBreak = int(out.size());
        // Only a break found on the current line is used, and lastBreak < size waits while the
        // break character is itself the last one, since breaking there would move nothing down.
        if (int(out.size()) - lineStart > columns && lastBreak > lineStart && lastBreak < int(out.size())) {
            out.insert(lastBreak, QStringLiteral("\r\n"));
            // The new line starts after the two inserted characters; what was already typed after
            // the break belongs to it and counts toward its length.
            lineStart = lastBreak + 2;
            lastBreak = -1;
        }
    }
    return out;
}

std::function<void(const QString&)> TFormInfo::OpenWithShell = [](const QString& target) {
    const QUrl url = target.startsWith(QLatin1String("http://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    OpenWithDesktop(url);
};

namespace {
// A pointSize above zero also makes the text bold; zero keeps the inherited font.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry, int pointSize = 0) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    if (pointSize > 0) {
        QFont f = label->font();
        f.setPointSize(pointSize);
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                        QRect geometry) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setGeometry(geometry);
    return button;
}

// A maxLength of 0 or less leaves the edit's own limit.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, QRect geometry, int maxLength) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
}

// Panels start hidden with their background filled from the palette; SelectPanel shows one at a
// time.
QWidget* MakePanel(QWidget* parent, const char* name, QSize size) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->resize(size);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

// The tag is a dynamic property, and Tag reads 0 for a widget that never got one. Recolour gives
// tag-1 labels a tinted background and raises every tag-1 control last.
void SetTag(QWidget* w, int tag) {
    w->setProperty("tag", tag);
}
int Tag(const QObject* w) {
    return w->property("tag").toInt();
}

// The logo: a small drawn site map with a marker.
QPixmap Logo(int size) {
    // The 2-pixel inset keeps the 2-wide border wholly inside the pixmap.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(240, 240, 240), 2));
    p.setBrush(QColor(60, 140, 70));
    p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 6.0, size / 6.0);
    p.setBrush(QColor(230, 60, 50));
    p.drawEllipse(QRectF(size * 0.35, size * 0.25, size * 0.3, size * 0.3));
    p.setPen(QPen(QColor(240, 240, 240), 2));
    p.drawLine(QPointF(size * 0.5, size * 0.55), QPointF(size * 0.5, size * 0.8));
    return pixmap;
}
} // namespace

TFormInfo::TFormInfo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral("FormInfo"));
    // The panel floats over the map without taking the focus: its hints show while the main window
    // is the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setCursor(Qt::PointingHandCursor);
    // Starting at opacity 0 makes the first fade in begin from nothing.
    setWindowOpacity(0);
    resize(297, 155);
    CreatePanels();

    // These callbacks give Motion the window's opacity on a 0–255 scale: 128 sets windowOpacity
    // 128/255 ≈ 0.502, and reading it back rounds 0.502 × 255 to 128.
    Motion.setOpacity = [this](int o) { setWindowOpacity(o / 255.0); };
    Motion.opacity = [this] { return int(std::lround(windowOpacity() * 255)); };
    Motion.moveTo = [this](QPoint p) { move(p); };
    Motion.geometry = [this] { return frameGeometry(); };
    // A point on no screen falls back to the primary screen, and 1024×768 stands in when there is
    // no screen at all.
    Motion.monitorAt = [](QPoint p) {
        const QScreen* screen = QGuiApplication::screenAt(p);
        if (!screen) screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    };
    Motion.desktopSize = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->virtualSize() : QSize(1024, 768);
    };
    Motion.hide = [this] { hide(); };
    Motion.FadeInStep = 20;
    Motion.FadeOutStep = 20;
    // Motion starts from the window's current position.
    Motion.PosX = x();
    Motion.PosY = y();
    auto timer = [this](const char* name, int interval) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        return t;
    };
    // Fade and follow tick every 20 ms, throwing every 10 ms.
    TimerFade = timer("TimerFade", 20);
    TimerFollowMouse = timer("TimerFollowMouse", 20);
    TimerThrow = timer("TimerThrow", 10);
    // A tick may end or begin a fade or throw, so FollowTimers brings the timers in line with
    // Motion's flags after each one.
    connect(TimerFade, &QTimer::timeout, this, [this] {
        Motion.FadeTick();
        FollowTimers();
    });
    connect(TimerThrow, &QTimer::timeout, this, [this] {
        Motion.ThrowTick();
        FollowTimers();
    });
    // The follow tick is not followed by FollowTimers: its timer is started and stopped only by
    // SetMotionStyle.
    connect(TimerFollowMouse, &QTimer::timeout, this, [this] { Motion.FollowTick(QCursor::pos()); });
    // Called last, once every named child control exists.
    TranslateWindow(this);
}

// A 17×17 round close button 4 pixels in from the top-right corner: x = panel width − 17 − 4, so
// 260 on a 281-wide panel. Its click ends any scale measuring through OnEndScaleMeasuring and
// hides the window at once.
TClickLabel* TFormInfo::CloseImage(QWidget* panel, const char* name) {
    auto* image = new TClickLabel(panel);
    image->setObjectName(QString::fromLatin1(name));
    image->setGeometry(panel->width() - 17 - 4, 4, 17, 17);
    SetTag(image, 1);
    const int w = 17, h = 17;
    QImage bitmap(w, h, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent); // the key colour: see-through
    {
        QPainter p(&bitmap);
        p.setPen(QColor(135, 135, 135));
        p.setBrush(QColor(225, 225, 225));
        p.drawRoundedRect(QRect(0, 0, w - 1, h - 1), w / 2.0, h / 2.0);
        // The cross spans 30% to 70% of the width: for 17 pixels integer division gives a = 5 and
        // b = 11, and the +1 and −1 stretch each line over its end pixel.
        const int a = 3 * w / 10, b = 7 * w / 10;
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(a, a, b + 1, b + 1);
        p.drawLine(a, b, b + 1, a - 1);
    }
    image->setPixmap(QPixmap::fromImage(bitmap));
    // Without auto-fill, the transparent pixels round the circle show the panel beneath.
    image->setAutoFillBackground(false);
    connect(image, &TClickLabel::Clicked, this, [this] {
        if (OnEndScaleMeasuring) OnEndScaleMeasuring();
        HideNow();
    });
    return image;
}

void TFormInfo::CreatePanels() {
    // PanelInfo and ImageBG cover the whole window; each panel is created as a child of PanelInfo
    // and moved onto the window itself only by SelectPanel.
    PanelInfo = new QWidget(this);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    PanelInfo->setGeometry(rect());
    ImageBG = new QLabel(PanelInfo);
    ImageBG->setObjectName(QStringLiteral("ImageBG"));
    ImageBG->setGeometry(rect());
    // ImageFront is the drag surface: SelectPanel re-parents it onto whichever panel is shown.
    ImageFront = new QWidget(PanelInfo);
    ImageFront->setObjectName(QStringLiteral("ImageFront"));
    // Outside the panels' area: they only carry the names for the customer search.
    yritys = MakeLabel(PanelInfo, "yritys", QString(), QRect(-200, -200, 10, 10));
    etunimi = MakeLabel(PanelInfo, "etunimi", QString(), QRect(-200, -200, 10, 10));
    sukunimi = MakeLabel(PanelInfo, "sukunimi", QString(), QRect(-200, -200, 10, 10));

    // Place details.
    PanelTiedot = MakePanel(PanelInfo, "PanelTiedot", QSize(281, 181));
    // Every row of this panel is placed by fixed pixel geometry, not by a layout.
    QWidget* t = PanelTiedot;
    MakeLabel(t, "LabelPaikka", QStringLiteral("Paikka"), QRect(8, 6, 62, 20), 11);
    LabelPaikkaID = MakeLabel(t, "LabelPaikkaID", QString(), QRect(74, 6, 120, 20), 11);
    MakeLabel(t, "LabelNimi", QStringLiteral("Nimi:"), QRect(8, 30, 60, 16));
    LabelPaikkaNimi = MakeLabel(t, "LabelPaikkaNimi", QString(), QRect(70, 30, 160, 16));
    MakeLabel(t, "LabelVaraus", QStringLiteral("Varaus"), QRect(8, 48, 60, 16));
    LabelVarausNimi = new TClickLabel(t);
    LabelVarausNimi->setObjectName(QStringLiteral("LabelVarausNimi"));
    LabelVarausNimi->setGeometry(70, 48, 203, 16); // to the panel's edge: a name has what room there is
    MakeLabel(t, "LabelPuh", QStringLiteral("Puh:"), QRect(8, 66, 60, 16));
    LabelVarausPuh = MakeLabel(t, "LabelVarausPuh", QString(), QRect(70, 66, 180, 16));
    MakeLabel(t, "LabelEmail", QStringLiteral("Email:"), QRect(8, 84, 60, 16));
    LabelVarausEmail = MakeLabel(t, "LabelVarausEmail", QString(), QRect(70, 84, 180, 16));
    MakeLabel(t, "LabelAika", QStringLiteral("Aika:"), QRect(8, 102, 60, 16));
    LabelVarausAika = MakeLabel(t, "LabelVarausAika", QString(), QRect(70, 102, 180, 16));
    Labelalanimi = MakeLabel(t, "Labelalanimi", QStringLiteral("Ala:"), QRect(8, 120, 60, 16));
    LabelKOKO = MakeLabel(t, "LabelKOKO", QString(), QRect(70, 120, 120, 16));
    Labelhenk = MakeLabel(t, "Labelhenk", QString(), QRect(8, 138, 180, 16));
    ImageAsLogo = MakeLabel(t, "ImageAsLogo", QString(), QRect(226, 124, 48, 48));
    ImageAsLogo->setPixmap(Logo(48));
    // Holds the customer id text while staying hidden.
    LabelVarausAsiakas = MakeLabel(t, "LabelVarausAsiakas", QString(), QRect(200, 6, 40, 16));
    LabelVarausAsiakas->hide();
    AdvGlowButtonAsiakkaat = MakeButton(t, "AdvGlowButtonAsiakkaat", QStringLiteral("Asiakas"),
                                        QStringLiteral("Hae varauksen asiakas"), QRect(8, 156, 64, 20));
    AdvGlowButtonInfo =
        MakeButton(t, "AdvGlowButtonInfo", QStringLiteral("!"), QString(), QRect(76, 156, 22, 20));
    ImagePinfo = new TClickLabel(QStringLiteral("i"), t);
    ImagePinfo->setObjectName(QStringLiteral("ImagePinfo"));
    ImagePinfo->setGeometry(102, 156, 20, 20);
    ImagePinfo->setAlignment(Qt::AlignCenter);
    AdvGlowButtonKuva =
        MakeButton(t, "AdvGlowButtonKuva", QStringLiteral("Kuva"), QString(), QRect(126, 156, 44, 20));
    AdvGlowButtonwww =
        MakeButton(t, "AdvGlowButtonwww", QStringLiteral("www"), QString(), QRect(174, 156, 44, 20));
    ImagePaikkaTietoSuljeInfo = CloseImage(t, "ImagePaikkaTietoSuljeInfo");
    // The button and the name label both ask for a customer search; the flag tells them apart:
    // true from the button, false from the name.
    connect(AdvGlowButtonAsiakkaat, &QToolButton::clicked, this, [this] {
        if (OnCustomerSearch) OnCustomerSearch(true);
    });
    connect(LabelVarausNimi, &TClickLabel::Clicked, this, [this] {
        if (OnCustomerSearch) OnCustomerSearch(false);
    });
    // The box shows the wrapped booking info kept in the hint property, which, unlike the tooltip,
    // has no caption line above it.
    connect(AdvGlowButtonInfo, &QToolButton::clicked, this,
            [this] { ShowMessage(AdvGlowButtonInfo->property("hint").toString()); });
    // A click shows the extra info in a box, so it can be read without hovering.
    connect(ImagePinfo, &TClickLabel::Clicked, this, [this] { ShowMessage(ImagePinfo->toolTip()); });
    // The photo's file name, kept in the caption property, is looked up under files/kamerakuvat
    // relative to the working directory; a missing file gives a message naming the path and opens
    // nothing.
    connect(AdvGlowButtonKuva, &QToolButton::clicked, this, [this] {
        const QString path =
            QStringLiteral("files/kamerakuvat/") + AdvGlowButtonKuva->property("caption").toString();
        if (QFileInfo::exists(path))
            OpenWithShell(QFileInfo(path).absoluteFilePath());
        else
            ShowMessage(Translate(QStringLiteral("Tiedostoa ")) + path +
                        Translate(QStringLiteral(
                            " ei löydy! Tarkistathan että se on oikeassa hakemistossa ja on luettavissa.")));
    });
    connect(AdvGlowButtonwww, &QToolButton::clicked, this, [this] {
        OpenWithShell(QStringLiteral("http://") + AdvGlowButtonwww->property("caption").toString());
    });

    // Loading.
    PanelLadataan = MakePanel(PanelInfo, "PanelLadataan", QSize(281, 139));
    QWidget* l = PanelLadataan;
    MakeLabel(l, "ImageLadataanLogo", QString(), QRect(8, 8, 64, 64))->setPixmap(Logo(64));
    LabelLatausVersio =
        MakeLabel(l, "LabelLatausVersio", QStringLiteral("Versio 1.2"), QRect(84, 12, 150, 20), 11);
    LabelOdotaHetkiLadataan =
        MakeLabel(l, "LabelOdotaHetkiLadataan", QStringLiteral("Odota hetki. Esikäsitellään kuvaa..."),
                  QRect(84, 40, 190, 32));
    LabelOdotaHetkiLadataan->setWordWrap(true);
    // SetLoadingText writes here; word wrap lets a long message use both lines of its 40-pixel
    // height.
    LabelLoadingMessage = MakeLabel(l, "LabelLoadingMessage", QString(), QRect(8, 86, 265, 40));
    LabelLoadingMessage->setWordWrap(true);
    ImageLadataanSuljeInfo = CloseImage(l, "ImageLadataanSuljeInfo");

    // About.
    PanelTietoja = MakePanel(PanelInfo, "PanelTietoja", QSize(281, 139));
    QWidget* a = PanelTietoja;
    ImageTietojaLogo = MakeLabel(a, "ImageTietojaLogo", QString(), QRect(8, 8, 64, 64));
    ImageTietojaLogo->setPixmap(Logo(64));
    LabelTietojaVersio =
        MakeLabel(a, "LabelTietojaVersio", QStringLiteral("Versio 1.2"), QRect(84, 12, 150, 20), 11);
    LabelTietojaKuvaus =
        MakeLabel(a, "LabelTietojaKuvaus", QStringLiteral("Karttapohjainen tilanvarausjärjestelmä."),
                  QRect(84, 40, 190, 32));
    LabelTietojaKuvaus->setWordWrap(true);
    QLabel* about = MakeLabel(a, "LabelTietojaTontora", QStringLiteral("Tontora"), QRect(8, 100, 265, 20));
    about->setAlignment(Qt::AlignCenter);
    ImageTietojaSuljeInfo = CloseImage(a, "ImageTietojaSuljeInfo");

    // Area drawing.
    PanelAlueInfo = MakePanel(PanelInfo, "PanelAlueInfo", QSize(241, 121));
    QWidget* d = PanelAlueInfo;
    d->setToolTip(QStringLiteral("Peruuta"));
    MakeLabel(d, "Label2", QStringLiteral("Alue"), QRect(8, 4, 120, 28), 16);
    MakeLabel(d, "Label3", QStringLiteral("Etäisyys edelliseen:"), QRect(8, 38, 130, 16));
    // Shows xxx until the first SetDistanceText; LabelAla below likewise waits for SetAreaText.
    LabelEtaisyys = MakeLabel(d, "LabelEtaisyys", QStringLiteral("xxx"), QRect(140, 38, 95, 16));
    MakeLabel(d, "Label1", QStringLiteral("Ala:"), QRect(8, 58, 130, 16));
    LabelAla = MakeLabel(d, "LabelAla", QStringLiteral("xxx"), QRect(140, 58, 95, 16));
    AdvGlowButtonPiirto = MakeButton(d, "AdvGlowButtonPiirto", QStringLiteral("Hyväksy"),
                                     QStringLiteral("Siirry alueen piirtotilaan"), QRect(8, 88, 80, 24));
    AdvGlowButtonUndo = MakeButton(d, "AdvGlowButtonUndo", QStringLiteral("↶"),
                                   QStringLiteral("Poista viimeksi lisätty piste"), QRect(96, 88, 30, 24));
    ImageAlueSuljeInfo = CloseImage(d, "ImageAlueSuljeInfo");
    // Closing the drawing accepts it, as "Hyväksy" does (not the generic close).
    disconnect(ImageAlueSuljeInfo, &TClickLabel::Clicked, this, nullptr);
    // Shared by the close image and the accept button, so both end the drawing the same way.
    auto finishDrawing = [this] {
        if (OnFinishAreaDrawing) OnFinishAreaDrawing();
        HideNow();
    };
    connect(ImageAlueSuljeInfo, &TClickLabel::Clicked, this, finishDrawing);
    connect(AdvGlowButtonPiirto, &QToolButton::clicked, this, finishDrawing);
    connect(AdvGlowButtonUndo, &QToolButton::clicked, this, [this] {
        if (OnUndoAreaPoint) OnUndoAreaPoint();
    });
    AdvGlowButtonHylkaa =
        MakeButton(d, "AdvGlowButtonHylkaa", QStringLiteral("Hylkää"),
                   QStringLiteral("Hylkää piirros: tallennettu alue jää ennalleen"), QRect(134, 88, 70, 24));
    // Rejecting only calls back; the window stays as it is.
    connect(AdvGlowButtonHylkaa, &QToolButton::clicked, this, [this] {
        if (OnAbandonAreaDrawing) OnAbandonAreaDrawing();
    });

    // Scale.
    PanelMittakaava = MakePanel(PanelInfo, "PanelMittakaava", QSize(241, 111));
    QWidget* m = PanelMittakaava;
    MakeLabel(m, "Label5", QStringLiteral("Mittakaava"), QRect(8, 4, 150, 28), 16);
    LabelMKtallennettu =
        MakeLabel(m, "LabelMKtallennettu", QStringLiteral("tallennettu"), QRect(160, 12, 70, 16));
    LabelMKtallennettu->hide();
    MakeLabel(m, "LabelPiirrettyMatka", QStringLiteral("Piirretty matka:"), QRect(8, 44, 100, 20));
    // Starts at 1 with no length limit; what may be typed is held by eventFilter.
    EditPiirrettyMatka = MakeEdit(m, "EditPiirrettyMatka", QStringLiteral("1"), QRect(110, 42, 70, 22), 0);
    EditPiirrettyMatka->setToolTip(QStringLiteral("Arvio piirretyn matkan pituudesta."));
    // The window filters this edit's key presses to keep it to digits and one decimal comma.
    EditPiirrettyMatka->installEventFilter(this);
    MakeLabel(m, "LabelMittakaavaYksikko", QStringLiteral("m"), QRect(186, 44, 20, 20));
    AdvGlowButtonMittakaavaTallenna =
        MakeButton(m, "AdvGlowButtonMittakaavaTallenna", QStringLiteral("Tallenna"),
                   QStringLiteral("Siirry alueen piirtotilaan"), QRect(8, 78, 80, 24));
    ImageMittakaavaSulje = CloseImage(m, "ImageMittakaavaSulje");
    // Saving goes through SaveScaleClick, which checks the typed length first.
    connect(AdvGlowButtonMittakaavaTallenna, &QToolButton::clicked, this, &TFormInfo::SaveScaleClick);

    // Stretch.
    PanelSkaalaus = MakePanel(PanelInfo, "PanelSkaalaus", QSize(261, 131));
    QWidget* s = PanelSkaalaus;
    MakeLabel(s, "LabelSiirto", QStringLiteral("Siirto"), QRect(8, 8, 60, 18));
    // Each of the eight edits takes at most 5 characters.
    EditASX = MakeEdit(s, "EditASX", QStringLiteral("0"), QRect(70, 6, 40, 20), 5);
    EditASY = MakeEdit(s, "EditASY", QStringLiteral("0"), QRect(112, 6, 40, 20), 5);
    MakeLabel(s, "LabelSiirtoNuoli", QStringLiteral("→"), QRect(156, 8, 12, 18));
    EditLSX = MakeEdit(s, "EditLSX", QStringLiteral("0"), QRect(170, 6, 40, 20), 5);
    EditLSY = MakeEdit(s, "EditLSY", QStringLiteral("0"), QRect(212, 6, 40, 20), 5);
    MakeLabel(s, "LabelVenytys", QStringLiteral("Venytys"), QRect(8, 36, 60, 18));
    EditAVX = MakeEdit(s, "EditAVX", QStringLiteral("0"), QRect(70, 34, 40, 20), 5);
    EditAVY = MakeEdit(s, "EditAVY", QStringLiteral("0"), QRect(112, 34, 40, 20), 5);
    MakeLabel(s, "LabelVenytysNuoli", QStringLiteral("→"), QRect(156, 36, 12, 18));
    EditLVX = MakeEdit(s, "EditLVX", QStringLiteral("0"), QRect(170, 34, 40, 20), 5);
    EditLVY = MakeEdit(s, "EditLVY", QStringLiteral("0"), QRect(212, 34, 40, 20), 5);
    // The word labels get tag 1, so Recolour tints their background and keeps them above the drag
    // surface.
    auto word = [s](const char* name, const QString& text, int x) {
        auto* label = new TClickLabel(text, s);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(x, 70, 58, 22);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        SetTag(label, 1);
        return label;
    };
    LabelPoimi = word("LabelPoimi", QStringLiteral("Poimi"), 8);
    LabelEsikatselu = word("LabelEsikatselu", QStringLiteral("Esikatselu"), 70);
    LabelPalauta = word("LabelPalauta", QStringLiteral("Palauta"), 132);
    LabelTallenna = word("LabelTallenna", QStringLiteral("Tallenna"), 194);
    ImageSkaalausSuljeInfo = CloseImage(s, "ImageSkaalausSuljeInfo");
    // Moved from CloseImage's top corner down to y 100, below the row of words; x stays 261 − 21 =
    // 240.
    ImageSkaalausSuljeInfo->move(s->width() - 21, 100);
    // Poimi answers the press, not the click, so the pick starts while the button is still down.
    connect(LabelPoimi, &TClickLabel::Pressed, this, [this] {
        if (OnStartMovePick) OnStartMovePick();
    });
    connect(LabelTallenna, &TClickLabel::Clicked, this, [this] {
        if (OnSaveStretch) OnSaveStretch();
    });
    connect(LabelPalauta, &TClickLabel::Clicked, this, [this] {
        if (OnRestorePlaces) OnRestorePlaces();
    });
}

// Moves the chosen panel onto the window and the previous one back to the parent it came from,
// hidden. Null or the panel already shown does nothing and does not call OnPanelChanged. The
// window is sized to the panel plus Margin on every side, so a 281-wide panel gives 281 + 2 ×
// Margin.
void TFormInfo::SelectPanel(QWidget* panel) {
    if (!panel || panel == CurrentPanel) return;
    if (CurrentPanel) {
        // previousParent_ holds where the shown panel came from, so it can go back there.
        CurrentPanel->setParent(previousParent_);
        CurrentPanel->hide();
    }
    previousParent_ = panel->parentWidget();
    panel->setParent(this);
    CurrentPanel = panel;
    panel->move(Margin, Margin);
    resize(panel->width() + 2 * Margin, panel->height() + 2 * Margin);
    PanelInfo->setGeometry(rect());
    ImageBG->setGeometry(rect());
    // The drag surface moves with the shown panel and is raised over it; Recolour then lifts the
    // controls that must stay reachable back above it.
    ImageFront->setParent(panel);
    ImageFront->setGeometry(panel->rect());
    ImageFront->show();
    ImageFront->raise();
    Recolour(); // paints the background too
    // Shown after recolouring, so it first appears in its new colours.
    panel->show();
    if (OnPanelChanged) OnPanelChanged();
}

// Owners hear of hiding through the same callback as a panel change.
void TFormInfo::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (OnPanelChanged) OnPanelChanged();
}

// Fills the window with KeyColour, draws the rounded panel over it with half of CornerRadius as
// each corner's radius, and masks out the key-coloured pixels, so only the rounded shape is left.
void TFormInfo::PaintBackground() {
    QImage bitmap(width(), height(), QImage::Format_RGB32);
    bitmap.fill(QColor::fromRgb(KeyColour));
    {
        QPainter p(&bitmap);
        p.setPen(BorderColour);
        p.setBrush(PanelColour);
        p.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), CornerRadius / 2.0, CornerRadius / 2.0);
    }
    // The mask compares whole ARGB values; RGB32 pixels carry alpha 0xFF, so the key colour is
    // given the same alpha there.
    ImageBG->setPixmap(QPixmap::fromImage(bitmap));
    // Pixels of the key colour are see-through: the corners outside the rounded rectangle.
    setMask(QBitmap::fromImage(bitmap.createMaskFromColor(KeyColour | 0xFF000000u, Qt::MaskInColor)));
}

// Chooses white or black as the contrast by the panel colour's summed channels: below 384 it
// counts as dark and gets white text. Panel (40,60,80): sum 180, contrast 255, border ((40+255)/2,
// (60+255)/2, (80+255)/2) = (147,157,167), text white.
void TFormInfo::Recolour() {
    if (!CurrentPanel) return;
    const int r = PanelColour.red(), g = PanelColour.green(), b = PanelColour.blue();
    const int contrast = r + g + b < 384 ? 255 : 0;
    BorderColour = QColor((r + contrast) / 2, (g + contrast) / 2, (b + contrast) / 2);
    TextColour = QColor(contrast, contrast, contrast);
    QPalette panelPalette = CurrentPanel->palette();
    panelPalette.setColor(QPalette::Window, PanelColour);
    CurrentPanel->setPalette(panelPalette);
    const QObjectList children = CurrentPanel->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (!w) continue;
        QPalette pal = w->palette();
        if (qobject_cast<QLabel*>(w)) {
            pal.setColor(QPalette::WindowText, TextColour);
            // Tag-1 labels get two thirds panel colour and one third grey: red 40 gives
            // (2×40+127)/3 = 69.
            if (Tag(w) == 1)
                pal.setColor(QPalette::Window,
                             QColor((2 * r + 127) / 3, (2 * g + 127) / 3, (2 * b + 127) / 3));
            w->setPalette(pal);
        } else if (qobject_cast<QLineEdit*>(w)) {
            // Edit backgrounds lie between 95 and 159 per channel and their text between 191 and
            // 63: channel 0 gives base 95 and text 191, channel 255 gives 159 and 63.
            pal.setColor(QPalette::Base, QColor((r + 382) / 4, (g + 382) / 4, (b + 382) / 4));
            pal.setColor(QPalette::Text, QColor((382 - r) / 2, (382 - g) / 2, (382 - b) / 2));
            w->setPalette(pal);
        }
    }
    // The drag surface lies over the plain labels; buttons, edits, the labels that answer a click
    // or carry a hint, and the tag-1 controls stay above it.
    auto reachable = [](QWidget* w) {
        return !qobject_cast<QLabel*>(w) || qobject_cast<TClickLabel*>(w) || !w->toolTip().isEmpty();
    };
    // Raising in child order puts later children above earlier ones; the tag-1 pass runs second,
    // so those end on top of all.
    for (QObject* child : children)
        if (auto* w = qobject_cast<QWidget*>(child); w && w != ImageFront && reachable(w)) w->raise();
    for (QObject* child : children)
        if (auto* w = qobject_cast<QWidget*>(child); w && Tag(w) == 1) w->raise();
    // The close images keep their own transparent pixels over the panel's colour.
    PaintBackground();
}

// An unchanged colour does nothing. Without a shown panel only the background is repainted, with
// the border colour left by the last Recolour.
void TFormInfo::SetPanelColour(const QColor& colour) {
    if (colour == PanelColour) return;
    PanelColour = colour;
    if (CurrentPanel) {
        Recolour(); // derives the border colour, then paints with it
    } else {
        PaintBackground();
    }
}

// Touches a timer only when its state differs from Motion's flag, since start() on a running timer
// would restart its interval.
void TFormInfo::FollowTimers() {
    if (Motion.FadeRunning != TimerFade->isActive())
        Motion.FadeRunning ? TimerFade->start() : TimerFade->stop();
    if (Motion.ThrowRunning != TimerThrow->isActive())
        Motion.ThrowRunning ? TimerThrow->start() : TimerThrow->stop();
}

// Motion takes the opacity ceiling, the fade steps and the fade delays together.
void TFormInfo::SetMotion(int maxOpacity, int fadeInStep, int fadeOutStep, int fadeInDelay,
                          int fadeOutDelay) {
    Motion.SetMaxOpacity(maxOpacity);
    Motion.FadeInStep = fadeInStep;
    Motion.FadeOutStep = fadeOutStep;
    Motion.FadeInDelay = fadeInDelay;
    Motion.FadeOutDelay = fadeOutDelay;
}

void TFormInfo::SetMaxOpacity(int opacity) {
    Motion.SetMaxOpacity(opacity);
}

// Throwing works through Motion's flag alone; following needs its own timer, started or stopped
// only when the setting changes.
void TFormInfo::SetMotionStyle(bool follow, bool throwing) {
    Motion.ThrowEnabled = throwing;
    if (follow != Motion.FollowMouse) {
        Motion.FollowMouse = follow;
        follow ? TimerFollowMouse->start() : TimerFollowMouse->stop();
    }
}

// Shows the window if hidden, then starts a fade in; FollowTimers starts the fade timer that
// Motion now asks for.
void TFormInfo::ShowFading(QWidget* owner) {
    if (!isVisible()) show();
    Motion.StartFadeIn();
    FollowTimers();
    // The panel never takes the keyboard from the window that called it.
    if (owner) owner->activateWindow();
}

// A hidden window is left alone; otherwise the fade out runs on the fade timer.
void TFormInfo::HideFading() {
    if (!isVisible()) return;
    Motion.StartFadeOut();
    FollowTimers();
}

// Clears Motion's fade flag so FollowTimers stops the fade timer; a fade running on would keep
// changing the hidden window's opacity.
void TFormInfo::HideNow() {
    Motion.FadeRunning = false;
    FollowTimers();
    hide();
}

// Keeps the distance edit to digits and one comma: digits and keys that type nothing pass; a comma
// or point becomes a comma if neither separator is there yet; all else is swallowed. Typing "2.5"
// gives "2,5", and a second point is dropped.
bool TFormInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditPiirrettyMatka && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || key->key() == Qt::Key_Backspace) return false; // keys that type nothing pass
        const QChar c = text.at(0);
        if (c.isDigit()) return false;
        // The comma is inserted by hand and the key itself is consumed, so a point always shows as
        // a comma.
        if ((c == u',' || c == u'.') && !EditPiirrettyMatka->text().contains(u'.') &&
            !EditPiirrettyMatka->text().contains(u','))
            EditPiirrettyMatka->insert(QStringLiteral(","));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormInfo::SaveScaleClick() {
    // The box types a comma whatever the system's separator; both are read.
    const std::optional<double> metres = ReadDecimal(EditPiirrettyMatka->text());
    // Text that is not a number gets an error box and changes nothing.
    if (!metres) {
        ShowError(Translate(QStringLiteral("Annathan luvun numeroina!")));
        return;
    }
    // A length of 0 or less stores nothing; the panel stays, so the measuring can still be ended.
    if (*metres <= 0) return;
    // Only a positive length goes on: "12,5" reaches OnSaveScale as 12.5 metres, then the saved
    // mark shows and the window hides at once.
    if (OnSaveScale) OnSaveScale(*metres);
    LabelMKtallennettu->show();
    HideNow();
}

void TFormInfo::SetScaleSaveEnabled(bool enabled) {
    AdvGlowButtonMittakaavaTallenna->setEnabled(enabled);
}

// Fills the details panel from one place; optional lines and buttons show only when their text is
// non-empty, so rows from an earlier place do not stay visible.
void TFormInfo::SetPlaceDetails(const TPlaceDetails& d) {
    LabelPaikkaID->setText(d.IdText);
    LabelPaikkaNimi->setText(d.PlaceName);
    LabelVarausAsiakas->setText(d.CustomerId);
    // A name longer than the line ends in "…" (never cut mid-letter unseen) and shows whole when
    // the mouse rests on it.
    const QString name = d.Company + QStringLiteral(" (") + d.CustomerName() + QStringLiteral(" )");
    // Company "A" with last name "B" and first name "C" gives "A (B, C )"; empty fields still
    // leave " ( )".
    const QString shown = LabelVarausNimi->fontMetrics().elidedText(name, Qt::ElideRight, LabelVarausNimi->width());
    LabelVarausNimi->setText(shown);
    // The tooltip is set only when the text was cut, and cleared otherwise so an earlier place's
    // full name does not linger.
    LabelVarausNimi->setToolTip(shown == name ? QString() : name);
    LabelVarausAika->setText(d.PeriodText);
    LabelVarausPuh->setText(d.Phone);
    LabelVarausEmail->setText(d.Email);
    yritys->setText(d.Company);
    etunimi->setText(d.FirstName);
    sukunimi->setText(d.LastName);
    LabelKOKO->setText(QString::number(d.Size));
    AdvGlowButtonInfo->setVisible(!d.BookingInfo.isEmpty());
    AdvGlowButtonInfo->setToolTip(d.BookingInfo.isEmpty()
                                      ? QString()
                                      : Translate(QStringLiteral("Varauksen lisätieto")) +
                                            QStringLiteral("\n") + WrapText(d.BookingInfo));
    // The hint property feeds the message box on click and is set even when empty.
    AdvGlowButtonInfo->setProperty("hint", WrapText(d.BookingInfo));
    Labelhenk->setVisible(!d.GroupSize.isEmpty());
    if (!d.GroupSize.isEmpty())
        Labelhenk->setText(Translate(QStringLiteral("Ryhmän koko: ")) + d.GroupSize +
                           Translate(QStringLiteral(" Henk.")));
    ImagePinfo->setVisible(!d.ExtraInfo.isEmpty());
    // An empty ExtraInfo hides the i mark and leaves an empty tooltip.
    ImagePinfo->setToolTip(WrapText(d.ExtraInfo));
    AdvGlowButtonwww->setVisible(!d.WebAddress.isEmpty());
    AdvGlowButtonwww->setToolTip(Translate(QStringLiteral("Avaa paikkaan liitetty www-osoite: ")) +
                                 d.WebAddress);
    AdvGlowButtonwww->setProperty("caption", d.WebAddress);
    LabelKOKO->setVisible(!d.AreaText.isEmpty());
    Labelalanimi->setVisible(!d.AreaText.isEmpty());
    // AreaText, when given, replaces the Size number written above; when empty, the label and its
    // caption both hide.
    if (!d.AreaText.isEmpty()) LabelKOKO->setText(d.AreaText);
    AdvGlowButtonKuva->setVisible(!d.PhotoFile.isEmpty());
    AdvGlowButtonKuva->setToolTip(Translate(QStringLiteral("Näytä paikkaa liitetty kuva: ")) + d.PhotoFile);
    AdvGlowButtonKuva->setProperty("caption", d.PhotoFile);
    // A place's share of a season takes the booking's rows under captions of its own; the usual
    // captions come back with the next booking.
    const char* const captions[] = {"LabelVaraus", "LabelPuh", "LabelEmail", "LabelAika"};
    QLabel* const values[] = {LabelVarausNimi, LabelVarausPuh, LabelVarausEmail, LabelVarausAika};
    // Occupancy holds caption and value pairs: entry 2i is row i's caption and 2i+1 its value.
    // value() gives an empty string past the end, so four entries fill rows 0 and 1 and blank rows
    // 2 and 3.
    for (int i = 0; i < 4; ++i) {
        auto* caption = PanelTiedot->findChild<QLabel*>(QString::fromLatin1(captions[i]));
        if (!caption) continue;
        // The caption's own text is kept once, on first use, in bookingCaption, so it can be put
        // back for a later place without a share.
        if (!caption->property("bookingCaption").isValid())
            caption->setProperty("bookingCaption", caption->text());
        const bool share = !d.Occupancy.isEmpty();
        caption->setText(share ? d.Occupancy.value(2 * i) : caption->property("bookingCaption").toString());
        if (share) values[i]->setText(d.Occupancy.value(2 * i + 1));
    }
    // A share has no customer, booking info or group size, so those are cleared or hidden after
    // the rows are filled.
    if (!d.Occupancy.isEmpty()) {
        LabelVarausAsiakas->clear();
        AdvGlowButtonInfo->hide();
        Labelhenk->hide();
    }
}

// Presses on the drag surface or on plain labels reach here and start a drag; buttons, edits and
// clickable labels accept their own presses first. The global position keeps the drag in screen
// terms while the window moves.
void TFormInfo::mousePressEvent(QMouseEvent* event) {
    Motion.DragDown(event->globalPosition().toPoint());
    FollowTimers();
}

void TFormInfo::mouseMoveEvent(QMouseEvent* event) {
    Motion.DragMove(event->globalPosition().toPoint());
}

// The release ends the drag; FollowTimers then starts the throw timer if Motion began a throw.
void TFormInfo::mouseReleaseEvent(QMouseEvent*) {
    Motion.DragUp();
    FollowTimers();
}

// These three setters only write a label's text and do not change which panel is shown.
void TFormInfo::SetLoadingText(const QString& text) {
    LabelLoadingMessage->setText(text);
}
void TFormInfo::SetDistanceText(const QString& text) {
    LabelEtaisyys->setText(text);
}
void TFormInfo::SetAreaText(const QString& text) {
    LabelAla->setText(text);
}
