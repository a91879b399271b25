// The inner page "Hinnat" of the categories tab: the price categories, each a name, a price in
// whole euros and whether the price is per square metre. New or edit mode as on "Tilat". A category
// may price by the night, with a weekend night's price and seasons of their own night price.
#pragma once

#include "data/booking/ManagementTab.h"

#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QTreeWidget;
struct TSeason;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGrid;

class TPriceCategoriesPage : public TManagementTab {
    Q_OBJECT
public:
    explicit TPriceCategoriesPage(TFormSQL* sql);

    // The list afresh and the panel in new mode ("Tyhjennä" does the same).
    void PageShow() override;

    TDBGrid* DBGridAlueet;
    QLabel* Label2;
    QLineEdit* EditAlueenNimi;
    QLineEdit* EditAlueenHinta;
    QLabel* LabelEUR;
    QCheckBox* CheckBoxNelio;
    QPushButton* ButtonTallennaUusiAlue;
    QPushButton* ButtonTallennaAlueenMuokkaus;
    QPushButton* buttonPoistaAlue;
    QPushButton* AdvGlowButtonuusihinta;
    QToolButton* ImageAlueetExceliin;
    // By the night: the check, the weekend night's price and the seasons of the picked category.
    QCheckBox* CheckBoxYoittain;
    QLineEdit* EditViikonloppuhinta;
    QTreeWidget* ListKaudet;
    QLineEdit* EditKaudenNimi;
    QDateEdit* DateEditKausiAlkaa;
    QDateEdit* DateEditKausiLoppuu;
    QLineEdit* EditKaudenHinta;
    QLineEdit* EditKaudenVklHinta;
    QPushButton* ButtonLisaaKausi;
    QPushButton* ButtonPoistaKausi;
    QPushButton* ButtonKopioiKausi;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CategoryPicked();
    void EditMode(bool edit);
    void SaveNew();
    void SaveEdit();
    void Delete();
    QString CurrentId() const;
    // Whether the price is a whole number; says so when it is not.
    bool PriceIsWhole();
    // The price as it is stored: the amount written one way ("350", "12.50").
    QString StoredPrice() const;
    // The weekend price box: empty, or an amount not below zero; says so when it is neither.
    bool WeekendPriceReadable(std::optional<qint64>& cents);
    void StoreNightPricing(int category, std::optional<qint64> weekend);
    void FillSeasons();
    void AddSeason();
    void DeleteSeason();
    void CopySeason();
    int PickedSeason() const;
    void ShowOverlap(const TSeason& season, const TSeason& other);

    // The category's version counted up over the one the page read, inside the caller's
    // transaction (its seasons count as the category's): false when another desk changed or deleted
    // it since, which the user is told before the page reads it again.
    bool ClaimCategory();
    // Shows the picked category as it is stored now.
    void ShowPicked();
    // Tells that another desk changed or deleted the picked category, and reads the page again.
    void ToldChangedElsewhere();

    QString pickedId_; // the category being edited
    qint64 pickedVersion_ = -1; // its version as the page read it
};
