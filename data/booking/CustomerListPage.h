// The inner page "Asiakkaat" of the customers' tab: the customer list with its text search, group
// search and limit; the clicked customer's reservations and notes; edit, delete and the customer's
// attached files.
#pragma once

#include "data/booking/ManagementTab.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;
class TDBGrid;
class TGroupCheckList;

class TCustomerListPage : public TManagementTab {
    Q_OBJECT
public:
    explicit TCustomerListPage(TFormSQL* sql);

    // The group search list filled again from the groups, none checked.
    void PageShow() override;

    // The list within the chosen limit (the tab's show handler).
    void ShowLimited();
    // The text search with these three texts, as if typed and "Hae" clicked (the info panel).
    void Search(const QString& company, const QString& firstName, const QString& lastName);

    QLabel* LabelHAKU;
    QLineEdit* EditHakuYritys;
    QLineEdit* EditHakuEtunimi;
    QLineEdit* EditHakuSukunimi;
    QPushButton* ButtonHae;
    TGroupCheckList* CheckListBoxHaeAsRyhmat;
    QPushButton* AdvGlowButtonHaeAsRyhmilla;
    QLabel* Label9;
    QComboBox* ComboBoxLimit;
    QPushButton* MuokkaaAsiakasta;
    QPushButton* PoistaAsiakas;
    QPushButton* ButtonVieTiedot;           // "Vie asiakkaan tiedot": everything stored, one archive
    QPushButton* ButtonPoistaHenkilotiedot; // "Poista henkilötiedot": erased, the reservations kept
    void ExportCustomer();
    void EraseCustomer();
    TDBGrid* DBGridAsiakkaat;
    QLabel* LabelVA;
    QLabel* Labelnumero;
    TDBGrid* DBGridAV;
    QLabel* LabelAsiakkaanLisatiedot;
    QTextEdit* DBMemoAsiakkaanLisatiedot;
    QToolButton* ImageTiedostoOn;
    QToolButton* ImageExcel;
    QToolButton* ImageMailto;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ButtonHaeClick();
    void GroupSearch();
    void CustomerClicked();
    void CustomerDoubleClicked();
    void MuokkaaAsiakastaClick();
    void PoistaAsiakasClick();
    void OpenFiles();
    // The customer statement followed by the clause, into the customer list.
    void RunCustomerStatement(const class Statement& clause);
    // The id of the customer list's current row, empty when it has none.
    QString CurrentId() const;
    QString Limit() const;
    void ShowCurrentNotes();
};
