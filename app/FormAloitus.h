// The first start of a program folder without a database: an empty site with its first
// administrator, or the demo site; then the usual login.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Whether the folder's own embedded database is still to be made (the server mode is never asked).
bool SiteDatabaseMissing(const QString& programFolder);

class TFormAloitus : public QDialog {
    Q_OBJECT
public:
    explicit TFormAloitus(const QString& programFolder, QWidget* parent = nullptr);

    // The password's strength as the window tells it: "Heikko", "Kohtalainen" or "Vahva".
    static QString Strength(const QString& password);

    QLabel* LabelOhje;
    QRadioButton* RadioTyhja;
    QRadioButton* RadioEsimerkki;
    QLabel* LabelTunnus;
    QLineEdit* EditTunnus;
    QLabel* LabelNimi;
    QLineEdit* EditNimi;
    QLabel* LabelSalasana;
    QLineEdit* EditSalasana;
    QLabel* LabelSalasana2;
    QLineEdit* EditSalasana2;
    QLabel* LabelVahvuus;
    QPushButton* ButtonAloita;
    QPushButton* ButtonPeruuta;

private:
    // Makes the database (and the demo site); on any fault nothing is left for the next start to
    // trip over. True when the site is ready.
    bool Create();

    QString folder_;
};
