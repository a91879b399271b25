// The receipt of a payment: numbered by the payment, with the site's name and address, the
// reservation (customer, place, days and, for a price by the night, its nights at their prices),
// every payment of it, the balance, and the value added tax the payment holds at the rate kept in
// the settings (asetukset.ini [Kuitti]).
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;
class TConnection;

struct TPriceLine;

// "3 yötä", "1 yö"; a price line of a stay: "2 yötä × 25,00 € (perushinta) = 50,00 €" (the booking
// shows them too).
QString NightsText(int nights);
QString PriceLineText(const TPriceLine& line);

struct TReceiptSettings {
    QString name, address;
    QString vatRate; // percent, "14" or "10,5"; empty: no tax line
};
TReceiptSettings ReadReceiptSettings();
void WriteReceiptSettings(const TReceiptSettings& settings);

// The receipt's lines; empty when there is no such payment (or its reservation is gone). The
// square metres are asked for a square-metre category priced by the night.
QStringList ReceiptLines(TConnection& db, int payment, const TReceiptSettings& settings,
                         const std::function<QString(int place)>& squareMetres = {});
// Through the print dialog; or as a PDF file asked for (owner-only). Both say what went wrong.
void PrintReceipt(TConnection& db, int payment, QWidget* owner,
                  const std::function<QString(int place)>& squareMetres = {});
void SaveReceiptPdf(TConnection& db, int payment, QWidget* owner,
                    const std::function<QString(int place)>& squareMetres = {});

// The site's name, address and tax rate for receipts (Asetukset → "Kuitin tiedot").
class TFormKuitti : public QDialog {
    Q_OBJECT
public:
    explicit TFormKuitti(QWidget* parent);
    QLineEdit* EditKuittiNimi;
    QLineEdit* EditKuittiOsoite;
    QLineEdit* EditKuittiAlv;
    QPushButton* ButtonTallennaKuitti;
};
