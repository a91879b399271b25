// The window "Tiedosto": the files attached to one customer, place or reservation. A file is added
// with a comment (copied into the attachments folder), a comment changed, a file opened with the
// desktop's program for it, or deleted.
#pragma once

#include "data/site/AttachedFiles.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGrid;
class TFormSQL;

class TFormTiedosto : public QDialog {
    Q_OBJECT
public:
    explicit TFormTiedosto(QWidget* parent = nullptr);

    // The management window whose file list this window shows and changes.
    TFormSQL* Sql = nullptr;

    // Shows the window (not modally) for the files of an owner: the heading, and for a customer
    // the customer's name.
    void OpenFor(TAttachmentOwner owner, const QString& id, const QString& customerName,
                 const QString& heading);

    QLabel* LabelAsiakas;
    QLabel* LabelAsiakkaanNimi;
    QLabel* LabelKommentti;
    QLineEdit* EditKommentti;
    QLabel* LabelTiedosto;
    QLabel* LabelTNimi;
    QPushButton* ButtonSelaa;
    QPushButton* ButtonTallenna;
    QLabel* LabelLisatyt;
    TDBGrid* DBGridTiedostot;
    QToolButton* AdvGlowButtonAvaaFilu;
    QToolButton* AdvGlowButtonPoista;
    QToolButton* ButtonSulje;

    // The owner (each id as text, "0" for the owners it is not).
    QString CustomerId = QStringLiteral("0"), PlaceId = QStringLiteral("0"),
            ReservationId = QStringLiteral("0");
    QString CustomerName;
    QString WindowFolder;
    bool Editing = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ButtonSelaaClick();
    void ButtonTallennaClick();
    void RowPicked();
    void OpenPickedFile();
    void DeletePickedFile();
    TAttachmentOwner Owner() const;
    // The owner's rows: " WHERE asiakkaat=…" (or paikka, varaukset).
    class Statement OwnerClause() const;
    // The folder from tietokanta.ini, or the message that it cannot be used.
    std::optional<QString> Folder() const;
    QString chosenFile_; // the full path of the file chosen in the dialog
};
